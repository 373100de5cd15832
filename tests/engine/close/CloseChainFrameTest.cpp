/*
 * Checks at processor level, through ProcessorFixture, that the audition solo acts only where the
 * drum type's close chain applies it. A 100 Hz tone under a 2 kHz high-pass solo must drop below
 * 0.05 (about −26 dB) of its unsoloed level on type 1. On type 4, the soloed and unsoloed outputs
 * must match bit for bit.
 */
#include "support/ProcessorFixture.h"

using vortane::test::ProcessorFixture;

namespace
{
// Compares raw bits, so any difference in sign or NaN payload counts; a's channel and sample
// counts are used for both buffers.
bool same (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

using CloseChainFrame = ProcessorFixture;
} // namespace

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
            // Each pass uses a new processor so no filter state carries over; the type is set
            // before prepare.
            processor = std::make_unique<VortaneProcessor>();
            set ("type", type);
            prepare (48000.0, 2, 4800);
            if (solo)
            {
                processor->auditionFreq = 2000.0f;
                processor->auditionMode = 1;
            }
            // Works on a copy because process overwrites the buffer in place.
            auto buffer = tone;
            process (buffer);
            outputs.push_back (buffer);
        }

        // Measures only the second half of the buffer (samples 2400 to 4799), past the filter's
        // onset transient.
        if (type < 3.0f)
            EXPECT_LT (outputs[0].getMagnitude (0, 2400, 2400), 0.05f * outputs[1].getMagnitude (0, 2400, 2400));
        else
            EXPECT_TRUE (same (outputs[0], outputs[1]));
    }
}
