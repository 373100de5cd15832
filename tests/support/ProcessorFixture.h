// A processor instance driven as a host would: parameters set through the tree, blocks of
// audio processed in place.
#pragma once

#include "engine/VortaneProcessor.h"

#include <gtest/gtest.h>

namespace vortane::test
{
struct ProcessorFixture : testing::Test
{
    std::unique_ptr<VortaneProcessor> processor = std::make_unique<VortaneProcessor>();

    /** Sets a parameter to a real value as the host's generic view would. */
    void set (const char* id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float value (const char* id) const
    {
        auto* parameter = processor->apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void prepare (double sampleRate, int channels = 2, int blockSize = 512)
    {
        processor->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    /** Processes numSamples of silence in blocks of blockSize. */
    void processSilence (int numSamples, int channels = 2, int blockSize = 512)
    {
        juce::AudioBuffer<float> buffer (channels, blockSize);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.setSize (channels, std::min (blockSize, numSamples - done), false, false, true);
            buffer.clear();
            process (buffer);
        }
    }
};
} // namespace vortane::test
