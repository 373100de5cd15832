// The close-microphone chain's hit detector: the mono detector input through two band filters,
// onsets found on 1 ms frames and each onset judged 29 frames later by its level and band
// balance. Audio thread; prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/BiquadPair.h"
#include "engine/PublishedValues.h"
#include "engine/close/CloseSettings.h"

#include <algorithm>
#include <cmath>

namespace vortane
{
class HitDetector
{
public:
    static constexpr int kRingFrames = 30;
    static constexpr int kJudgeDelayFrames = 29;
    static constexpr int kMaxPending = 8;

    /** Frame length max (1, round (fs / 1000)) and every state back to silence. */
    void prepare (double sampleRate) noexcept;

    /** Designs both band filters; their states are kept. */
    void design (const CloseDesign&, double sampleRate) noexcept;

    /** Per-block levels and coefficients. */
    void begin (const CloseSettings&) noexcept;

    /** Bands A and B of the mono detector input: every frame of bands enters with the input
        in lanes 0 and 1 and leaves with band A in lane 0 and band B in lane 1. */
    void filterBands (cdl::LaneBlock& bands) noexcept
    {
        cdl::BiquadPair* const cascade[] { &detector[0], &detector[1], &detector[2], &detector[3] };
        cdl::processCascade (cascade, 4, bands);
    }

    /** One sample of the mono detector input m and its bands a and b. Returns true when a
        candidate was accepted in this sample; its band peak is then acceptedPeak(). */
    bool step (float m, float a, float b, PublishedValues& published) noexcept
    {
        framePeak = std::max (framePeak, std::abs (m));
        framePeakA = std::max (framePeakA, std::abs (a));
        frameEnergyA += (double) a * (double) a;
        frameEnergyB += (double) b * (double) b;
        bandEnvelope = std::max (bandEnvelope * envelopeFall, std::abs (a));

        if (++frameCount < samplesPerMs)
            return false;

        frameCount = 0;
        return frameStep (published);
    }

    float envelope() const noexcept { return bandEnvelope; }
    float acceptedPeak() const noexcept { return hitPeak; }

    /** Close-level floor for a hit accepted in this block (linear). */
    float lowLevelFloor() const noexcept { return lowLevel; }

private:
    bool frameStep (PublishedValues&) noexcept;
    bool judge (PublishedValues&) noexcept;

    // Band A in lane 0, band B in lane 1: both cascades run side by side.
    cdl::BiquadPair detector[4];

    int samplesPerMs = 48;
    int frameCount = 0;
    float framePeak = 0.0f, framePeakA = 0.0f;
    double frameEnergyA = 0.0, frameEnergyB = 0.0;
    float peakRing[kRingFrames] {}, peakRingA[kRingFrames] {};
    double energyRingA[kRingFrames] {}, energyRingB[kRingFrames] {};
    int ringIndex = 0;
    int framesSinceOnset = 1000;
    int pendingFrames[kMaxPending] {};
    int pendingCount = 0;
    float bandEnvelope = 0.0f;
    float hitPeak = 0.0f;

    // Per block.
    float strong = 0.0f, lowerLevel = 0.0f, strongLevel = 0.0f, lowLevel = 0.0f;
    double bandRatio = 0.5;
    float envelopeFall = 0.0f;

    // Fixed by the sample rate.
    float envelopeFallNormal = 0.0f, envelopeFallFast = 0.0f;
};
} // namespace vortane
