/*
 * Runs the close chain over one block. It redesigns the detector and tone filters when the design
 * bytes differ from the cached copy, lets every stage read its per-block settings, then runs the
 * per-sample loop for one or two channels and publishes the gate, body and power reductions.
 * Within a sample, the detector looks for hits in the mid signal, and the gate delays the input by
 * the look-ahead and applies its gain. The tone, parallel-compressor, free-equaliser and punch
 * stages follow in that order. prepare must run before process.
 */
#include "CloseChain.h"

#include <cstring>

namespace vortane
{
void CloseChain::prepare (double newSampleRate, const CloseSettings&)
{
    sampleRate = newSampleRate;

    detector.prepare (sampleRate);
    gate.prepare (sampleRate);
    sweep.prepare (sampleRate);
    tone.reset();
    bodyParallel.prepare (sampleRate);
    power.prepare (sampleRate);
    punch.prepare (sampleRate);
    outSmoothing = cdl::onePoleCoefficient (0.02, sampleRate);

    // A cleanq of -1 makes the cache differ from any design whose cleanq is not -1, so the next
    // block redesigns.
    closeDesignCache.cleanq = -1.0f;
}

void CloseChain::process (const BlockAudio& audio, const CloseSettings& settings, ChainContext& context) noexcept
{
    if (std::memcmp (&settings.design, &closeDesignCache, sizeof (CloseDesign)) != 0)
    {
        closeDesignCache = settings.design;
        detector.design (settings.design, sampleRate);
        tone.design (settings.design, sampleRate);
    }

    detector.begin (settings);
    gate.begin (settings);
    sweep.begin (settings);
    tone.begin (settings);
    bodyParallel.begin (settings);
    power.begin (settings);
    punch.begin (settings);

    // The channel count is a template argument, so the per-channel loops have fixed bounds.
    if (audio.numChannels >= 2)
        run<2> (audio, settings, context);
    else
        run<1> (audio, settings, context);

    const bool bypass = settings.bypass;
    auto& published = context.published;
    // The gate's reduction is published even in bypass, while body and power read 0 then.
    published.gateGrDb.exchange (gate.reductionDb());
    published.bodyGrDb.exchange (bypass ? 0.0f : bodyParallel.heldReductionDb (audio.numSamples));
    published.powerGrDb.exchange (bypass ? 0.0f : power.reductionDb());
}

template <int C>
void CloseChain::run (const BlockAudio& audio, const CloseSettings& settings, ChainContext& context) noexcept
{
    float* const* channels = audio.channels;
    const bool bypass = settings.bypass;
    const float outTarget = cdl::dbToGainOrZero (settings.out);
    const float polarity = settings.invert ? -1.0f : 1.0f;
    const int start = context.scope.blockStart();
    float& outGain = context.outGain;

    for (int i = 0; i < audio.numSamples; ++i)
    {
        float x[2], xd[2], gated[2] {}, u[2], tap[2];
        for (int k = 0; k < C; ++k)
            x[k] = channels[k][i];

        float m = x[0];
        if constexpr (C > 1)
            m = (x[0] + x[1]) / 2.0f;
        // Learning and hit detection hear the mid signal: the only channel in mono, or the mean of
        // both in stereo.
        context.learn.record (m);

        if (detector.step (m, context.published))
        {
            gate.accept (detector.acceptedPeak(), detector.lowLevelFloor());
            sweep.restart();
        }
        const float gateGain = gate.step (detector.envelope());
        sweep.step (i);

        for (int k = 0; k < C; ++k)
        {
            xd[k] = gate.delay (k, x[k]);
            // The gate gain multiplies the delayed signal. Because the detector hears the input
            // ahead of that delay, the gate can open before the hit reaches the output.
            gated[k] = xd[k] * gateGain;
        }
        gate.advance();

        // The sweep and the tone stages run both channels at once (a mono chain leaves lane 1
        // silent).
        __m128 tapLanes;
        const __m128 w = sweep.process (_mm_setr_ps (gated[0], gated[1], 0.0f, 0.0f));
        cdl::lanes (tone.cleanBodySub (w, tapLanes), u[0], u[1]);
        cdl::lanes (tapLanes, tap[0], tap[1]);

        const float bodyAdded = bodyParallel.process<C> (u, tap);

        cdl::lanes (tone.attackAir (_mm_setr_ps (u[0], u[1], 0.0f, 0.0f)), u[0], u[1]);
        for (int k = 0; k < C; ++k)
            u[k] = context.freeEq.process (u[k], k);

        const float powerAdded = power.process<C> (u);
        punch.process<C> (u);

        // The rings show what the parallel stages add at the output level of this sample,
        // before the output smoother moves.
        context.scope.write (cdl::Scope::power, start, i, bypass ? 0.0f : powerAdded * outGain / (float) C);
        // Dividing by C makes both rings per-channel means, like the output ring in the block
        // frame.
        context.scope.write (cdl::Scope::bodyParallel, start, i, bypass ? 0.0f : bodyAdded * outGain / (float) C);

        outGain = cdl::smooth (outGain, outTarget, outSmoothing);

        for (int k = 0; k < C; ++k)
            channels[k][i] = bypass ? xd[k] : polarity * (u[k] * outGain);
    }
}
} // namespace vortane
