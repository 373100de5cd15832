// The plug-in's parameters, each listed once: IDs, names, ranges, defaults, labels, choices and
// the raw pointer the engine reads each through, in the order in which hosts list them.
#pragma once

#include "engine/RawParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>

namespace vortane
{
struct ParameterSpec
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    float defaultValue; // real value, or the default choice index
    const char* label;
    std::array<const char*, 6> choices {};            // empty for a float parameter
    RawParameters::Raw RawParameters::*raw = nullptr; // the engine's pointer to the raw value, if it reads one

    bool isChoice() const noexcept { return choices[0] != nullptr; }

    /** How many choices the parameter offers; 0 for a float parameter. */
    int choiceCount() const noexcept
    {
        return (int) std::count_if (choices.begin(), choices.end(), [] (const char* c)
                                    { return c != nullptr; });
    }

    ParameterSpec reading (RawParameters::Raw RawParameters::*member) const noexcept
    {
        auto spec = *this;
        spec.raw = member;
        return spec;
    }
};

/** Every parameter in creation order; the free-equaliser bands and stage switches are
    expanded from their own rows. */
const std::vector<ParameterSpec>& parameterSpecs();

/** The layout the processor's parameter tree is built from. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A stage switch's display name: the ID without its "byp", in upper case, then " On". */
juce::String stageSwitchName (const juce::String& id);
} // namespace vortane
