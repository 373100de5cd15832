#include "editor/CutFilterResponse.h"

#include "cdl/dsp/SectionDesign.h"
#include "cdl/dsp/SectionResponse.h"
#include "engine/ambience/AmbienceFilters.h"

namespace vortane
{
namespace
{
    double pairDb (const cdl::Biquad (&sections)[2], double omega) noexcept
    {
        return cdl::sectionResponseDb (sections[0], omega) + cdl::sectionResponseDb (sections[1], omega);
    }
} // namespace

double cutFilterDb (const AmbienceSettings& s, double sampleRate, double frequency)
{
    const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    double db = 0.0;
    cdl::Biquad sections[2];

    if (AmbienceFilters::highPassRuns (s))
    {
        cdl::section::butterworth4HighPass (sections, sampleRate, s.hpf);
        db += pairDb (sections, omega);
    }

    if (AmbienceFilters::lowPassRuns (s))
    {
        cdl::section::butterworth4LowPass (sections, sampleRate, AmbienceFilters::lowPassHz (s.lpf, sampleRate));
        db += pairDb (sections, omega);
    }

    return db;
}

CutFilterSource::CutFilterSource (juce::AudioProcessorValueTreeState& state)
{
    raw.bindAll ([&state] (const char* id)
                 { return state.getRawParameterValue (id); });
}
} // namespace vortane
