// The second-order section formulas (Audio EQ Cookbook) used by every filter of the plug-in:
// computed in double precision, divided by a0 and stored as float. Designing writes the five
// coefficients and leaves the section's states untouched. Safe on any thread.
#pragma once

#include "Biquad.h"

namespace cdl::section
{
/** Q of each section of a fourth-order Butterworth high- or low-pass. */
constexpr double kButterworth4Q[2] { 0.5412, 1.3066 };

void highPass (Biquad&, double sampleRate, double frequency, double q) noexcept;
void lowPass (Biquad&, double sampleRate, double frequency, double q) noexcept;
/** Band-pass with a constant peak gain of 0 dB. */
void bandPass (Biquad&, double sampleRate, double frequency, double q) noexcept;
void peaking (Biquad&, double sampleRate, double frequency, double q, double gainDb) noexcept;
/** Shelves of slope 1. */
void lowShelf (Biquad&, double sampleRate, double frequency, double gainDb) noexcept;
void highShelf (Biquad&, double sampleRate, double frequency, double gainDb) noexcept;

/** Stores already normalised coefficients. */
void store (Biquad&, double b0, double b1, double b2, double a1, double a2) noexcept;
} // namespace cdl::section
