// The drum type of the "type" choice, as every rule of the plug-in reads it: the three close
// microphones run the close chain, Overhead and Room the ambience chain. Constants and pure
// functions, safe on any thread.
#pragma once

#include "cdl/dsp/DspMath.h"

namespace vortane::drum
{
/** The types in the order of the "type" choice. */
enum Type : int
{
    kick = 0,
    snare,
    tom,
    overhead,
    room
};

constexpr int kTypes = 5;

/** The type of a raw "type" value: rounded half to even, clamped to Kick .. Room. */
inline Type fromRaw (double raw) noexcept
{
    return (Type) cdl::roundedIndex (raw, kick, room);
}

/** Kick, Snare and Tom: the types of the close-microphone chain. */
constexpr bool isClose (int type) noexcept
{
    return type <= tom;
}
} // namespace vortane::drum
