// Smoothing of the analysed spectrum at the graph's points. Message thread.
#include "GraphSpectrum.h"

namespace cdl
{
void GraphSpectrum::refresh (const Scope& scope, int ringIndex, double sampleRate) noexcept
{
    analyser.analyse (scope, ringIndex, GraphGeometry::usableSampleRate (sampleRate));

    for (int i = 0; i < GraphGeometry::kPoints; ++i)
    {
        const float target = analyser.level (i);
        float& current = levels[(size_t) i];
        current += (target - current) * (target > current ? 0.6f : 0.18f);
    }
}
} // namespace cdl
