/*
 * Designs and runs the ambience chain's fixed filters. AmbienceDesign::of takes a snapshot of the
 * values the sections depend on, and sameBytes lets the caller redesign only when that snapshot
 * changes. design then computes fourth-order high-pass and low-pass sections, a low shelf, a mid
 * peak and a high shelf, and loads the same coefficients into both channels of each pair.
 * configure decides per block which stages are on, and highPass, tone and lowPass filter runs of
 * frames accordingly.
 */
#include "engine/ambience/AmbienceFilters.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/SectionDesign.h"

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
    // A high-pass at 21 Hz or below, a low-pass at 19900 Hz or above, and an equaliser band within
    // 0.05 dB of flat each count as off and are skipped.
    constexpr float kHighPassOffAtOrBelowHz = 21.0f;
    constexpr float kLowPassOffFromHz = 19900.0f;
    constexpr float kFlatBandDb = 0.05f;

    // Both channels of a pair share the two sections of one fourth-order design.
    void setBothChannels (cdl::BiquadPair (&pairs)[2], const cdl::Biquad (&sections)[2]) noexcept
    {
        for (int k = 0; k < 2; ++k)
            pairs[k].setCoefficients (sections[k], sections[k]);
    }
} // namespace

// memcmp sees padding and every slot, so the struct must be exactly eight floats; reserved fills
// the eighth and stays 0 in every snapshot.
static_assert (sizeof (AmbienceDesign) == 8 * sizeof (float), "the snapshot is compared bytewise");

AmbienceDesign AmbienceDesign::of (const AmbienceSettings& s) noexcept
{
    AmbienceDesign d;
    // The type is stored as a float so that the whole snapshot stays floats and the bytewise
    // comparison covers it.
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
    namespace section = cdl::section;
    cdl::Biquad highPass[2], lowPass[2], lowShelf, peak, highShelf;
    section::butterworth4HighPass (highPass, fs, d.hpf);
    section::butterworth4LowPass (lowPass, fs, lowPassHz (d.lpf, fs));
    section::lowShelf (lowShelf, fs, kLowShelfHz, d.eqLow);
    section::peaking (peak, fs, d.eqMidFreq, 1.0, d.eqMid);
    section::highShelf (highShelf, fs, cdl::belowNyquist (kHighShelfHz, fs), d.eqHigh);

    setBothChannels (highPassSections, highPass);
    setBothChannels (lowPassSections, lowPass);
    low.setCoefficients (lowShelf, lowShelf);
    mid.setCoefficients (peak, peak);
    high.setCoefficients (highShelf, highShelf);
}

void AmbienceFilters::reset() noexcept
{
    for (auto* s : { &highPassSections[0], &highPassSections[1], &lowPassSections[0], &lowPassSections[1], &low, &mid, &high })
        s->clearState();
}

void AmbienceFilters::highPass (cdl::LaneBlock& frames) noexcept
{
    if (highPassOn)
        cdl::processStages ({ &highPassSections[0], &highPassSections[1] }, frames);
}

void AmbienceFilters::tone (cdl::LaneBlock& frames) noexcept
{
    // Bands that configure switched off are handed over as null entries, so an all-flat equaliser
    // passes no section.
    cdl::processStages ({ lowOn ? &low : nullptr, midOn ? &mid : nullptr, highOn ? &high : nullptr }, frames);
}

void AmbienceFilters::lowPass (cdl::LaneBlock& frames) noexcept
{
    if (lowPassOn)
        cdl::processStages ({ &lowPassSections[0], &lowPassSections[1] }, frames);
}

void AmbienceFilters::configure (const AmbienceSettings& s) noexcept
{
    highPassOn = highPassRuns (s);
    lowPassOn = lowPassRuns (s);
    // The magnitude is compared, so eqLow at 0.04 dB skips the low shelf, while -0.06 dB runs it.
    lowOn = std::abs (s.eqLow) > kFlatBandDb;
    midOn = std::abs (s.eqMid) > kFlatBandDb;
    highOn = std::abs (s.eqHigh) > kFlatBandDb;
}

bool AmbienceFilters::highPassRuns (const AmbienceSettings& s) noexcept
{
    // An hpf of exactly 21 Hz counts as off; the bypass switch turns it off at any frequency.
    return s.hpf > kHighPassOffAtOrBelowHz && ! s.hpfBypass;
}

bool AmbienceFilters::lowPassRuns (const AmbienceSettings& s) noexcept
{
    // Overhead never low-passes. For Room, an lpf of 19900 Hz or more, or the bypass switch, turns
    // it off.
    return s.isRoom() && s.lpf < kLowPassOffFromHz && ! s.lpfBypass;
}

double AmbienceFilters::lowPassHz (float lpf, double sampleRate) noexcept
{
    // design goes through this same helper, so the drawn corner and the processed corner agree.
    return cdl::belowNyquist (lpf, sampleRate);
}
} // namespace vortane
