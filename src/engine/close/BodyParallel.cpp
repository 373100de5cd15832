/*
 * Sets up the body-parallel compressor. prepare fixes the sample-rate coefficients and zeroes the
 * share and reduction, and begin then derives each block's curve, makeup and release from the
 * strength setting.
 */
#include "engine/close/BodyParallel.h"

namespace vortane
{
void BodyParallel::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    shareCoefficient = cdl::onePoleCoefficient (0.02, sampleRate);
    attack = cdl::onePoleCoefficient (0.002, sampleRate);
    bodyAmount = 0.0f;
    bodyGr = 0.0f;
}

void BodyParallel::begin (const CloseSettings& s) noexcept
{
    const bool snare = s.drum == drum::snare;
    target = s.bodyParallel;
    threshold = s.strong - (snare ? 26.0f : 18.0f);
    slope = snare ? 0.875f : 0.8333f;
    makeup = snare ? 15.0f : 9.0f;
    kneeStartLevel = cdl::gainSafelyBelowDb (threshold - 0.5f * kneeDb);

    // A bprel of 1 or below falls back to 60 ms for snare and 150 ms otherwise; above that it is
    // taken in milliseconds, so 200 gives 0.2 s.
    const double seconds = s.bprel > 1.0f ? s.bprel / 1000.0 : (snare ? 0.06 : 0.15);
    release = cdl::onePoleCoefficient (std::max (seconds, 1e-5), sampleRate);
    blockMax = 0.0f;
}
} // namespace vortane
