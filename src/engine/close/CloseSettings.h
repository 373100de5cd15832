// The parameter values the close-microphone chain reads, gathered once per block on the audio
// thread, and the design snapshot from which its fixed filters are designed.
#pragma once

#include "engine/DrumType.h"
#include "engine/RawParameters.h"

namespace vortane
{
/** Every value the fixed filters depend on, in the order in which the chain's cache compares
    them bytewise. */
struct CloseDesign
{
    float cleanq = 0.0f;
    float drum = 0.0f;
    float note = 0.0f;
    float bend = 0.0f; // 1 for Kick
    float body = 0.0f;
    float bodyw = 0.0f;
    float clean = 0.0f;
    float cleanf = 0.0f;
    float att = 0.0f;
    float attf = 0.0f;
    float attq = 0.0f;
    float sub = 0.0f;
    float subf = 0.0f;
    float air = 0.0f;
    float airf = 0.0f;
};

static_assert (sizeof (CloseDesign) == 15 * sizeof (float), "the snapshot is compared bytewise");

struct CloseSettings
{
    drum::Type drum = drum::snare; // Kick, Snare or Tom
    CloseDesign design;

    // Hit detector, gate and "Hi Close" sweep.
    float strong = 0.0f, gate = 0.0f, range = 0.0f, hiclose = 0.0f, decay = 0.0f;
    bool gateOn = false, hiCloseOn = false, gateFast = false;

    // Tone stages: a stage is on when its gain exceeds 0.05 dB and its switch is on.
    bool cleanOn = false, bodyOn = false, subOn = false, attackOn = false, airOn = false;

    float bodyParallel = 0.0f; // share 0 .. 1, 0 when switched off
    float bprel = 0.0f;        // ms
    float power = 0.0f;        // share 0 .. 1, 0 when switched off
    float pwrel = 0.0f;        // ms
    float punch = 0.0f;        // dB, 0 when switched off
    bool punchLong = false;

    float out = 0.0f; // dB
    bool invert = false;
    bool bypass = false;

    static CloseSettings read (const RawParameters&) noexcept;
};
} // namespace vortane
