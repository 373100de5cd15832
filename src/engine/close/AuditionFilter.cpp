/*
 * Applies the graph's stage solo to a block: a negative mode stops the solo filter, and any other
 * mode filters all channels in place with the requested shape, frequency and Q.
 */
#include "engine/close/AuditionFilter.h"

namespace vortane
{
void AuditionFilter::apply (const BlockAudio& audio, const AuditionRequest& request, double sampleRate) noexcept
{
    if (request.mode < 0)
    {
        filter.stop();
        return;
    }

    const auto shape = request.mode == 1 ? cdl::SoloFilter::highPass : cdl::SoloFilter::bandPass;
    filter.apply (audio.channels, audio.numChannels, audio.numSamples, shape, sampleRate, request.frequency, request.q, { 0.7, 30.0 });
}
} // namespace vortane
