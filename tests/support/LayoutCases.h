// The channel layouts a host may offer and whether the plug-in takes each: matching mono or
// stereo only. Shared by the in-process and the hosted checks.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vortane::test
{
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet in, out;
    bool accepted;
};

/** monoAccepted is false for a host that cannot renegotiate the plug-in's default layout. */
inline std::vector<LayoutCase> layoutCases (bool monoAccepted = true)
{
    using Set = juce::AudioChannelSet;
    return {
        { "mono", Set::mono(), Set::mono(), monoAccepted },
        { "stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "no input", Set::disabled(), Set::stereo(), false },
        { "no output", Set::stereo(), Set::disabled(), false },
        { "LCR", Set::createLCR(), Set::createLCR(), false },
        { "quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false },
    };
}

inline juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace vortane::test
