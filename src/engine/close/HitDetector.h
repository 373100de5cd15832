// The close-microphone chain's hit detector: the mono detector input through two band filters,
// onsets found on 1 ms frames and each onset judged 29 frames later by its level and band
// balance. A frame's statistics are taken over runs of samples in a pass of their own; only the
// band envelope moves inside the gate's per-sample loop. Audio thread; prepare runs in
// prepareToPlay.
#pragma once

#include "cdl/dsp/BiquadPair.h"
#include "cdl/dsp/LaneBlock.h"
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

    /** A frame in which a hit was accepted, with the hit's band peak. */
    struct Hit
    {
        int frame;
        float peak;
    };

    /** The accepted hits of a run of frames in order, ended by frame -1: at most one a frame. */
    using Hits = Hit[cdl::LaneBlock::kMaxFrames + 1];

    /** Takes the frame statistics of a run of the mono detector input and its bands (as
        filterBands left them) and judges every frame at its last sample, in the run or in a
        later one. */
    void findHits (const float* mono, const cdl::LaneBlock& bands, Hits&, PublishedValues&) noexcept;

    /** The band envelope that the gate reads sample by sample. The chain steps a copy over a
        run of frames and keeps it afterwards, so that it stays in a register. */
    struct BandEnvelope
    {
        float level = 0.0f;
        float fall = 0.0f; // per block

        /** Moves on by one sample of band A and returns the envelope. */
        float follow (float a) noexcept
        {
            level = std::max (level * fall, std::abs (a));
            return level;
        }
    };

    BandEnvelope bandEnvelope() const noexcept { return envelope; }
    void keep (const BandEnvelope& e) noexcept { envelope = e; }

    /** Close-level floor for a hit accepted in this block (linear). */
    float lowLevelFloor() const noexcept { return lowLevel; }

private:
    void accumulate (const float* mono, const cdl::LaneBlock& bands, int begin, int end) noexcept;
    bool frameStep (PublishedValues&) noexcept;
    bool judge (PublishedValues&) noexcept;

    // Band A in lane 0, band B in lane 1: both cascades run side by side.
    cdl::BiquadPair detector[4];

    // The statistics of the frame so far: the peaks of the input and of band A, and the
    // energies of both bands.
    struct FrameStatistics
    {
        float peak = 0.0f, peakA = 0.0f;
        double energyA = 0.0, energyB = 0.0;
    };

    int samplesPerMs = 48;
    int frameCount = 0;
    FrameStatistics frame;
    float peakRing[kRingFrames] {}, peakRingA[kRingFrames] {};
    double energyRingA[kRingFrames] {}, energyRingB[kRingFrames] {};
    int ringIndex = 0;
    int framesSinceOnset = 1000;
    int pendingFrames[kMaxPending] {};
    int pendingCount = 0;
    BandEnvelope envelope;
    float hitPeak = 0.0f;

    // Per block.
    float strong = 0.0f, lowerLevel = 0.0f, strongLevel = 0.0f, lowLevel = 0.0f;
    double bandRatio = 0.5;

    // Fixed by the sample rate.
    float envelopeFallNormal = 0.0f, envelopeFallFast = 0.0f;
};
} // namespace vortane
