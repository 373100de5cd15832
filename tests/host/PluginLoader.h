// Loads the built plug-in through JUCE's own VST3 and LV2 hosting, as a host would.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace vortane::test
{
enum class Format
{
    vst3,
    lv2
};

// Any value other than vst3 gives "LV2".
inline const char* formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

// Instantiates the first description found, or returns nullptr when none is found. A non-empty
// error fails the calling test but still returns whatever instance was made, which may be null.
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
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
        // An LV2 plug-in is named by URI rather than by file, so the bundle's parent folder is
        // searched first. The URI passed below is then resolved among the plug-ins this search
        // found.
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (juce::File (VORTANE_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
        pluginFormat->findAllTypesForFile (found, VORTANE_LV2_URI);
    }

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = pluginFormat->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// Compares names truncated to 100 characters and returns the first parameter that matches, or
// nullptr when none does.
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}
} // namespace vortane::test
