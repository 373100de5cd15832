/*
 * Checks the built LV2 bundle from outside the plug-in: runs the lv2info tool on the folder that
 * holds the bundle and searches its text report for the plug-in's URI, name, latency port and four
 * audio port symbols. A second test counts the parameter declarations in the bundle's dsp.ttl.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Returns an empty string when lv2info cannot start or exits non-zero, so the first assertion
// fails and prints nothing misleading.
juce::String runLv2Info()
{
    const auto bundleFolder = juce::File (VORTANE_LV2_BUNDLE).getParentDirectory().getFullPathName();
    juce::ChildProcess process;
    // Running through env sets LV2_PATH to the bundle's parent folder for the child only, which is
    // where lv2info looks for the URI.
    const juce::StringArray command { "/usr/bin/env", "LV2_PATH=" + bundleFolder, "lv2info", VORTANE_LV2_URI };
    if (! process.start (command))
        return {};
    auto output = process.readAllProcessOutput();
    return process.getExitCode() == 0 ? output : juce::String();
}
} // namespace

TEST (Lv2Bundle, Lv2InfoFindsThePluginWithStereoAudioAndALatencyPort)
{
    const auto info = runLv2Info();
    ASSERT_TRUE (info.contains (VORTANE_LV2_URI)) << info;
    EXPECT_TRUE (info.contains ("Name:              CDL Vortane")) << info;
    EXPECT_TRUE (info.contains ("Has latency:       yes")) << info;

    for (const auto* symbol : { "audio_in_1", "audio_in_2", "audio_out_1", "audio_out_2" })
        EXPECT_TRUE (info.contains (juce::String ("Symbol:      ") + symbol)) << symbol;
}

TEST (Lv2Bundle, DescribesEveryParameter)
{
    const auto dsp = juce::File (VORTANE_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (dsp.isNotEmpty());

    int parameters = 0;
    // Each search starts one past the last match, so every occurrence is counted once; indexOf
    // returns -1 after the last one, which ends the loop.
    for (int at = dsp.indexOf ("a lv2:Parameter"); at >= 0; at = dsp.indexOf (at + 1, "a lv2:Parameter"))
        ++parameters;
    EXPECT_EQ (parameters, 107);
}
