// The spectrum an equaliser graph draws: one scope ring analysed by the engine's analyser and
// read at the graph's 300 analysis points, rising fast and falling slowly. Message thread;
// every buffer is a member, so a refresh allocates nothing.
#pragma once

#include "cdl/dsp/SpectrumAnalyser.h"
#include "cdl/ui/graph/GraphGeometry.h"

#include <array>

namespace cdl
{
class GraphSpectrum
{
public:
    static constexpr float kFloorDb = -120.0f;

    GraphSpectrum() { levels.fill (kFloorDb); }

    /** Analyses the newest samples of a ring and moves every level towards the new one:
        0.6 of the difference when rising, 0.18 when falling. */
    void refresh (const Scope& scope, int ringIndex, double sampleRate) noexcept;

    /** Smoothed level in dB at analysis point i. */
    float level (int i) const noexcept { return levels[(size_t) i]; }

private:
    SpectrumAnalyser analyser { GraphGeometry::kPoints, &GraphGeometry::analysisFrequency };
    std::array<float, GraphGeometry::kPoints> levels;
};
} // namespace cdl
