/*
 * Sets up and reports on the look-ahead gate. prepare sizes both delay lines and fixes the timings
 * that depend on the sample rate. begin picks the block's hold, fall, close ratio and floor from
 * the fast switch, and restarts the smallest gain that reductionDb reads at the block's end.
 */
#include "engine/close/LookaheadGate.h"

namespace vortane
{
void LookaheadGate::prepare (double sampleRate)
{
    moving = {};
    // At 48000 Hz the look-ahead is round (1536.0) = 1536 samples.
    moving.lookaheadSamples = cdl::roundHalfEven (0.032 * sampleRate);
    for (int k = 0; k < 2; ++k)
    {
        gateDelay[k].assign ((size_t) moving.lookaheadSamples, 0.0f);
        // The raw pointer must be taken after assign, since assign may reallocate the line.
        lines[k] = gateDelay[k].data();
    }
    gateDelayIndex = 0;

    moving.openSamples = cdl::roundHalfEven (2.0 * sampleRate);
    holdNormal = cdl::roundHalfEven (0.07 * sampleRate);
    holdFast = cdl::roundHalfEven (0.025 * sampleRate);
    moving.rise = cdl::onePoleCoefficient (0.001, sampleRate);
    fallNormal = cdl::onePoleCoefficient (0.1, sampleRate);
    fallFast = cdl::onePoleCoefficient (0.03, sampleRate);
}

void LookaheadGate::begin (const CloseSettings& s) noexcept
{
    moving.gateOn = s.gateOn;
    moving.holdSamples = s.gateFast ? holdFast : holdNormal;
    moving.fall = s.gateFast ? fallFast : fallNormal;
    moving.closeRatio = s.gateFast ? 0.2f : 0.0398f;
    // A range at or below -79.9 dB gives a floor of 0, so the gate closes fully.
    moving.rangeFloor = s.range > -79.9f ? cdl::dbToGain (s.range) : 0.0f;
    moving.smallestGain = 1.0f;
}

float LookaheadGate::reductionDb() const noexcept
{
    const float smallestGain = moving.smallestGain;
    if (smallestGain >= 1.0f)
        return 0.0f;
    // A gain of 0 reports 100 dB rather than an infinite reduction.
    if (smallestGain <= 0.0f)
        return 100.0f;
    return std::min (100.0f, -cdl::gainToDb (smallestGain));
}
} // namespace vortane
