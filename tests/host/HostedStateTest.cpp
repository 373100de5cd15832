// The saved state as a VST3 host keeps it: the plug-in's own blob travels inside the host's
// component state, so old states and flags can be handed to the built plug-in as a host would.
#include "host/HostSupport.h"
#include "support/MessageLoop.h"

using namespace vortane::test;

namespace
{
// Each test gets a fresh VST3 instance from the member initialiser. SetUp asserts that it loaded
// before preparing it at 48 kHz with 512-sample blocks.
class HostedState : public testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> plugin = loadPlugin (Format::vst3);

    void SetUp() override
    {
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
    }

    // Looks a parameter up by its place in creation order, which is the order VST3 keeps.
    juce::String text (const char* id) { return plugin->getParameters()[parameterIndex (id)]->getCurrentValueAsText(); }

    // Wraps the XML as a host's component state, then processes two blocks so that the restored
    // values can be read.
    void load (const juce::XmlElement& pluginXml)
    {
        const auto state = hostStateWith (pluginXml);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        deliverParameterChanges (*plugin);
    }

    // Sets the value as one gesture, then processes blocks so that the plug-in sees the change.
    void choose (const char* id, float normalised)
    {
        setValue (*plugin->getParameters()[parameterIndex (id)], normalised);
        deliverParameterChanges (*plugin);
    }

    /** The plug-in writes a drum type's preset on its own timer, a tick after the type changed. */
    bool shows (const char* id, const juce::String& value)
    {
        return runMessageLoopUntil ([&]
                                    { return text (id) == value; });
    }
};
} // namespace

// A fresh instance saves gateCal 1, eqOpen 1 and learned 0. Two of these are flipped and loaded,
// and a second save must carry both flips while gateCal keeps its 1.
TEST_F (HostedState, FlagsSurviveTheHost)
{
    auto xml = pluginXmlOf (*plugin);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("gateCal"), 1);
    EXPECT_EQ (xml->getIntAttribute ("eqOpen"), 1);
    EXPECT_EQ (xml->getIntAttribute ("learned"), 0);

    xml->setAttribute ("eqOpen", 0);
    xml->setAttribute ("learned", 1);
    load (*xml);

    const auto saved = pluginXmlOf (*plugin);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("eqOpen"), 0);
    EXPECT_EQ (saved->getIntAttribute ("learned"), 1);
    EXPECT_EQ (saved->getIntAttribute ("gateCal"), 1);
}

// Builds a state with the plug-in's root element and only three PARAM entries, and no flag
// attributes.
TEST_F (HostedState, OldStatesAreBroughtUpToDate)
{
    juce::XmlElement old ("CDLVortane");
    for (const auto& [id, value] : { std::pair { "gate", "30" }, std::pair { "learn", "1" }, std::pair { "strong", "-18" } })
    {
        auto* param = old.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    load (old);

    // Stored values are read in their current meaning: gate 30 comes back as 38.0, and cmakeauto,
    // absent from the state, reads Manual.
    EXPECT_EQ (text ("gate"), "38.0");
    EXPECT_EQ (text ("cmakeauto"), "Manual");
    EXPECT_EQ (text ("learn"), "Learn");
    EXPECT_EQ (text ("note"), "180.0") << "missing entries take their defaults";

    const auto saved = pluginXmlOf (*plugin);
    ASSERT_NE (saved, nullptr);
    // Flags missing from an old state take the same values a fresh instance saves.
    EXPECT_EQ (saved->getIntAttribute ("eqOpen"), 1);
    EXPECT_EQ (saved->getIntAttribute ("learned"), 0);
}

TEST_F (HostedState, ChoosingADrumTypeWritesItsPresetButLoadingAStateDoesNot)
{
    // The second test reads punchl as the last value the preset writes. Once punchl shows, subf
    // and bodyw can be read at once.
    choose ("type", 0.5f); // Tom
    ASSERT_TRUE (shows ("punchl", "Long")) << "the last of Tom's own values, so the others are written";
    EXPECT_EQ (text ("subf"), "45.0");
    EXPECT_EQ (text ("bodyw"), "2.50");

    choose ("type", 0.0f); // Kick
    ASSERT_TRUE (shows ("punchl", "Short"));
    // The saved XML is edited to type index 4, which reads back as Room, with crel 0.5 and note
    // 120.
    auto room = pluginXmlOf (*plugin);
    ASSERT_NE (room, nullptr);
    for (auto* param : room->getChildIterator())
    {
        if (param->getStringAttribute ("id") == "type")
            param->setAttribute ("value", 4);
        if (param->getStringAttribute ("id") == "crel")
            param->setAttribute ("value", 0.5);
        if (param->getStringAttribute ("id") == "note")
            param->setAttribute ("value", 120);
    }
    // A loaded state must not count as a choice: note keeps the 120 that was loaded instead of a
    // preset's value.
    load (*room);
    EXPECT_EQ (text ("type"), "Room");
    EXPECT_EQ (text ("note"), "120.0");

    // Kick again: a plug-in that took the loaded Room for a choice either wrote the Room preset
    // at a tick since, or still holds Kick as its last type and now writes nothing.
    choose ("type", 0.0f);
    ASSERT_TRUE (shows ("note", "80.0")) << "Kick's preset after the load";
    EXPECT_EQ (text ("crel"), "0.50") << "the Room preset would have written 0.08";
}

// The blobs are an empty one, eight zeroed bytes, twenty random ones of up to 3999 bytes, and a
// real state cut to half its size. After each one, note must still read the same and the output
// must stay finite.
TEST_F (HostedState, BlobsThatAreNotAStateChangeNothing)
{
    choose ("note", 0.7f);
    const auto before = text ("note");

    juce::Random random (5);
    std::vector<juce::MemoryBlock> blobs { {}, juce::MemoryBlock (8, true) };
    for (int i = 0; i < 20; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt (4000));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blobs.push_back (noise);
    }
    juce::MemoryBlock truncated;
    plugin->getStateInformation (truncated);
    truncated.setSize (truncated.getSize() / 2);
    blobs.push_back (truncated);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (const auto& blob : blobs)
    {
        plugin->setStateInformation (blob.getData(), (int) blob.getSize());
        buffer.clear();
        // A single 0.5 impulse at sample 10 gives processing something to act on. Only channel 0
        // is checked.
        buffer.setSample (0, 10, 0.5f);
        plugin->processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
        EXPECT_EQ (text ("note"), before);
    }
}
