#include "cdl/params/ParameterWrite.h"
#include "engine/VortaneProcessor.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
juce::AudioBuffer<float> noise (int channels, int length)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, uniform (random));
    return buffer;
}

bool same (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

juce::AudioBuffer<float> processed (VortaneProcessor& p, juce::AudioBuffer<float> buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    return buffer;
}
} // namespace

TEST (CloseChainFrame, NewInstanceIsTransparentWithTheGateOffAndDelaysWithItOn)
{
    for (const bool gateOn : { false, true })
    {
        VortaneProcessor p;
        cdl::setParameterValue (p.apvts, "gatebyp", gateOn ? 0.0f : 1.0f);
        p.prepareToPlay (48000.0, 512);
        EXPECT_EQ (p.getLatencySamples(), gateOn ? 1536 : 0);

        const auto in = noise (2, 512);
        EXPECT_EQ (same (processed (p, in), in), ! gateOn) << (gateOn ? "gate on" : "gate off");
    }
}

TEST (CloseChainFrame, LeavesABufferAloneBeforePrepareOrWithoutChannels)
{
    VortaneProcessor p;
    const auto in = noise (2, 256);
    EXPECT_TRUE (same (processed (p, in), in));

    p.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> empty (0, 256);
    processed (p, empty);
}

TEST (CloseChainFrame, AuditionActsOnTheCloseChainOnly)
{
    // A 100 Hz tone under a 2 kHz high-pass solo: gone on Snare, untouched on Room.
    juce::AudioBuffer<float> tone (2, 4800);
    for (int i = 0; i < 4800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            tone.setSample (ch, i, 0.5f * (float) std::sin (2.0 * M_PI * 100.0 * i / 48000.0));

    for (const float type : { 1.0f, 4.0f })
    {
        VortaneProcessor soloed, plain;
        for (auto* p : { &soloed, &plain })
        {
            cdl::setParameterValue (p->apvts, "type", type);
            p->prepareToPlay (48000.0, 4800);
        }
        soloed.auditionFreq = 2000.0f;
        soloed.auditionMode = 1;

        const auto heard = processed (soloed, tone), reference = processed (plain, tone);
        if (type < 3.0f)
            EXPECT_LT (heard.getMagnitude (0, 2400, 2400), 0.05f * reference.getMagnitude (0, 2400, 2400));
        else
            EXPECT_TRUE (same (heard, reference));
    }
}
