#include "engine/close/HitDetector.h"

#include "cdl/dsp/DspMath.h"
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
    bandEnvelope = 0.0f;
    framePeak = framePeakA = 0.0f;
    frameEnergyA = frameEnergyB = 0.0;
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
    envelopeFall = s.gateFast ? envelopeFallFast : envelopeFallNormal;
}

bool HitDetector::frameStep (PublishedValues& published) noexcept
{
    // The mean covers the 30 frames before this one.
    float sum = 0.0f;
    for (const float p : peakRing)
        sum += p;
    const float mean = sum / (float) kRingFrames;

    const bool onset = framePeak > kOnsetFloor && framePeak > kOnsetRise * mean
                       && framesSinceOnset >= kOnsetSpacingFrames;

    peakRing[ringIndex] = framePeak;
    peakRingA[ringIndex] = framePeakA;
    energyRingA[ringIndex] = frameEnergyA;
    energyRingB[ringIndex] = frameEnergyB;
    ringIndex = (ringIndex + 1) % kRingFrames;

    if (framesSinceOnset < kFramesSinceOnsetLimit)
        ++framesSinceOnset;

    framePeak = framePeakA = 0.0f;
    frameEnergyA = frameEnergyB = 0.0;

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
