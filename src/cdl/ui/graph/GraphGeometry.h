// The plot of an equaliser graph as pure geometry: the plot area inside the graph, the
// logarithmic frequency axis from 30 Hz to 20 kHz, the gain axis (+-18 dB unless a graph asks
// for another range), the spectrum and curve mappings and the 300 analysis points. Plain values,
// safe on any thread.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace cdl
{
struct GraphGeometry
{
    static constexpr float kPlotLeft = 46.0f;
    static constexpr float kPlotTop = 16.0f;
    static constexpr double kLowHz = 30.0;
    static constexpr double kHighHz = 20000.0;
    static constexpr int kPoints = 300;

    /** The vertical layout of a graph: the height below its plot area besides the 16 px above
        it, and the gain at the plot's top (its negative at the bottom). */
    struct Axes
    {
        float belowPlot;
        float maxGainDb;
    };

    static constexpr Axes kFreeEqAxes { 48.0f, 18.0f };

    /** Plot area of a graph of the given size: 70 px narrower and 16 px plus the space below it
        lower, never negative. */
    GraphGeometry (float width, float height, Axes axes = kFreeEqAxes) noexcept
        :
        plotW (std::max (0.0f, width - 70.0f)),
        plotH (std::max (0.0f, height - kPlotTop - axes.belowPlot)),
        maxGainDb (axes.maxGainDb)
    {
    }

    float plotW, plotH, maxGainDb;

    float plotRight() const noexcept { return kPlotLeft + plotW; }
    float plotBottom() const noexcept { return kPlotTop + plotH; }
    juce::Rectangle<float> plot() const noexcept { return { kPlotLeft, kPlotTop, plotW, plotH }; }

    /** x of a frequency; frequencies outside 30 Hz .. 20 kHz sit on the plot's edges. */
    float x (double frequency) const noexcept
    {
        const double f = std::clamp (std::isnan (frequency) ? kLowHz : frequency, kLowHz, kHighHz);
        return kPlotLeft + plotW * (float) (std::log (f / kLowHz) / std::log (kHighHz / kLowHz));
    }

    /** Frequency at x, 30 Hz .. 20 kHz. */
    float frequencyAt (float xPos) const noexcept
    {
        const float t = plotW > 0.0f ? std::clamp ((xPos - kPlotLeft) / plotW, 0.0f, 1.0f) : 0.0f;
        return (float) (kLowHz * std::pow (kHighHz / kLowHz, (double) t));
    }

    /** y of a gain, the top gain at the plot top and its negative at the bottom. */
    float y (float gainDb) const noexcept
    {
        return kPlotTop + plotH * std::clamp ((maxGainDb - gainDb) / (2.0f * maxGainDb), 0.0f, 1.0f);
    }

    /** Gain at y on the axis continued beyond the plot, within -limitDb .. +limitDb. */
    float gainAt (float yPos, float limitDb) const noexcept
    {
        const float db = plotH > 0.0f ? maxGainDb - (yPos - kPlotTop) * 2.0f * maxGainDb / plotH : 0.0f;
        return std::clamp (db, -limitDb, limitDb);
    }

    /** Gain at y, within the axis's range. */
    float gainAt (float yPos) const noexcept { return gainAt (yPos, maxGainDb); }

    /** y of a response curve value: it may run two plot heights beyond the plot, where the
        painter's clip cuts it. */
    float curveY (double curveDb) const noexcept
    {
        const double t = std::clamp ((maxGainDb - curveDb) / (2.0 * maxGainDb), -2.0, 3.0);
        return kPlotTop + plotH * (float) t;
    }

    /** y of a spectrum level: -12 dB at the plot top, -96 dB at its bottom. */
    float spectrumY (float levelDb) const noexcept
    {
        return kPlotTop + plotH * std::clamp ((-12.0f - levelDb) / 84.0f, 0.0f, 1.0f);
    }

    /** Top left of the pills beside a handle: right of it unless they would pass the plot's
        right edge, level with it but kept inside the plot's height. */
    juce::Point<float> pillOrigin (juce::Point<float> handle) const noexcept
    {
        const float px = handle.x + 62.0f > plotRight() ? handle.x - 58.0f : handle.x + 12.0f;
        const float py = handle.y - 7.0f < kPlotTop ? kPlotTop : std::min (plotBottom() - 14.0f, handle.y - 7.0f);
        return { px, py };
    }

    /** The solo ("S") pill and the on/off pill beside a handle. */
    juce::Rectangle<float> soloPill (juce::Point<float> handle) const noexcept
    {
        return { pillOrigin (handle).x, pillOrigin (handle).y, 18.0f, 14.0f };
    }

    juce::Rectangle<float> switchPill (juce::Point<float> handle) const noexcept
    {
        return { pillOrigin (handle).x + 21.0f, pillOrigin (handle).y, 26.0f, 14.0f };
    }

    /** Analysis point i of kPoints, 30 Hz .. 20 kHz on a logarithmic scale. */
    static double analysisFrequency (int i) noexcept
    {
        return kLowHz * std::pow (kHighHz / kLowHz, (double) i / (kPoints - 1));
    }

    /** Stands in for a sample rate not yet known or not usable (0, negative or not finite). */
    static constexpr double kFallbackSampleRate = 48000.0;

    /** The sample rate used by the graphs' maths. */
    static double usableSampleRate (double sampleRate) noexcept
    {
        return std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : kFallbackSampleRate;
    }
};
} // namespace cdl
