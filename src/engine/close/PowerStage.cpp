/*
 * Sets up the Power stage and reports on it. prepare fixes the rate-dependent coefficients and
 * resets every state. begin takes the block's share target and release time, and reductionDb reads
 * channel 0's envelope.
 */
#include "engine/close/PowerStage.h"

#include <cmath>

namespace vortane
{
namespace
{
    // This stage's envelope coefficients are computed in single precision.
    float envelopeCoefficient (float seconds, float sampleRate) noexcept
    {
        // For example, 1 ms at 48000 Hz gives exp (-1 / 48), about 0.979.
        return std::exp (-1.0f / (seconds * sampleRate));
    }
} // namespace

void PowerStage::prepare (double sampleRate) noexcept
{
    sampleRateF = (float) sampleRate;
    shareCoefficient = cdl::onePoleCoefficient (0.02, sampleRate);
    peakFall = cdl::onePoleCoefficient (20.0, sampleRate);

    powerEnv[0] = powerEnv[1] = 1e-6f;
    powerAttack = envelopeCoefficient (0.001f, sampleRateF);
    powerRelease = envelopeCoefficient (0.08f, sampleRateF);
    powerPeak = 0.37f;
    powerNorm = 1.0f;
    powerAmount = 0.0f;
}

void PowerStage::begin (const CloseSettings& s) noexcept
{
    target = s.power;
    // A release of 1 ms or less falls back to 80 ms.
    powerRelease = envelopeCoefficient (s.pwrel > 1.0f ? s.pwrel / 1000.0f : 0.08f, sampleRateF);
}

float PowerStage::reductionDb() const noexcept
{
    // The reduction is 0.875 dB per dB of envelope above the knee, and 0 below it.
    return active() ? std::max (0.0f, 0.875f * overKnee (powerEnv[0])) : 0.0f;
}
} // namespace vortane
