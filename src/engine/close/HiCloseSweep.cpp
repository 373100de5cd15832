#include "engine/close/HiCloseSweep.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace vortane
{
void HiCloseSweep::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    sampleRateF = (float) sampleRate;
    fmax = (float) cdl::belowNyquist (20000.0, sampleRate);
    piFmax = juce::MathConstants<float>::pi * fmax;
    mixCoefficient = cdl::onePoleCoefficient (0.001, sampleRate);

    moved = {}; // long after any hit: filtered at "hiclose" until the first one
    sweepG = 1.0f;
    cutoffPosition = -1.0f;
    inner.set (sweepG);
    outer.set (sweepG);
    for (auto& s : sweepState)
        s = cdl::PackedLanes {};
}

void HiCloseSweep::begin (const CloseSettings& s) noexcept
{
    sweepOn = s.gateOn && s.hiCloseOn;
    delaySamples = cdl::roundHalfEven ((s.drum == drum::snare ? 0.072 : 0.042) * sampleRate);
    lengthSamples = std::max (1, cdl::roundHalfEven (s.decay * sampleRate / 1000.0));
    rho = std::min (s.hiclose, fmax) / fmax;
    cutoffPosition = -1.0f; // "hiclose" may have moved
}

void HiCloseSweep::setCutoff (float t) noexcept
{
    // Between hits the position rests at 0 or 1, and so does the cutoff.
    if (t == cutoffPosition)
        return;
    cutoffPosition = t;

    sweepG = std::tan (piFmax * std::pow (rho, t) / sampleRateF);
    inner.set (sweepG);
    outer.set (sweepG);
}
} // namespace vortane
