// A free-equaliser graph over a real processor's parameters, scope and solo index, with a
// clock the test steps, synthetic mouse input and a count of every parameter's gestures.
#pragma once

#include "cdl/params/ParameterWrite.h"
#include "cdl/ui/graph/FreeEqGraph.h"
#include "engine/VortaneProcessor.h"
#include "support/GestureCounter.h"
#include "support/Mouse.h"

#include <gtest/gtest.h>

namespace vortane::test
{
// Members are built in the order they are declared. The gesture counter and graph need the
// processor, makeGraph reads nowMs, and the mouse needs the graph, so moving any of these above
// what it uses would touch it before it exists.
struct FreeEqGraphFixture : testing::Test
{
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 250;

    // The graph's clock returns this field on each call, so a test moves time by assigning to it
    // instead of waiting.
    juce::uint32 nowMs = 100000;
    std::unique_ptr<VortaneProcessor> processor = std::make_unique<VortaneProcessor>();
    GestureCounter gestures { *processor };
    std::unique_ptr<cdl::FreeEqGraph> graph = makeGraph();
    Mouse mouse { *graph };
    // Built from the same width and height that makeGraph gives the graph, so points computed here
    // fall on the graph's pixels.
    const cdl::GraphGeometry geo { (float) kWidth, (float) kHeight };

    std::unique_ptr<cdl::FreeEqGraph> makeGraph()
    {
        // The rate is read through a lambda at each call. The "fq" prefix matches the parameter
        // IDs the tests count gestures on, such as "fq3on" for band 2.
        auto made = std::make_unique<cdl::FreeEqGraph> (
            processor->apvts, processor->scope, [this]
            { return processor->getSampleRate(); },
            "fq");
        // The graph reads and clears the processor's own solo atomic, which the solo tests check
        // returns to -1.
        made->soloIndex = &processor->freeEq.soloBand;
        made->clock = [this]
        { return nowMs; };
        made->setSize (kWidth, kHeight);
        return made;
    }

    // Each parameter is written on its own, in real units, with the on switch last.
    void setBand (int band, int type, float frequency, float gain, float q, bool on = true)
    {
        set (band, "t", (float) type);
        set (band, "f", frequency);
        set (band, "g", gain);
        set (band, "q", q);
        set (band, "on", on ? 1.0f : 0.0f);
    }

    void set (int band, const char* suffix, float value)
    {
        cdl::setParameterValue (processor->apvts, cdl::FreeEq::pid (band, suffix), value);
    }

    float value (int band, const char* suffix) const
    {
        return cdl::parameterValue (processor->apvts, cdl::FreeEq::pid (band, suffix));
    }

    // Any "on" value above 0.5 counts as on.
    bool active (int band) const { return value (band, "on") > 0.5f; }

    int activeCount() const
    {
        int count = 0;
        for (int band = 0; band < cdl::FreeEq::kBands; ++band)
            count += active (band) ? 1 : 0;
        return count;
    }

    int solo() const { return processor->freeEq.soloBand.load(); }

    /** A point on the curve at a frequency. */
    juce::Point<float> onCurve (double frequency) const
    {
        // The frequency is recomputed from the pixel column, so the gain is the one drawn at that
        // column. Frequencies below 30 Hz snap to the left edge.
        return { geo.x (frequency), geo.y ((float) graph->curveDb (geo.frequencyAt (geo.x (frequency)))) };
    }

    /** A point in the open plot, far from the curve when it is flat. */
    juce::Point<float> openPlot (double frequency) const { return { geo.x (frequency), geo.y (12.0f) }; }

    juce::TextButton& button (const juce::String& text)
    {
        // Only the graph's direct children are searched. A missing button throws, so the test
        // fails instead of using a null reference.
        for (auto* child : graph->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                return *b;
        throw std::runtime_error ("no button " + text.toStdString());
    }
};
} // namespace vortane::test
