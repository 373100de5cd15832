/*
 * Works out the ambience cut filters' response by designing each one as two biquad sections, the
 * same 4th-order Butterworth the chain uses, and adding their dB. It also binds a raw-parameter
 * reader to the state so the editor can read the current settings.
 */
#include "editor/CutFilterResponse.h"

#include "cdl/dsp/SectionDesign.h"
#include "cdl/ui/graph/SectionResponse.h"
#include "engine/ambience/AmbienceFilters.h"

namespace vortane
{
double cutFilterDb (const AmbienceSettings& s, double sampleRate, double frequency)
{
    double db = 0.0;
    cdl::Biquad sections[2];

    // A filter adds its dB only when the chain would run it. Both designs reuse the same two
    // sections.
    if (AmbienceFilters::highPassRuns (s))
    {
        cdl::section::butterworth4HighPass (sections, sampleRate, s.hpf);
        db += cdl::sectionsDb (sections, 2, frequency, sampleRate);
    }

    if (AmbienceFilters::lowPassRuns (s))
    {
        cdl::section::butterworth4LowPass (sections, sampleRate, AmbienceFilters::lowPassHz (s.lpf, sampleRate));
        db += cdl::sectionsDb (sections, 2, frequency, sampleRate);
    }

    return db;
}

CutFilterSource::CutFilterSource (juce::AudioProcessorValueTreeState& state)
{
    // The lambda captures the state by reference, so the state must outlive this source.
    raw.bind ([&state] (const char* id)
              { return state.getRawParameterValue (id); });
}
} // namespace vortane
