// Small numeric rules shared by every stage: rounding, one-pole smoothing coefficients, the
// highest design frequency and decibel conversions. Pure functions, safe on any thread.
#pragma once

#include <algorithm>
#include <cmath>

namespace cdl
{
/** Rounds to the nearest integer with halves to even. A non-finite value gives 0 and values
    beyond the int range are clamped, so a corrupt parameter can never cause undefined
    behaviour. */
inline int roundHalfEven (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    constexpr double limit = 2147483520.0;
    return (int) std::nearbyint (std::clamp (value, -limit, limit));
}

/** A choice or index read from a real value: rounded half to even, then clamped. */
inline int roundedIndex (double value, int lowest, int highest) noexcept
{
    return std::clamp (roundHalfEven (value), lowest, highest);
}

/** Coefficient c of a one-pole smoother y <- c * y + (1 - c) * x with time constant tau
    seconds at sample rate fs: exp (-1 / (tau * fs)) in double precision, stored as float.
    A time constant of 0 gives 0, an instant change. */
inline float onePoleCoefficient (double tauSeconds, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / (tauSeconds * sampleRate));
}

/** One step of a one-pole smoother towards target. */
inline float smooth (float current, float target, float coefficient) noexcept
{
    return coefficient * current + (1.0f - coefficient) * target;
}

/** 20 * log10 (value); callers add 1e-9 where the value may be 0. */
inline float gainToDb (float gain) noexcept
{
    return 20.0f * std::log10 (gain);
}

/** Magnitude of the complex value re + i im: the square root of its power in double precision,
    which for float parts rounds exactly as std::hypot does, without its cost. */
inline float magnitude (float re, float im) noexcept
{
    return (float) std::sqrt ((double) re * re + (double) im * im);
}

/** 10^(dB / 20). */
inline float dbToGain (float db) noexcept
{
    return std::pow (10.0f, db / 20.0f);
}

/** A linear level a little (about 0.009 dB) below 10^(dB / 20): any value under it has
    gainToDb (value) below dB by far more than float rounding, so a stage can decide "below"
    without the logarithm and still give exactly what the logarithm would. */
inline float gainSafelyBelowDb (float db) noexcept
{
    return 0.999f * dbToGain (db);
}

/** The frequency a filter is designed at: frequency, but never above 0.45 of the sample rate,
    where the bilinear transform would crowd it against Nyquist. */
inline double belowNyquist (double frequency, double sampleRate) noexcept
{
    return std::min (0.45 * sampleRate, frequency);
}

/** 10^(dB / 20), or 0 when dB is -100 or less (a fader at its bottom). */
inline float dbToGainOrZero (float db) noexcept
{
    return db > -100.0f ? dbToGain (db) : 0.0f;
}
} // namespace cdl
