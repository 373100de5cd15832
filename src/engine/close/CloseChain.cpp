#include "engine/close/CloseChain.h"

#include <cstring>

namespace vortane
{
namespace
{
    // The gated frames that the sweep's pass takes one at a time. The gate runs inside that
    // pass and opens in the very sample in which a hit was accepted: the last sample of the
    // frame that judged it. Its motion and the band envelope are held by value, so that in the
    // sweep's copy they stay in registers.
    template <int C>
    struct GatedFrames
    {
        const HitDetector::Hit* nextHit;
        float lowLevel;
        const cdl::LaneBlock* bands;
        const float* delayed[2];
        LookaheadGate::Motion gate;
        HitDetector::BandEnvelope envelope;

        __m128 operator() (int i, bool& hit) noexcept
        {
            hit = nextHit->frame == i;
            if (hit)
                gate.accept ((nextHit++)->peak, lowLevel);
            const __m128 gain = _mm_set1_ps (gate.step (envelope.follow (bands->frames[i][0])));
            return _mm_mul_ps (_mm_setr_ps (delayed[0][i], C > 1 ? delayed[1][i] : 0.0f, 0.0f, 0.0f), gain);
        }
    };
} // namespace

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

    outTarget = cdl::dbToGainOrZero (settings.out);
    detector.begin (settings);
    gate.begin (settings);
    sweep.begin (settings);
    tone.begin (settings);
    bodyParallel.begin (settings);
    power.begin (settings);
    punch.begin (settings);

    if (audio.numChannels >= 2)
        run<2> (audio, settings, context);
    else
        run<1> (audio, settings, context);

    const bool bypass = settings.bypass;
    auto& published = context.published;
    published.gateGrDb.exchange (gate.reductionDb());
    published.bodyGrDb.exchange (bypass ? 0.0f : bodyParallel.heldReductionDb (audio.numSamples));
    published.powerGrDb.exchange (bypass ? 0.0f : power.reductionDb());
}

template <int C>
void CloseChain::run (const BlockAudio& audio, const CloseSettings& settings, ChainContext& context) noexcept
{
    const int start = context.scope.blockStart();
    forEachRun (audio, [&] (float* const* channels, int count, int first)
                { runFrames<C> (channels, count, first, start + first, settings, context); });
}

template <int C>
void CloseChain::runFrames (float* const* channels, int count, int firstIndex, int scopeStart, const CloseSettings& settings, ChainContext& context) noexcept
{
    // Each pass runs over all frames before the next one starts; every frame still goes
    // through the stages in the chain's order, so the result is that of a sample-by-sample loop.
    cdl::LaneBlock signal, bands, taps;
    signal.numFrames = bands.numFrames = count;
    float mono[cdl::LaneBlock::kMaxFrames];
    float delayed[2][cdl::LaneBlock::kMaxFrames]; // a mono run fills and reads only the first
    float* const delayedChannels[2] { delayed[0], delayed[1] };
    float bodyAdded[cdl::LaneBlock::kMaxFrames], powerAdded[cdl::LaneBlock::kMaxFrames];

    const float* const left = channels[0];
    const float* const right = channels[C - 1];
    for (int i = 0; i < count; ++i)
    {
        float m = left[i];
        if constexpr (C > 1)
            m = (left[i] + right[i]) / 2.0f;
        mono[i] = m;
        bands.set (i, m, m);
    }
    context.learn.record (mono, count);
    detector.filterBands (bands);
    HitDetector::Hits hits;
    detector.findHits (mono, bands, hits, context.published);
    gate.delay<C> (channels, count, delayedChannels);

    GatedFrames<C> frames { hits, detector.lowLevelFloor(), &bands, { delayed[0], delayed[1] }, gate.motion(), detector.bandEnvelope() };
    sweep.process (signal, firstIndex, frames);
    gate.keep (frames.gate);
    detector.keep (frames.envelope);

    tone.cleanBodySub (signal, taps);
    bodyParallel.process<C> (signal, taps, bodyAdded);
    tone.attackAir (signal);
    context.freeEq.process (signal);
    power.process<C> (signal, powerAdded);
    punch.process<C> (signal);

    const bool bypass = settings.bypass;
    const float polarity = settings.invert ? -1.0f : 1.0f;
    // Locals: the output writes cannot alias them.
    float outGain = context.outGain;
    const float target = outTarget, smoothing = outSmoothing;

    // A gain that one step leaves as it is stays there for the whole run, which then carries
    // no chain of smoothing steps from sample to sample.
    const bool resting = cdl::smooth (outGain, target, smoothing) == outGain;

    for (int i = 0; i < count; ++i)
    {
        // The rings show what the parallel stages add at the output level of this sample,
        // before the output smoother moves.
        context.scope.write (cdl::Scope::power, scopeStart, i, bypass ? 0.0f : powerAdded[i] * outGain / (float) C);
        context.scope.write (cdl::Scope::bodyParallel, scopeStart, i, bypass ? 0.0f : bodyAdded[i] * outGain / (float) C);

        if (! resting)
            outGain = cdl::smooth (outGain, target, smoothing);

        for (int k = 0; k < C; ++k)
            channels[k][i] = bypass ? delayed[k][i] : polarity * (signal.frames[i][k] * outGain);
    }
    context.outGain = outGain;
}
} // namespace vortane
