#include "AmbienceChain.h"

#include <algorithm>
#include <cmath>

namespace vortane
{
AmbienceSettings AmbienceSettings::read (const RawParameters& p) noexcept
{
    AmbienceSettings s;
    s.bypass = isSet (p.bypassRaw);
    return s;
}

void AmbienceChain::prepare (double newSampleRate, const AmbienceSettings&)
{
    sampleRate = newSampleRate;
}

void AmbienceChain::process (const BlockAudio& audio, const AmbienceSettings&, ChainContext& context) noexcept
{
    for (int i = 0; i < audio.numSamples; ++i)
    {
        float loudest = 0.0f;
        for (int k = 0; k < audio.numChannels; ++k)
            loudest = std::max (loudest, std::abs (audio.channels[k][i]));
        context.learn.record (loudest);
    }

    context.published.gateGrDb.store (0.0f);
}
} // namespace vortane
