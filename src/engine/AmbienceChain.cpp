/*
 * Runs the ambience chain over one block, sample by sample, and then publishes its meters. The
 * fixed filters are redesigned only when the bytewise design snapshot changes, while their on-off
 * flags and the compressor settings are refreshed every block. prepare must run before process: it
 * sets the sample rate, clears the filter states and empties the cache so that the first block
 * redesigns.
 */
#include "AmbienceChain.h"

#include "../cdl/dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vortane
{
void AmbienceChain::prepare (double newSampleRate, const AmbienceSettings& settings)
{
    sampleRate = newSampleRate;
    outSmoothing = cdl::onePoleCoefficient (0.02, sampleRate);
    designCache = {};
    filters.reset();
    compressor.prepare (sampleRate, settings);
    compFeedback[0] = compFeedback[1] = 0.0f;
}

void AmbienceChain::process (const BlockAudio& audio, const AmbienceSettings& settings, ChainContext& context) noexcept
{
    const auto design = AmbienceDesign::of (settings);
    if (! design.sameBytes (designCache))
    {
        designCache = design;
        filters.design (design, sampleRate);
    }

    filters.configure (settings);
    compressor.configure (settings);

    const int numChannels = audio.numChannels;
    const bool stereo = numChannels > 1;
    const bool room = settings.isRoom();
    const bool bypass = settings.bypass;
    const float polarity = settings.invert ? -1.0f : 1.0f;
    const float outTarget = cdl::dbToGainOrZero (settings.out);
    float outGain = context.outGain;
    float peak = 0.0f;

    for (int i = 0; i < audio.numSamples; ++i)
    {
        // These arrays are zero-initialised, so in mono channel 1 stays 0 and the loudest value
        // reduces to channel 0's.
        float dry[2] {}, h[2] {};
        for (int k = 0; k < numChannels; ++k)
        {
            dry[k] = audio.channels[k][i];
            h[k] = filters.highPass (polarity * dry[k], k);
        }

        const float loudest = std::max (std::abs (h[0]), std::abs (h[1]));
        peak = std::max (peak, loudest);
        context.learn.record (loudest);

        // Room's detector hears the input peak; Overhead's hears the previous output (feedback).
        const float feedbackLevel = stereo ? std::max (std::abs (compFeedback[0]), std::abs (compFeedback[1]))
                                           : std::abs (compFeedback[0]);
        const float gain = compressor.process (room ? loudest : feedbackLevel);
        const float makeup = compressor.makeup();
        // The output gain glides toward its target through a 0.02 s one-pole. Its value is carried
        // across blocks, and across chains, in context.outGain.
        outGain = cdl::smooth (outGain, outTarget, outSmoothing);

        for (int k = 0; k < numChannels; ++k)
        {
            float y = h[k] * gain;
            // The feedback detector reads the signal after gain reduction but before makeup and
            // the equalisers.
            compFeedback[k] = y;
            y = filters.tone (y * makeup, k);
            y = context.freeEq.process (y, k);
            y = filters.lowPass (y, k);
            // Bypass outputs the untouched input, without the polarity flip, while every stage
            // keeps running so its state stays current.
            audio.channels[k][i] = bypass ? dry[k] : y * outGain;
        }
    }

    context.outGain = outGain;

    auto& published = context.published;
    published.compGrDb.store (bypass ? 0.0f : compMeter.update (compressor.blockMaximum(), audio.numSamples, sampleRate));
    published.gateGrDb.store (0.0f);
    // A silent block reads -120 dB instead of minus infinity.
    published.compLevelDb.store (peak > 0.0f ? std::max (cdl::gainToDb (peak), -120.0f) : -120.0f);
    published.autoMakeupDb.store (settings.autoMakeup && ! bypass ? compressor.automaticMakeupDb() : 0.0f);
}
} // namespace vortane
