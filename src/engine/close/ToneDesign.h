// The section of each tone stage of the close-microphone chain (sub, body, clean cut, attack,
// air), designed from its frequency, gain and Q. One routine for the chain and for the drum-chain
// graph, which draws these sections. Safe on any thread.
#pragma once

#include "cdl/dsp/Biquad.h"

namespace vortane::tone
{
enum Stage
{
    sub,
    body,
    clean,
    attack,
    air
};

inline constexpr int kStages = 5;

/** A stage filters only while its gain is above this (dB) and its switch is on. */
inline constexpr float kActiveGainDb = 0.05f;

/** The sub bell's fixed Q. */
inline constexpr double kSubQ = 0.9;

/** The attack stage is a high shelf up to this Q, a bell above it. */
inline bool attackIsShelf (float attq) noexcept
{
    return attq <= 0.35f;
}

/** Centre of the body bell: the note raised by half the pitch bend. */
double bodyHz (float note, float bend) noexcept;

/** Q of the body bell from its width in octaves. */
double bodyQ (double widthOctaves) noexcept;

/** Designs a stage's section: frequency in Hz, gain in dB (a cut negative), q for the body,
    clean and attack stages (the sub's is fixed, the shelves have none). The air shelf stays at
    or below 0.4 of the sample rate. */
void design (cdl::Biquad&, Stage, double sampleRate, double frequency, double gainDb, double q) noexcept;
} // namespace vortane::tone
