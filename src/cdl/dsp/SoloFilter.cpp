/*
 * Filters up to two channels in place through one second-order section that is redesigned on every
 * call, so a change of shape, frequency or Q takes effect at the next block, while the filter
 * state carries over between calls until stop.
 */
#include "cdl/dsp/SoloFilter.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/SectionDesign.h"

#include <algorithm>

namespace cdl
{
void SoloFilter::apply (float* const* channels, int numChannels, int numSamples, Shape shape, double sampleRate, float frequency, float q, QRange qRange) noexcept
{
    const double fc = frequency < 20.0f ? 20.0 : belowNyquist ((double) frequency, sampleRate);
    const double butterworth = section::butterworthQ[0][0];
    switch (shape)
    {
        case highPass:
            section::highPass (sections[0], sampleRate, fc, butterworth);
            break;
        case lowPass:
            section::lowPass (sections[0], sampleRate, fc, butterworth);
            break;
        case bandPass:
            // Q is held within the caller's range: with {0.5, 10}, a q of 20 designs at 10 and a q
            // of 0.1 at 0.5.
            section::bandPass (sections[0], sampleRate, fc, q < (float) qRange.lowest ? qRange.lowest : std::min ((double) q, qRange.highest));
            break;
    }
    sections[1].copyCoefficients (sections[0]);

    if (! active)
        for (auto& s : sections)
            s.clearState();
    active = true;

    // Channels past the second are left unfiltered.
    for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
    {
        float* samples = channels[ch];
        for (int i = 0; i < numSamples; ++i)
            samples[i] = sections[ch].process (samples[i]);
    }
}
} // namespace cdl
