/*
 * Designs and switches the fixed filters of the ambience chain. AmbienceDesign::of gathers the
 * values that shape the coefficients into a snapshot, which the chain compares bytewise each
 * block. design computes channel 0's coefficients and copies them to channel 1. configure decides,
 * each block, which stages run, without touching any coefficients.
 */
#include "AmbienceFilters.h"

#include "../cdl/dsp/SectionDesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vortane
{
namespace
{
    constexpr double kLowShelfHz = 120.0;
    constexpr double kHighShelfHz = 8000.0;
    constexpr float kOverheadLowPassHz = 20000.0f;
    constexpr float kHighPassOffAtOrBelowHz = 21.0f;
    constexpr float kLowPassOffFromHz = 19900.0f;
    constexpr float kFlatBandDb = 0.05f;

    double belowNyquist (double frequency, double sampleRate) noexcept
    {
        // Caps a corner at 0.45 of the sample rate. At 44100 Hz the 20000 Hz low-pass corner
        // becomes 19845 Hz, while the 8000 Hz shelf is unchanged.
        return std::min (0.45 * sampleRate, frequency);
    }

    void designButterworth4 (cdl::Biquad (&sections)[2], bool highPass, double sampleRate, double frequency) noexcept
    {
        // Two biquads at the fourth-order Butterworth Q values cascade into one fourth-order
        // response.
        for (int i = 0; i < 2; ++i)
        {
            if (highPass)
                cdl::section::highPass (sections[i], sampleRate, frequency, cdl::section::kButterworth4Q[i]);
            else
                cdl::section::lowPass (sections[i], sampleRate, frequency, cdl::section::kButterworth4Q[i]);
        }
    }

    template <size_t N>
    void copyToSecondChannel (cdl::Biquad (&channels)[2][N]) noexcept
    {
        for (size_t i = 0; i < N; ++i)
            channels[1][i].copyCoefficients (channels[0][i]);
    }
} // namespace

// memcmp also compares padding. Eight floats leave none, and reserved stays 0, so equal values
// always give equal bytes.
static_assert (sizeof (AmbienceDesign) == 8 * sizeof (float), "the snapshot is compared bytewise");

AmbienceDesign AmbienceDesign::of (const AmbienceSettings& s) noexcept
{
    AmbienceDesign d;
    d.type = (float) s.type;
    d.hpf = s.hpf;
    d.lpf = s.isRoom() ? s.lpf : kOverheadLowPassHz;
    d.eqLow = s.eqLow;
    d.eqMid = s.eqMid;
    d.eqMidFreq = s.eqMidFreq;
    d.eqHigh = s.eqHigh;
    return d;
}

bool AmbienceDesign::sameBytes (const AmbienceDesign& other) const noexcept
{
    return std::memcmp (this, &other, sizeof (AmbienceDesign)) == 0;
}

void AmbienceFilters::design (const AmbienceDesign& d, double fs) noexcept
{
    designButterworth4 (highPassSections[0], true, fs, d.hpf);
    designButterworth4 (lowPassSections[0], false, fs, belowNyquist (d.lpf, fs));
    cdl::section::lowShelf (low[0], fs, kLowShelfHz, d.eqLow);
    cdl::section::peaking (mid[0], fs, d.eqMidFreq, 1.0, d.eqMid);
    cdl::section::highShelf (high[0], fs, belowNyquist (kHighShelfHz, fs), d.eqHigh);

    copyToSecondChannel (highPassSections);
    copyToSecondChannel (lowPassSections);
    low[1].copyCoefficients (low[0]);
    mid[1].copyCoefficients (mid[0]);
    high[1].copyCoefficients (high[0]);
}

void AmbienceFilters::reset() noexcept
{
    for (int k = 0; k < 2; ++k)
    {
        for (auto* s : { &highPassSections[k][0], &highPassSections[k][1], &lowPassSections[k][0], &lowPassSections[k][1], &low[k], &mid[k], &high[k] })
            s->clearState();
    }
}

void AmbienceFilters::configure (const AmbienceSettings& s) noexcept
{
    // A high-pass at 21 Hz or below counts as off, as does a Room low-pass at 19900 Hz or above.
    // For example, hpf at 20 Hz runs no high-pass at all.
    highPassOn = s.hpf > kHighPassOffAtOrBelowHz && ! s.hpfBypass;
    lowPassOn = s.isRoom() && s.lpf < kLowPassOffFromHz && ! s.lpfBypass;
    // A band within 0.05 dB of flat is skipped, so a 0.03 dB low shelf costs nothing.
    lowOn = std::abs (s.eqLow) > kFlatBandDb;
    midOn = std::abs (s.eqMid) > kFlatBandDb;
    highOn = std::abs (s.eqHigh) > kFlatBandDb;
}
} // namespace vortane
