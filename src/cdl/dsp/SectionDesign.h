// The second-order section formulas (Audio EQ Cookbook) used by every filter of the plug-in:
// computed in double precision, divided by a0 and stored as float. Designing writes the five
// coefficients and leaves the section's states untouched. Safe on any thread.
#pragma once

#include "cdl/dsp/Biquad.h"

namespace cdl::section
{
void highPass (Biquad&, double sampleRate, double frequency, double q) noexcept;
void lowPass (Biquad&, double sampleRate, double frequency, double q) noexcept;
/** Band-pass with a constant peak gain of 0 dB. */
void bandPass (Biquad&, double sampleRate, double frequency, double q) noexcept;
void peaking (Biquad&, double sampleRate, double frequency, double q, double gainDb) noexcept;
/** Shelves of slope 1. */
void lowShelf (Biquad&, double sampleRate, double frequency, double gainDb) noexcept;
void highShelf (Biquad&, double sampleRate, double frequency, double gainDb) noexcept;

/** Fourth-order Butterworth high- and low-passes as two sections each, into sections[0] and
    sections[1]. */
void butterworth4HighPass (Biquad* sections, double sampleRate, double frequency) noexcept;
void butterworth4LowPass (Biquad* sections, double sampleRate, double frequency) noexcept;

/** A fourth-order Butterworth high-pass at lowHz followed by a fourth-order low-pass at
    highHz, into sections[0 .. 3]. */
void butterworth4Band (Biquad* sections, double sampleRate, double lowHz, double highHz) noexcept;

/** Q of each section k of a Butterworth high- or low-pass of n sections: butterworthQ[n - 1][k],
    n from 1 to 4. */
inline constexpr double butterworthQ[4][4] {
    { 0.7071 },
    { 0.5412, 1.3066 },
    { 0.5176, 0.7071, 1.9319 },
    { 0.5098, 0.6013, 0.9, 2.5629 },
};

/** Stores already normalised coefficients. */
void store (Biquad&, double b0, double b1, double b2, double a1, double a2) noexcept;
} // namespace cdl::section
