#include "engine/ambience/AmbienceChain.h"

#include "cdl/dsp/DspMath.h"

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

    outTarget = cdl::dbToGainOrZero (settings.out);
    float peak = 0.0f;
    forEachRun (audio, [&] (float* const* channels, int count, int)
                {
        if (audio.numChannels > 1)
            runFrames<2> (channels, count, settings, context, peak);
        else
            runFrames<1> (channels, count, settings, context, peak); });

    auto& published = context.published;
    const bool bypass = settings.bypass;
    published.compGrDb.store (bypass ? 0.0f : compMeter.update (compressor.blockMaximum(), audio.numSamples, sampleRate));
    published.gateGrDb.store (0.0f);
    published.compLevelDb.store (peak > 0.0f ? std::max (cdl::gainToDb (peak), -120.0f) : -120.0f);
    published.autoMakeupDb.store (settings.autoMakeup && ! bypass ? compressor.automaticMakeupDb() : 0.0f);
}

template <int C>
void AmbienceChain::runFrames (float* const* channels, int count, const AmbienceSettings& settings, ChainContext& context, float& peak) noexcept
{
    // Each stage runs over all frames before the next one starts; every frame still goes
    // through the stages in the chain's order, so the result is that of a sample-by-sample loop.
    cdl::LaneBlock signal;
    signal.numFrames = count;

    const float polarity = settings.invert ? -1.0f : 1.0f;
    for (int i = 0; i < count; ++i)
        signal.set (i, polarity * channels[0][i], C > 1 ? polarity * channels[C - 1][i] : 0.0f);
    filters.highPass (signal);

    // Room's detector hears the input peak; Overhead's hears the previous output (feedback).
    if (settings.isRoom())
        compress<C, true> (signal, context, peak);
    else
        compress<C, false> (signal, context, peak);

    filters.tone (signal);
    context.freeEq.process (signal);
    filters.lowPass (signal);

    const bool bypass = settings.bypass;
    float outGain = context.outGain; // a local: the output writes cannot alias it
    for (int i = 0; i < count; ++i)
    {
        outGain = cdl::smooth (outGain, outTarget, outSmoothing);
        for (int k = 0; k < C; ++k)
            channels[k][i] = bypass ? channels[k][i] : signal.frames[i][k] * outGain;
    }
    context.outGain = outGain;
}

template <int C, bool Room>
void AmbienceChain::compress (cdl::LaneBlock& signal, ChainContext& context, float& peak) noexcept
{
    // The levels are taken first, so that the compressor's loop writes nothing but locals and
    // the frames: its state then stays in registers.
    float loudest[cdl::LaneBlock::kMaxFrames];
    float runPeak = peak;
    for (int i = 0; i < signal.numFrames; ++i)
    {
        const float* h = signal.frames[i];
        loudest[i] = std::max (std::abs (h[0]), std::abs (h[1]));
        runPeak = std::max (runPeak, loudest[i]);
    }
    peak = runPeak;
    context.learn.record (loudest, signal.numFrames);

    float feedback[2] { compFeedback[0], compFeedback[1] };
    for (int i = 0; i < signal.numFrames; ++i)
    {
        float level = loudest[i];
        if constexpr (! Room)
            level = C > 1 ? std::max (std::abs (feedback[0]), std::abs (feedback[1])) : std::abs (feedback[0]);

        const float gain = compressor.process (level);
        const float makeup = compressor.makeup();
        float* h = signal.frames[i];
        for (int k = 0; k < C; ++k)
        {
            feedback[k] = h[k] * gain;
            h[k] = feedback[k] * makeup;
        }
    }

    compFeedback[0] = feedback[0];
    compFeedback[1] = feedback[1];
}
} // namespace vortane
