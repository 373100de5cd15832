// The plug-in's editor as JUCE's hosting of the built VST3 and LV2 shows it, in a window on an X
// display (a virtual one when there is no screen): its size for each drum type, following the
// type and a restored state while open, opening and closing a hundred times under running audio,
// and the plug-in destroyed together with its open editor.
#include "engine/DrumType.h"
#include "host/HostSupport.h"
#include "host/VirtualDisplay.h"
#include "support/AudioThread.h"
#include "support/MessageLoop.h"

using namespace vortane::test;

namespace
{
struct Size
{
    const char* type;
    float normalisedType;
    int width, height;
};

constexpr float normalised (vortane::drum::Type type)
{
    return (float) type / (float) (vortane::drum::kTypes - 1);
}

// The window at 100 % with the equaliser panel open, as a fresh instance has it.
const Size kSnareSize { "Snare", normalised (vortane::drum::snare), 1404, 607 };
const Size kOverheadSize { "Overhead", normalised (vortane::drum::overhead), 1196, 496 };
const Size kRoomSize { "Room", normalised (vortane::drum::room), 1300, 496 };

class HostedEditor : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (VirtualDisplay::ensure()) << "no X display, and Xvfb did not start";
        plugin = load();
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto instance = loadPlugin (GetParam(), 48000.0, 256);
        EXPECT_NE (instance, nullptr) << "the " << formatName (GetParam()) << " plug-in did not load";
        if (instance != nullptr)
            instance->prepareToPlay (48000.0, 256);
        return instance;
    }

    /** Opens the editor in a window of its own, as a host shows it. */
    std::unique_ptr<juce::AudioProcessorEditor> open()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        return editor;
    }

    void chooseType (juce::AudioPluginInstance& instance, const Size& size)
    {
        setValue (*parameterWithId (GetParam(), instance, "type"), size.normalisedType);
    }

    /** Processes blocks and runs the message loop until the window has the size. */
    bool reaches (const juce::Component& editor, const Size& size)
    {
        return processUntil (*plugin, [&]
                             { return hasSize (editor, size); });
    }

    static bool hasSize (const juce::Component& editor, const Size& size)
    {
        return editor.getWidth() == size.width && editor.getHeight() == size.height;
    }

    static std::string shown (const juce::Component& editor)
    {
        return std::to_string (editor.getWidth()) + " x " + std::to_string (editor.getHeight());
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P (HostedEditor, OpensAtTheSizeOfItsTypeAndFollowsTheTypeWhileOpen)
{
    for (const auto& size : { kSnareSize, kOverheadSize, kRoomSize })
    {
        chooseType (*plugin, size);
        deliverParameterChanges (*plugin);
        const auto editor = open();
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (reaches (*editor, size)) << "opened on " << size.type << " at " << shown (*editor);
    }

    const auto editor = open();
    ASSERT_NE (editor, nullptr);
    for (const auto& size : { kSnareSize, kRoomSize, kOverheadSize, kSnareSize })
    {
        chooseType (*plugin, size);
        EXPECT_TRUE (reaches (*editor, size)) << "set to " << size.type << " while open, shows " << shown (*editor);
    }
}

TEST_P (HostedEditor, FollowsAStateRestoredWhileOpen)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    chooseType (*source, kRoomSize);
    deliverParameterChanges (*source);
    juce::MemoryBlock roomState;
    source->getStateInformation (roomState);

    chooseType (*plugin, kSnareSize);
    deliverParameterChanges (*plugin);
    const auto editor = open();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (reaches (*editor, kSnareSize)) << shown (*editor);

    plugin->setStateInformation (roomState.getData(), (int) roomState.getSize());
    EXPECT_TRUE (reaches (*editor, kRoomSize)) << "after the restore, shows " << shown (*editor);

    // A VST3 host's state can be edited here: states of each type with the panel closed.
    if (GetParam() != Format::vst3)
        return;

    const Size closedSizes[] { { "Snare", kSnareSize.normalisedType, 1404, 357 },
                               { "Overhead", kOverheadSize.normalisedType, 1196, 246 },
                               { "Room", kRoomSize.normalisedType, 1300, 246 } };
    for (const auto& size : closedSizes)
    {
        auto xml = pluginXmlOf (*plugin);
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("eqOpen", 0);
        auto* type = xml->getChildByAttribute ("id", "type");
        ASSERT_NE (type, nullptr);
        type->setAttribute ("value", juce::roundToInt (size.normalisedType * (float) (vortane::drum::kTypes - 1))); // the choice's index

        const auto closedState = hostStateWith (*xml);
        plugin->setStateInformation (closedState.getData(), (int) closedState.getSize());
        EXPECT_TRUE (reaches (*editor, size)) << size.type << " with the panel closed, shows " << shown (*editor);
    }
}

TEST_P (HostedEditor, OpensAndClosesAHundredTimesWhileAudioRuns)
{
    const Size sizes[] { kSnareSize, kOverheadSize, kRoomSize };
    AudioThread audio ([this, seed = 0u, midi = juce::MidiBuffer()]() mutable
                       {
        auto buffer = noise (2, 256, seed++, 0.5f);
        plugin->processBlock (buffer, midi); });

    for (int i = 0; i < 100; ++i)
    {
        const auto& size = sizes[(i / 10) % 3];
        chooseType (*plugin, size); // reaches the plug-in with the audio thread's next block
        const auto editor = open();
        ASSERT_NE (editor, nullptr) << "opening " << i;
        const bool sized = runMessageLoopUntil ([&]
                                                { return hasSize (*editor, size); });
        ASSERT_TRUE (sized) << "opening " << i << " on " << size.type << " shows " << shown (*editor);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // nothing left behind fires
    EXPECT_GT (audio.blocks(), 100);
}

TEST_P (HostedEditor, IsDestroyedTogetherWithItsOpenEditor)
{
    {
        AudioThread audio ([this, buffer = juce::AudioBuffer<float> (2, 256), midi = juce::MidiBuffer()]() mutable
                           {
            buffer.clear();
            plugin->processBlock (buffer, midi); });

        auto editor = open();
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&]
                                          { return hasSize (*editor, kSnareSize); }));

        // A resize is on its way when the host closes everything in one go.
        chooseType (*plugin, kRoomSize);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        audio.pause();
        editor.reset();
        plugin.reset();
    }

    // The editor's and the processor's timers and pending messages went with them.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto editor = open();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (reaches (*editor, kSnareSize)) << shown (*editor);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, testing::Values (Format::vst3, Format::lv2), [] (const auto& info)
                          { return std::string (formatName (info.param)); });
