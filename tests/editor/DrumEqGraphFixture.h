// A drum-chain graph over a real processor, with a clock the test steps, synthetic mouse input,
// a count of every parameter's gestures, and the processor run on whole signals so that a test
// can measure what the graph draws or auditions.
#pragma once

#include "cdl/params/ParameterWrite.h"
#include "editor/DrumEqGraph.h"
#include "support/GestureCounter.h"
#include "support/Mouse.h"
#include "support/ProcessorFixture.h"

namespace vortane::test
{
struct DrumEqGraphFixture : ProcessorFixture
{
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 250;

    juce::uint32 nowMs = 100000;
    GestureCounter gestures { *processor };
    std::unique_ptr<DrumEqGraph> graph = makeGraph();
    Mouse mouse { *graph };

    std::unique_ptr<DrumEqGraph> makeGraph()
    {
        auto made = std::make_unique<DrumEqGraph> (*processor);
        made->clock = [this]
        { return nowMs; };
        made->setSize (kWidth, kHeight);
        return made;
    }

    cdl::GraphGeometry geo() const { return graph->plot(); }

    void setBand (int band, int type, float frequency, float gain, float q, bool on = true)
    {
        setBandValue (band, "t", (float) type);
        setBandValue (band, "f", frequency);
        setBandValue (band, "g", gain);
        setBandValue (band, "q", q);
        setBandValue (band, "on", on ? 1.0f : 0.0f);
    }

    void setBandValue (int band, const char* suffix, float v) { cdl::setParameterValue (processor->apvts, cdl::FreeEq::pid (band, suffix), v); }
    float band (int index, const char* suffix) const { return cdl::parameterValue (processor->apvts, cdl::FreeEq::pid (index, suffix)); }
    bool bandOn (int index) const { return band (index, "on") > 0.5f; }

    int bandsOn() const
    {
        int count = 0;
        for (int index = 0; index < cdl::FreeEq::kBands; ++index)
            count += bandOn (index) ? 1 : 0;
        return count;
    }

    int soloBand() const { return processor->freeEq.soloBand.load(); }

    juce::Point<float> nodeHandle (int node) const { return graph->handle (graph->nodes()[(size_t) node]); }
    juce::Point<float> bandHandle (int index) const
    {
        const auto g = geo();
        const bool pass = juce::roundToInt (band (index, "t")) == cdl::FreeEq::highPass || juce::roundToInt (band (index, "t")) == cdl::FreeEq::lowPass;
        return { g.x (band (index, "f")), g.y (pass ? 0.0f : band (index, "g")) };
    }

    /** The "S" and ON/OFF pills beside a handle, by their centres. */
    juce::Point<float> soloPillOf (juce::Point<float> handle) const { return geo().soloPill (handle).getCentre(); }
    juce::Point<float> switchPillOf (juce::Point<float> handle) const { return geo().switchPill (handle).getCentre(); }

    /** The close chain with only its tone stages and the free bands: gate, "Hi Close" sweep,
        parallel compressors and punch off, output at 0 dB. */
    void toneOnly()
    {
        for (const auto& [id, v] : { std::pair { "gatebyp", 1.0f }, { "hibyp", 1.0f }, { "bodyc", 0.0f }, { "power", 0.0f }, { "punch", 0.0f }, { "out", 0.0f }, { "fqbyp", 0.0f }, { "phase", 0.0f } })
            set (id, v);
    }

    /** Channel 0 of the processor's output for a signal on one channel, in blocks of 512. */
    std::vector<float> run (std::vector<float> signal)
    {
        juce::AudioBuffer<float> buffer (1, 512);
        for (size_t done = 0; done < signal.size(); done += 512)
        {
            const int n = (int) std::min<size_t> (512, signal.size() - done);
            buffer.setSize (1, n, false, false, true);
            buffer.copyFrom (0, 0, signal.data() + done, n);
            process (buffer);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, signal.data() + done);
        }
        return signal;
    }
};
} // namespace vortane::test
