// The ambience compressor after its detector: static curve, attack and release smoothing of
// the gain reduction, the held reduction behind the automatic makeup and the makeup smoother.
// One instance serves both channels. Audio thread; prepare from prepareToPlay.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"
#include "cdl/dsp/SoftKnee.h"
#include "engine/ambience/AmbienceSettings.h"

#include <algorithm>

namespace vortane
{
class AmbienceCompressor
{
public:
    /** Computes the rates of sampleRate and resets the state; the makeup starts at the
        manual makeup of the settings, also when automatic makeup is chosen. */
    void prepare (double sampleRate, const AmbienceSettings&) noexcept;

    /** Per block: curve, time constants and makeup target; starts the block maximum. */
    void configure (const AmbienceSettings&) noexcept;

    /** One sample frame: takes the detector level (linear) and returns the gain of the
        smoothed gain reduction. Also moves the automatic makeup's hold and the makeup. */
    float process (float detectorLevel) noexcept
    {
        // Below the knee the reduction is 0 whatever the exact level, so the logarithm is
        // only taken near or above it.
        const float level = detectorLevel + 1e-9f;
        const float target = level < kneeStartLevel ? 0.0f : cdl::kneeGainReduction (cdl::fastGainToDb (level) - threshold, slope, knee);
        gainReduction = cdl::smooth (gainReduction, target, target > gainReduction ? attack : release);
        blockMax = std::max (blockMax, gainReduction);

        if (gainReduction > autoHeld)
            autoHeld = gainReduction;
        else if (detectorLevel > kHoldFreezeLevel)
            autoHeld = std::max (autoHeld - holdFallPerSample, gainReduction);

        if (autoMakeup && autoHeld != automaticMakeupHeld)
        {
            automaticMakeupHeld = autoHeld;
            automaticMakeupGain = cdl::fastDbToGain (automaticMakeupDb());
        }
        makeupGain = cdl::smooth (makeupGain, autoMakeup ? automaticMakeupGain : manualMakeup, makeupSmoothing);

        return gainReduction == 0.0f ? 1.0f : cdl::fastDbToGain (-gainReduction);
    }

    float makeup() const noexcept { return makeupGain; }

    /** The automatic makeup the held reduction asks for, dB. */
    float automaticMakeupDb() const noexcept { return std::min (0.7f * autoHeld, 20.0f); }

    /** Largest smoothed gain reduction (dB) since configure. */
    float blockMaximum() const noexcept { return blockMax; }

private:
    // Below -60 dBFS the automatic makeup's hold freezes instead of falling.
    static constexpr float kHoldFreezeLevel = 0.001f;

    double sampleRate = 48000.0;
    float overheadNormalAttack = 0.0f, overheadFastAttack = 0.0f, roomNormalAttack = 0.0f;
    float makeupSmoothing = 0.0f, holdFallPerSample = 0.0f;

    float threshold = 0.0f, slope = 0.0f, knee = 1.0f, attack = 0.0f, release = 0.0f;
    float manualMakeup = 1.0f;
    bool autoMakeup = false;
    float kneeStartLevel = 0.0f; // linear, a detector level below it is under the knee

    // The automatic makeup gain of the held reduction it was computed for: the hold rests
    // while nothing is compressed, and the power of ten is skipped then. A held value below 0
    // never occurs, so -1 forces it.
    float automaticMakeupHeld = -1.0f;
    float automaticMakeupGain = 1.0f;

    float gainReduction = 0.0f; // dB, smoothed
    float autoHeld = 0.0f;      // dB
    float makeupGain = 1.0f;
    float blockMax = 0.0f;
};
} // namespace vortane
