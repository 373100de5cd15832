// Turns a loaded state's XML into the tree that replaces the parameter tree's state.
// Called by setStateInformation on the host's thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vortane
{
struct LoadedState
{
    juce::ValueTree tree;
    bool hasMakeupModeEntry = false; // "cmakeauto" had a usable entry of its own
};

/** The tree made from the XML with exactly one "PARAM" entry per parameter, holding the value
    that the parameter takes: the entry's value clamped and snapped by the parameter's range,
    or the parameter's default when the XML has no entry whose value is a finite number. So
    one replaceState sets every parameter, and a used instance loads what a new one does. Of
    several usable entries for one parameter the last counts (as in the framework's own
    load). Other children that name a parameter in their "id" are dropped: the parameter tree
    would tie the parameter to them. The root's properties, the entries of unknown IDs and
    other children are kept, so that the next save writes them again; of an attribute repeated
    within one element only the first copy is kept, the one that every reader sees. */
LoadedState makeLoadedState (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& apvts);
} // namespace vortane
