// The parameter values the ambience chain reads, gathered once per block on the audio thread
// (and by prepareToPlay). The defaults are the Room preset, so a chain driven without a host
// starts where the plug-in's Room type does.
#pragma once

#include "engine/DrumType.h"
#include "engine/RawParameters.h"

namespace vortane
{
struct AmbienceSettings
{
    drum::Type type = drum::room; // Overhead or Room
    bool bypass = false;
    bool invert = false; // "phase"

    float hpf = 20.0f; // Hz
    bool hpfBypass = false;
    float lpf = 20000.0f; // Hz, Room only
    bool lpfBypass = false;

    float threshold = 0.0f; // "cthr", dB
    int overheadRatio = 1;  // round ("cratio"), an index into kOverheadRatios once clamped
    int roomRatio = 1;      // round ("rratio"), an index into kRoomRatios once clamped
    bool fast = false;      // "cfast"
    float release = 0.08f;  // "crel", seconds
    float makeup = 0.0f;    // "cmake", dB
    bool autoMakeup = true; // "cmakeauto"

    float eqLow = 0.0f, eqMid = 0.0f, eqHigh = 0.0f; // dB
    float eqMidFreq = 1000.0f;                       // Hz
    float out = 0.0f;                                // dB

    bool isRoom() const noexcept { return type == drum::room; }

    static AmbienceSettings read (const RawParameters&) noexcept;
};
} // namespace vortane
