#include "cdl/dsp/FreeEq.h"
#include "cdl/params/ParameterWrite.h"
#include "engine/VortaneProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// Drum hits over a little noise, so that the gate opens, closes and the detector judges.
void fillWithHits (juce::AudioBuffer<float>& buffer, int blockIndex)
{
    juce::Random random (blockIndex);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const int t = (blockIndex * buffer.getNumSamples() + i) % 9000;
            buffer.setSample (ch, i, 0.8f * std::exp (-t / 900.0f) * std::cos (0.024f * (float) t) + 0.01f * (random.nextFloat() - 0.5f));
        }
}
} // namespace

TEST (CloseChainAllocation, ProcessBlockAllocatesNothingWhileStagesSwitch)
{
    auto processor = std::make_unique<VortaneProcessor>();
    auto& p = *processor;
    p.prepareToPlay (48000.0, 2048);

    // Each step changes one setting, then runs blocks of every size on mono and stereo buffers.
    std::vector<std::pair<juce::String, float>> steps {
        { "gatebyp", 0.0f },
        { "clean", 6.0f },
        { "body", 6.0f },
        { "sub", 6.0f },
        { "att", 6.0f },
        { "air", 6.0f },
        { "bodyc", 100.0f },
        { "power", 100.0f },
        { "punch", 6.0f },
        { "out", -6.0f },
        { "phase", 1.0f },
        { "gatefast", 1.0f },
        { "punchl", 1.0f },
        { "note", 120.0f },
        { "bend", 1.4f },
        { "attq", 2.0f },
    };
    for (int band = 0; band < cdl::FreeEq::kBands; ++band)
    {
        steps.push_back ({ cdl::FreeEq::pid (band, "on"), 1.0f });
        steps.push_back ({ cdl::FreeEq::pid (band, "g"), 6.0f });
        steps.push_back ({ cdl::FreeEq::pid (band, "t"), (float) (band % 6) });
    }
    for (const auto* stageSwitch : { "hibyp", "cleanbyp", "bodybyp", "subbyp", "attbyp", "airbyp", "bodycbyp", "powerbyp", "punchbyp", "fqbyp", "bypass" })
    {
        steps.push_back ({ stageSwitch, 1.0f });
        steps.push_back ({ stageSwitch, 0.0f });
    }
    for (const float type : { 0.0f, 2.0f, 1.0f })
        steps.push_back ({ "type", type });
    steps.push_back ({ "gatebyp", 1.0f });

    int blockIndex = 0;
    for (const auto& [id, value] : steps)
    {
        cdl::setParameterValue (p.apvts, id, value);
        p.auditionMode = blockIndex % 3 - 1;
        p.freeEq.soloBand = blockIndex % 10 - 1;

        // Switching the gate hands a new latency to the message thread; posting that update is
        // the one call allowed to allocate, so its block is not counted.
        if (id == "gatebyp")
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            fillWithHits (buffer, blockIndex++);
            p.processBlock (buffer, midi);
        }

        for (const int channels : { 1, 2 })
            for (const int blockSize : { 1, 64, 512, 2048 })
            {
                juce::AudioBuffer<float> buffer (channels, blockSize);
                juce::MidiBuffer midi;
                fillWithHits (buffer, blockIndex++);

                const vortane::test::ScopedAllocationCount allocations;
                p.processBlock (buffer, midi);
                ASSERT_EQ (allocations.count(), 0u) << id << " = " << value << ", " << channels << " channels, blocks of " << blockSize;
            }
    }
}
