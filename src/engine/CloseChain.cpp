#include "CloseChain.h"

#include "../cdl/dsp/DspMath.h"

namespace vortane
{
CloseSettings CloseSettings::read (const RawParameters& p) noexcept
{
    CloseSettings s;
    s.gateOn = ! isSet (p.gatebypRaw);
    s.bypass = isSet (p.bypassRaw);
    return s;
}

void CloseChain::prepare (double newSampleRate, const CloseSettings&)
{
    sampleRate = newSampleRate;
    lookaheadSamples = cdl::roundHalfEven (0.032 * sampleRate);
    for (auto& line : gateDelay)
        line.assign ((size_t) lookaheadSamples, 0.0f);
    gateDelayIndex = 0;
}

void CloseChain::process (const BlockAudio& audio, const CloseSettings& settings, ChainContext& context) noexcept
{
    const int start = context.scope.blockStart();

    for (int i = 0; i < audio.numSamples; ++i)
    {
        float mono = 0.0f;
        for (int k = 0; k < audio.numChannels; ++k)
            mono += audio.channels[k][i];
        context.learn.record (mono / (float) audio.numChannels);

        for (int k = 0; k < audio.numChannels; ++k)
        {
            const float x = audio.channels[k][i];
            float delayed = x;
            if (lookaheadSamples > 0)
            {
                auto& slot = gateDelay[k][(size_t) gateDelayIndex];
                if (settings.gateOn)
                    delayed = slot;
                slot = x;
            }
            audio.channels[k][i] = delayed;
        }

        if (lookaheadSamples > 0 && ++gateDelayIndex == lookaheadSamples)
            gateDelayIndex = 0;

        context.scope.write (cdl::Scope::power, start, i, 0.0f);
        context.scope.write (cdl::Scope::bodyParallel, start, i, 0.0f);
    }

    context.published.gateGrDb.store (0.0f);
}
} // namespace vortane
