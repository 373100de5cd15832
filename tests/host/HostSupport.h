// Loads the built plug-in through JUCE's own VST3 and LV2 hosting and drives it as a host would.
#pragma once

#include "engine/ParameterTable.h"
#include "support/LayoutCases.h"
#include "support/Signals.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <random>

namespace vortane::test
{
enum class Format
{
    vst3,
    lv2
};

inline const char* formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, double sampleRate = 48000.0, int blockSize = 512)
{
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::vst3)
    {
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        pluginFormat->findAllTypesForFile (found, VORTANE_VST3_BUNDLE);
    }
    else
    {
        // Only the built bundle: a second bundle with the same URI (an installed copy) would be
        // merged with it, and the processor and the UI could then come from different copies.
        // The test main's fresh HOME keeps ~/.lv2 out of the host's default folders.
        const auto bundleFolder = juce::File (VORTANE_LV2_BUNDLE).getParentDirectory().getFullPathName();
        setenv ("LV2_PATH", bundleFolder.toRawUTF8(), 1);
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (bundleFolder), false, false);
        pluginFormat->findAllTypesForFile (found, VORTANE_LV2_URI);
    }

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = pluginFormat->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** Position of a parameter in the plug-in's own creation order (the order VST3 keeps). */
inline int parameterIndex (const juce::String& id)
{
    const auto& specs = vortane::parameterSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
        if (id == specs[i].id)
            return (int) i;
    return -1;
}

/** VST3 keeps the creation order; LV2 names each parameter by a URI ending in its ID. */
inline juce::AudioProcessorParameter* parameterWithId (Format format, juce::AudioPluginInstance& plugin, const juce::String& id)
{
    if (format == Format::vst3)
        return plugin.getParameters()[parameterIndex (id)];

    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID().fromLastOccurrenceOf (":", false, false) == id)
                return parameter;
    return nullptr;
}

/** Sets a hosted parameter as one complete user gesture. */
inline void setValue (juce::AudioProcessorParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

/** Parameter changes reach a hosted plug-in with the next processed block; what the plug-in
    reports back (latency) reaches the host after its message thread has run and, for LV2,
    with the block after that. */
inline void deliverParameterChanges (juce::AudioProcessor& plugin)
{
    juce::AudioBuffer<float> silence (plugin.getTotalNumInputChannels(), 64);
    juce::MidiBuffer midi;
    for (int round = 0; round < 2; ++round)
    {
        silence.clear();
        plugin.processBlock (silence, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
}

/** Processes silent blocks and runs the message loop between them until the condition holds
    (or five seconds have passed), for what the plug-in reports back asynchronously. */
inline bool processUntil (juce::AudioProcessor& plugin, const std::function<bool()>& condition)
{
    juce::AudioBuffer<float> silence (plugin.getTotalNumInputChannels(), 64);
    juce::MidiBuffer midi;
    for (int round = 0; round < 500; ++round)
    {
        silence.clear();
        plugin.processBlock (silence, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        if (condition())
            return true;
    }
    return false;
}

/** A VST3 host's state holding a plug-in blob as the component state (as a host restores it). */
inline juce::MemoryBlock hostStateWith (const juce::XmlElement& pluginXml)
{
    juce::MemoryBlock pluginBlob;
    juce::AudioProcessor::copyXmlToBinary (pluginXml, pluginBlob);

    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginBlob.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    return hostState;
}

/** The plug-in's own XML inside a VST3 host's saved state. */
inline std::unique_ptr<juce::XmlElement> pluginXmlOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto state = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (state == nullptr || state->getChildByName ("IComponent") == nullptr)
        return nullptr;

    juce::MemoryBlock pluginBlob;
    pluginBlob.fromBase64Encoding (state->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (pluginBlob.getData(), (int) pluginBlob.getSize());
}

} // namespace vortane::test
