#include "engine/close/HitDetector.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/SampleScan.h"
#include "cdl/dsp/SectionDesign.h"

#include <juce_core/juce_core.h>

namespace vortane
{
namespace
{
    constexpr float kOnsetFloor = 0.00316f; // -50 dBFS
    constexpr float kOnsetRise = 1.778f;    // about +5 dB over the mean of the last 30 frames
    constexpr int kOnsetSpacingFrames = 12;

    // Only "at least 12" matters, so the count stops growing long before it could overflow.
    constexpr int kFramesSinceOnsetLimit = 1 << 20;
} // namespace

void HitDetector::prepare (double sampleRate) noexcept
{
    samplesPerMs = std::max (1, cdl::roundHalfEven (sampleRate / 1000.0));
    envelopeFallNormal = cdl::onePoleCoefficient (0.04, sampleRate);
    envelopeFallFast = cdl::onePoleCoefficient (0.012, sampleRate);

    frameCount = 0;
    ringIndex = 0;
    framesSinceOnset = 1000;
    pendingCount = 0;
    envelope.level = 0.0f;
    frame = {};
    std::fill (std::begin (peakRing), std::end (peakRing), 0.0f);
    std::fill (std::begin (peakRingA), std::end (peakRingA), 0.0f);
    std::fill (std::begin (energyRingA), std::end (energyRingA), 0.0);
    std::fill (std::begin (energyRingB), std::end (energyRingB), 0.0);

    for (auto& s : detector)
        s.clearState();
}

void HitDetector::design (const CloseDesign& d, double sampleRate) noexcept
{
    const int type = (int) d.drum;
    const double note = d.note;

    cdl::Biquad bandA[4], bandB[4];
    if (type == drum::kick)
        cdl::section::butterworth4Band (bandA, sampleRate, 35.0, 1.2 * note);
    else
        cdl::section::butterworth4Band (bandA, sampleRate, 0.9 * note, 1.1 * note * (double) d.bend);

    cdl::section::butterworth4Band (bandB, sampleRate, type == drum::snare ? 60.0 : 30.0, 400.0);

    for (int i = 0; i < 4; ++i)
        detector[i].setCoefficients (bandA[i], bandB[i]);
}

void HitDetector::begin (const CloseSettings& s) noexcept
{
    const float g = std::max (s.gate - 8.0f, 0.0f);
    strong = s.strong;
    lowerLevel = s.strong - g;
    strongLevel = s.strong - g / 2.0f;
    lowLevel = cdl::dbToGainOrZero (s.strong - g - 8.0f);
    bandRatio = s.drum == drum::kick ? 0.3 : 0.5;
    envelope.fall = s.gateFast ? envelopeFallFast : envelopeFallNormal;
}

void HitDetector::findHits (const float* mono, const cdl::LaneBlock& bands, Hits& hits, PublishedValues& published) noexcept
{
    int numHits = 0;
    for (int begin = 0; begin < bands.numFrames;)
    {
        const int end = std::min (bands.numFrames, begin + samplesPerMs - frameCount);
        accumulate (mono, bands, begin, end);
        frameCount += end - begin;
        begin = end;

        if (frameCount == samplesPerMs)
        {
            frameCount = 0;
            if (frameStep (published))
                hits[numHits++] = { end - 1, hitPeak };
        }
    }
    hits[numHits].frame = -1;
}

void HitDetector::accumulate (const float* mono, const cdl::LaneBlock& bands, int begin, int end) noexcept
{
    // A peak is a maximum of absolute values, which no order changes, so the input's peak is
    // taken a run at a time; a NaN sample leaves it as it was. Band A's peak is lane 0 of the
    // bands' peak.
    frame.peak = std::max (frame.peak, cdl::maxAbs (mono + begin, end - begin));

    // Both energies add their squares (exact in double) in the order of the samples, so that
    // the sums come out as a sample-by-sample loop gives them, to the last bit.
    const __m128 sign = _mm_set1_ps (-0.0f);
    __m128 bandPeaks = _mm_set_ss (frame.peakA);
    __m128d energies = _mm_setr_pd (frame.energyA, frame.energyB);
    for (int i = begin; i < end; ++i)
    {
        const __m128 v = bands.get (i);
        bandPeaks = _mm_max_ps (_mm_andnot_ps (sign, v), bandPeaks);
        const __m128d d = _mm_cvtps_pd (v);
        energies = _mm_add_pd (energies, _mm_mul_pd (d, d));
    }
    frame.peakA = _mm_cvtss_f32 (bandPeaks);
    frame.energyA = _mm_cvtsd_f64 (energies);
    frame.energyB = _mm_cvtsd_f64 (_mm_unpackhi_pd (energies, energies));
}

bool HitDetector::frameStep (PublishedValues& published) noexcept
{
    // The mean covers the 30 frames before this one.
    float sum = 0.0f;
    for (const float p : peakRing)
        sum += p;
    const float mean = sum / (float) kRingFrames;

    const bool onset = frame.peak > kOnsetFloor && frame.peak > kOnsetRise * mean
                       && framesSinceOnset >= kOnsetSpacingFrames;

    peakRing[ringIndex] = frame.peak;
    peakRingA[ringIndex] = frame.peakA;
    energyRingA[ringIndex] = frame.energyA;
    energyRingB[ringIndex] = frame.energyB;
    ringIndex = (ringIndex + 1) % kRingFrames;
    frame = {};

    if (framesSinceOnset < kFramesSinceOnsetLimit)
        ++framesSinceOnset;

    bool accepted = false;
    for (int i = 0; i < pendingCount;)
    {
        if (pendingFrames[i]-- <= 1)
        {
            accepted = judge (published) || accepted;
            pendingFrames[i] = pendingFrames[--pendingCount];
        }
        else
        {
            ++i;
        }
    }

    if (onset)
    {
        framesSinceOnset = 0;
        if (pendingCount < kMaxPending)
            pendingFrames[pendingCount++] = kJudgeDelayFrames;
    }

    return accepted;
}

bool HitDetector::judge (PublishedValues& published) noexcept
{
    // The rings now hold the onset frame and the 29 frames after it.
    float peak = 0.0f;
    for (const float p : peakRingA)
        peak = std::max (peak, p);
    const float peakDb = cdl::gainToDb (peak + 1e-9f);

    published.lastHitGate.exchange (std::clamp (strong - peakDb + 8.0f, 0.0f, 40.0f));
    published.lastHitMs.exchange (juce::Time::getMillisecondCounter());

    bool accept = peakDb >= strongLevel;
    if (! accept && peakDb >= lowerLevel)
    {
        double energyA = 0.0, energyB = 0.0;
        for (int i = 0; i < kRingFrames; ++i)
        {
            energyA += energyRingA[i];
            energyB += energyRingB[i];
        }
        accept = energyA / (energyB + 1e-12) >= bandRatio;
    }

    if (accept)
        hitPeak = peak;
    return accept;
}
} // namespace vortane
