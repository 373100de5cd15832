#include "engine/close/AuditionFilter.h"

#include "cdl/dsp/SectionDesign.h"

#include <algorithm>

namespace vortane
{
void AuditionFilter::apply (const BlockAudio& audio, const AuditionRequest& request, double sampleRate) noexcept
{
    if (request.mode < 0)
    {
        auditionActive = false;
        return;
    }

    const double frequency = request.frequency < 20.0f ? 20.0 : std::min (0.45 * sampleRate, (double) request.frequency);
    if (request.mode == 1)
        cdl::section::highPass (auditionEq[0], sampleRate, frequency, 0.7071);
    else
        cdl::section::bandPass (auditionEq[0], sampleRate, frequency, request.q < 0.7f ? 0.7 : std::min ((double) request.q, 30.0));
    auditionEq[1].copyCoefficients (auditionEq[0]);

    if (! auditionActive)
        for (auto& s : auditionEq)
            s.clearState();
    auditionActive = true;

    for (int k = 0; k < std::min (audio.numChannels, 2); ++k)
    {
        float* samples = audio.channels[k];
        for (int i = 0; i < audio.numSamples; ++i)
            samples[i] = auditionEq[k].process (samples[i]);
    }
}
} // namespace vortane
