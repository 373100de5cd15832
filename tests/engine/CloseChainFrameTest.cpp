/*
 * Checks the close chain at the processor's block level: whether a buffer passes bit for bit,
 * whether the gate delays it, and whether the audition filter acts. It uses its own seeded noise
 * and a bitwise compare. Each case builds a new processor so that settings and state start fresh.
 */
#include "support/ProcessorFixture.h"

#include <random>

using vortane::test::ProcessorFixture;

namespace
{
juce::AudioBuffer<float> noise (int channels, int length)
{
    // The fixed seed makes every call return the same buffer, so two calls can be compared.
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
    // Compares the bytes of each channel over a's channel and sample counts, so the result is
    // exact equality rather than tolerance.
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

struct CloseChainFrame : ProcessorFixture
{
    // Takes the buffer by value, so the caller's input stays available to compare against.
    juce::AudioBuffer<float> processed (juce::AudioBuffer<float> buffer)
    {
        process (buffer);
        return buffer;
    }
};
} // namespace

TEST_F (CloseChainFrame, NewInstanceIsTransparentWithTheGateOffAndDelaysWithItOn)
{
    for (const bool gateOn : { false, true })
    {
        processor = std::make_unique<VortaneProcessor>();
        set ("gatebyp", gateOn ? 0.0f : 1.0f);
        prepare (48000.0);
        EXPECT_EQ (processor->getLatencySamples(), gateOn ? 1536 : 0);

        const auto in = noise (2, 512);
        // With the gate off the output is the input; with it on the 1536-sample delay changes the
        // block.
        EXPECT_EQ (same (processed (in), in), ! gateOn) << (gateOn ? "gate on" : "gate off");
    }
}

TEST_F (CloseChainFrame, LeavesABufferAloneBeforePrepareOrWithoutChannels)
{
    const auto in = noise (2, 256);
    EXPECT_TRUE (same (processed (in), in));

    // The empty buffer only has to be processed without failing.
    prepare (44100.0, 2, 256);
    juce::AudioBuffer<float> empty (0, 256);
    process (empty);
}

TEST_F (CloseChainFrame, AuditionActsOnTheCloseChainOnly)
{
    // A 100 Hz tone under a 2 kHz high-pass solo: gone on Snare, untouched on Room.
    juce::AudioBuffer<float> tone (2, 4800);
    for (int i = 0; i < 4800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            tone.setSample (ch, i, 0.5f * (float) std::sin (2.0 * M_PI * 100.0 * i / 48000.0));

    for (const float type : { 1.0f, 4.0f })
    {
        std::vector<juce::AudioBuffer<float>> outputs;
        for (const bool solo : { true, false })
        {
            processor = std::make_unique<VortaneProcessor>();
            set ("type", type);
            // The block size matches the whole tone, so one call processes all of it.
            prepare (48000.0, 2, 4800);
            if (solo)
            {
                processor->auditionFreq = 2000.0f;
                processor->auditionMode = 1;
            }
            outputs.push_back (processed (tone));
        }

        if (type < 3.0f)
            EXPECT_LT (outputs[0].getMagnitude (0, 2400, 2400), 0.05f * outputs[1].getMagnitude (0, 2400, 2400));
        else
            EXPECT_TRUE (same (outputs[0], outputs[1]));
    }
}
