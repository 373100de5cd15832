#include "engine/ParameterTable.h"
#include "host/HostSupport.h"

#include <random>

using namespace vortane::test;

namespace
{
class HostedPlugin : public testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0)
    {
        auto plugin = loadPlugin (GetParam(), sampleRate);
        EXPECT_NE (plugin, nullptr) << "the " << formatName (GetParam()) << " plug-in did not load";
        return plugin;
    }

    /** A random normalised value that lies on the parameter's own grid, so that a host that
        shows the value it sent and one that shows the plug-in's snapped value agree. */
    static float randomLegalValue (const vortane::ParameterSpec& spec, float unit)
    {
        int numChoices = 0;
        while (numChoices < (int) spec.choices.size() && spec.choices[(size_t) numChoices] != nullptr)
            ++numChoices;

        const auto range = spec.isChoice() ? juce::NormalisableRange<float> (0.0f, (float) numChoices - 1.0f, 1.0f)
                                           : juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew);
        return range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (unit)));
    }

    juce::AudioProcessorParameter* parameterWithId (juce::AudioPluginInstance& plugin, const juce::String& id) const
    {
        return vortane::test::parameterWithId (GetParam(), plugin, id);
    }
};
} // namespace

TEST_P (HostedPlugin, ShowsItsNameAndEveryParameterInOrder)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "CDL Vortane");

    // The wrappers append their own host bypass parameter after the plug-in's own.
    const auto& specs = vortane::parameterSpecs();
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ ((size_t) parameters.size(), specs.size() + 1);

    if (GetParam() == Format::lv2)
    {
        // LV2 parameters are unordered properties without unit labels: compare the names only.
        juce::StringArray expected, seen;
        for (const auto& spec : specs)
            expected.add (spec.name);
        expected.add ("Bypass");
        for (auto* parameter : parameters)
            seen.add (parameter->getName (100));
        expected.sort (false);
        seen.sort (false);
        EXPECT_EQ (seen, expected);
    }
    else
    {
        EXPECT_EQ (parameters.getLast()->getName (100), "Bypass");
        for (size_t i = 0; i < specs.size(); ++i)
        {
            EXPECT_EQ (parameters[(int) i]->getName (100), juce::String (specs[i].name)) << "position " << i + 1;
            EXPECT_EQ (parameters[(int) i]->getLabel(), juce::String (specs[i].label)) << specs[i].id;
        }
    }

    // LV2 has no text conversion of the plug-in's own: its host formats values itself.
    if (GetParam() == Format::lv2)
        return;

    struct Case
    {
        const char* id;
        const char* text;
    };
    for (const auto& c : { Case { "note", "180.0" }, Case { "bend", "1.030" }, Case { "crel", "0.15" }, Case { "type", "Snare" }, Case { "gatebyp", "Off" }, Case { "rratio", "10:1" } })
        EXPECT_EQ (parameterWithId (*plugin, c.id)->getCurrentValueAsText(), c.text) << c.id;
}

TEST_P (HostedPlugin, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // LV2 fixes its ports in the bundle, so an LV2 host sees the default stereo layout only.
    // A host never removes a main bus through the wrappers (it deactivates it), so those
    // cases are the in-process test's alone.
    for (const auto& c : layoutCases (GetParam() != Format::lv2))
        if (! c.in.isDisabled() && ! c.out.isDisabled())
            EXPECT_EQ (plugin->checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted) << c.name;
}

TEST_P (HostedPlugin, ReportsTheLookAheadAsLatencyWhileTheGateIsOn)
{
    struct Case
    {
        double sampleRate;
        int lookahead;
    };
    for (const auto& c : { Case { 44100.0, 1411 }, Case { 48000.0, 1536 }, Case { 96000.0, 3072 } })
    {
        for (const bool gateOn : { false, true })
        {
            auto plugin = load (c.sampleRate);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (c.sampleRate, 512);
            setValue (*parameterWithId (*plugin, "gatebyp"), gateOn ? 0.0f : 1.0f);
            const int expected = gateOn ? c.lookahead : 0;
            processUntil (*plugin, [&]
                          { return plugin->getLatencySamples() == expected; });
            EXPECT_EQ (plugin->getLatencySamples(), expected) << c.sampleRate << (gateOn ? " gate on" : " gate off");
            plugin->releaseResources();
        }
    }
}

TEST_P (HostedPlugin, DefaultsPassAudioThroughUnchanged)
{
    for (const auto channels : { 1, 2 })
    {
        if (channels == 1 && GetParam() == Format::lv2)
            continue;

        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        ASSERT_TRUE (plugin->setBusesLayout (layoutOf (set, set)));
        plugin->prepareToPlay (48000.0, 512);

        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            auto buffer = noise (channels, 512, (unsigned) block, 0.5f);
            const juce::AudioBuffer<float> input (buffer);
            plugin->processBlock (buffer, midi);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << channels << " channels, block " << block;
        }
        plugin->releaseResources();
    }
}

TEST_P (HostedPlugin, StateSurvivesARoundTripIntoANewInstance)
{
    auto source = load();
    ASSERT_NE (source, nullptr);

    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (const auto& spec : vortane::parameterSpecs())
        if (juce::String (spec.id) != "learn")
            setValue (*parameterWithId (*source, spec.id), randomLegalValue (spec, unit (random)));
    source->prepareToPlay (48000.0, 512);
    deliverParameterChanges (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto target = load();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());
    target->prepareToPlay (48000.0, 512);
    deliverParameterChanges (*target);

    // The LV2 host maps values linearly between the bounds and shows the value it sent; the
    // plug-in snaps it to its interval. Both must agree within that interval.
    for (const auto& spec : vortane::parameterSpecs())
    {
        const auto loaded = parameterWithId (*target, spec.id)->getCurrentValueAsText();
        const auto saved = parameterWithId (*source, spec.id)->getCurrentValueAsText();
        if (GetParam() == Format::vst3 || spec.isChoice())
            EXPECT_EQ (loaded, saved) << spec.id;
        else
            EXPECT_NEAR (loaded.getDoubleValue(), saved.getDoubleValue(), spec.interval) << spec.id;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, testing::Values (Format::vst3, Format::lv2), [] (const auto& info)
                          { return std::string (formatName (info.param)); });
