/*
 * Tests the wrapper that puts an inner plugin editor below a bar with a window-size button and
 * scales it by a stored percentage, along with the helpers that read that percentage. Each fixture
 * test points HOME at a fresh temporary folder, so the stored file starts missing; storeText
 * writes it and wrap then builds a wrapper, which takes the stored scale when built. Clicks on the
 * button cycle 100, 85 and 75 percent, write the choice back, and wrappers built later start at
 * it. scaleFromText and readStoredScale are checked against malformed text and unusual file types,
 * which give 1.0.
 */
#include "cdl/ui/ScaledEditor.h"
#include "cdl/ui/Palette.h"
#include "cdl/ui/WindowSizeFile.h"
#include "support/MessageLoop.h"
#include "support/Render.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vortane::test;

namespace
{
// Opaque red, so rendered pixels of the inner editor can be told apart from the bar's kBg
// background.
const juce::Colour kInnerFill { 0xFFFF0000 };

/** An editor of a given size that fills itself with one colour. */
struct SizedEditor : juce::AudioProcessorEditor
{
    // The size is set in the constructor, so the wrapper already sees it when it takes ownership.
    SizedEditor (juce::AudioProcessor& p, int width, int height) :
        AudioProcessorEditor (p) { setSize (width, height); }
    void paint (juce::Graphics& g) override { g.fillAll (kInnerFill); }
};

/** Each test gets its own HOME, so the window-size file starts missing. */
class ScaledEditorTest : public ::testing::Test
{
protected:
    ScaledEditorTest() { home.createDirectory(); }
    ~ScaledEditorTest() override { home.deleteRecursively(); }

    // Creates the folder first because the fixture's HOME starts empty; a failed ASSERT here
    // returns only from this helper, not from the calling test.
    void storeText (const juce::String& text)
    {
        ASSERT_TRUE (cdl::uiScaleFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (cdl::uiScaleFile().replaceWithText (text));
    }

    /** The wrapper around an inner editor of the given size, and that inner editor. */
    std::pair<std::unique_ptr<cdl::ScaledEditor>, SizedEditor*> wrap (int width, int height)
    {
        auto inner = std::make_unique<SizedEditor> (processor, width, height);
        // A raw pointer is kept before ownership moves to the wrapper, so tests can still resize
        // and locate the inner editor; it is valid only while the wrapper lives.
        auto* raw = inner.get();
        return { std::make_unique<cdl::ScaledEditor> (processor, std::move (inner)), raw };
    }

    // Returns the first TextButton among the direct children, or null if there is none.
    static juce::TextButton* scaleButton (cdl::ScaledEditor& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                return button;
        return nullptr;
    }

    // Declared before homeVariable, so it is initialised first and homeVariable can read its path;
    // getNonexistentChildFile picks a name that does not exist yet.
    const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("home", "");
    // Members are destroyed after the destructor body runs, so the folder is deleted while HOME
    // still points at it, and only then is the old value restored.
    const ScopedEnvironmentVariable homeVariable { "HOME", home.getFullPathName().toRawUTF8() };
    juce::AudioProcessorGraph processor;
};
} // namespace

TEST_F (ScaledEditorTest, SizeAndButtonFollowTheStoredScale)
{
    // Widths scale the inner width: 1404 × 0.85 = 1193.4 → 1193. Heights fit the inner height
    // scaled plus an unscaled 26 px bar: 331 × 0.75 = 248.25 → 248, + 26 = 274. The button sits 50
    // px in from the right edge: 1404 − 50 = 1354.
    const struct
    {
        const char* stored; // null: no file
        juce::Rectangle<int> size;
        int buttonX;
        const char* buttonText;
    } cases[] {
        { nullptr, { 1404, 357 }, 1354, "100%" },
        { "85", { 1193, 307 }, 1143, "85%" },
        { "75", { 1053, 274 }, 1003, "75%" },
    };

    for (const auto& c : cases)
    {
        // The file is never removed between cases, so each stored text overwrites the last, and
        // the first case runs before any file exists.
        if (c.stored != nullptr)
            storeText (c.stored);
        // Built after storing, because the wrapper takes the stored scale when it is constructed.
        auto [editor, inner] = wrap (1404, 331);
        const auto name = juce::String (c.buttonText);

        EXPECT_EQ (editor->getLocalBounds(), c.size) << name;
        auto* button = scaleButton (*editor);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (c.buttonX, 4, 44, 18)) << name;
        EXPECT_EQ (button->getButtonText(), name);
        EXPECT_EQ (button->getTooltip(), "Window size");
        EXPECT_GT (editor->getIndexOfChildComponent (button), editor->getIndexOfChildComponent (inner)) << name << ": the button stays in front";

        // The inner editor fills everything under the bar.
        const auto image = render (*editor);
        // dropLastCharacters (1) strips the % sign from the image name.
        saveForViewing (image, "scaled-editor-" + name.dropLastCharacters (1));
        EXPECT_LE (colourDistance (image.getPixelAt (10, 10), cdl::kBg), 0) << name;
        EXPECT_LE (colourDistance (image.getPixelAt (c.size.getWidth() - 2, c.size.getHeight() - 2), kInnerFill), 0) << name;
        // y 27 lies just below the 26 px bar.
        EXPECT_LE (colourDistance (image.getPixelAt (2, 27), kInnerFill), 0) << name;
        EXPECT_GT (colourDistance (image.getPixelAt (10, 25), cdl::kBg), 0) << name << ": the bar's lower edge";
    }
}

TEST_F (ScaledEditorTest, FollowsTheInnerEditorWhenItResizes)
{
    // 581 × 0.85 = 493.85 → 494, + 26 = 520; at 100 % it is 470 + 26 = 496.
    const struct
    {
        const char* stored;
        int innerHeight;
        juce::Rectangle<int> size;
    } cases[] {
        { "85", 581, { 1193, 520 } },
        { "75", 470, { 1053, 378 } }, // 352.5 rounds to the even 352
        { "100", 470, { 1404, 496 } },
    };

    for (const auto& c : cases)
    {
        storeText (c.stored);
        auto [editor, inner] = wrap (1404, 331);
        inner->setSize (1404, c.innerHeight);
        EXPECT_EQ (editor->getLocalBounds(), c.size) << c.stored;
        // Resizing must not move the inner editor away from (0, 0).
        EXPECT_EQ (inner->getPosition(), juce::Point<int>()) << c.stored;
    }
}

TEST_F (ScaledEditorTest, ButtonCyclesAndStoresTheScale)
{
    auto [editor, inner] = wrap (1404, 331);
    auto* button = scaleButton (*editor);
    ASSERT_NE (button, nullptr);

    // Starting with no file at 100 %, each click moves to the next scale, 85 then 75, and then
    // back to 100, which is written out as "100".
    const struct
    {
        const char* text;
        const char* stored;
        int width;
    } steps[] { { "85%", "85", 1193 }, { "75%", "75", 1053 }, { "100%", "100", 1404 } };

    for (const auto& step : steps)
    {
        button->triggerClick();
        // JUCE's triggerClick delivers the click asynchronously, so the message loop is run until
        // the text changes before the file and the width are checked.
        EXPECT_TRUE (runMessageLoopUntil ([&]
                                          { return button->getButtonText() == step.text; }))
            << step.text;
        EXPECT_EQ (cdl::uiScaleFile().loadFileAsString(), step.stored);
        EXPECT_EQ (editor->getWidth(), step.width) << step.text;

        // A window opened now starts at the stored scale.
        auto [next, nextInner] = wrap (1404, 331);
        EXPECT_EQ (next->getWidth(), step.width) << step.text;
    }
}

TEST_F (ScaledEditorTest, OffersTooltipsForTheWindowsControls)
{
    // Only direct children are searched; JUCE shows a component's tooltip, here "Window size",
    // only when a TooltipWindow exists.
    auto [editor, inner] = wrap (400, 300);
    bool hasTooltipWindow = false;
    for (auto* child : editor->getChildren())
        hasTooltipWindow = hasTooltipWindow || dynamic_cast<juce::TooltipWindow*> (child) != nullptr;
    EXPECT_TRUE (hasTooltipWindow);
}

TEST (WindowSizeText, ReadsOnlyItsOwnPercentages)
{
    const struct
    {
        // Only 85, 75 and 100 are accepted. Surrounding whitespace, a trailing %, a leading + and
        // any number of leading zeros are allowed, while 90, negatives, words, inner spaces and
        // extra digits such as "1085" give 1.0.
        const char* text;
        float scale;
    } cases[] {
        { "85", 0.85f },
        { " 85\n", 0.85f },
        { "85%", 0.85f },
        { "75", 0.75f },
        { "+75", 0.75f },
        { "085", 0.85f },
        { "100", 1.0f },
        { "90", 1.0f },
        { "-85", 1.0f },
        { "eighty-five", 1.0f },
        { "", 1.0f },
        { "8 5", 1.0f },
        { "0085", 0.85f },
        { "00000000000075", 0.75f },
        { "1085", 1.0f },
        { "85000000000000000000000000000000000000", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (cdl::scaleFromText (c.text), c.scale) << '"' << c.text << '"';
}

TEST_F (ScaledEditorTest, WindowSizeFileIsReadOnlyWhenSmallAndRegular)
{
    const auto file = cdl::uiScaleFile();
    // The path is under HOME, so the fixture's temporary HOME keeps the test away from the real
    // file.
    EXPECT_EQ (cdl::uiScaleFile(), home.getChildFile (".config/Application Support/Cendral/window-size.txt"));
    EXPECT_EQ (cdl::readStoredScale(), 1.0f) << "missing";

    storeText ("85");
    EXPECT_EQ (cdl::readStoredScale(), 0.85f);

    // A leading byte-order mark is dropped, as the framework's own text loading drops it.
    const struct
    {
        std::string bytes;
        float scale;
    } marked[] { { "\xef\xbb\xbf" "85", 0.85f }, { "\xef\xbb\xbf 75\n", 0.75f } };
    for (const auto& m : marked)
    {
        ASSERT_TRUE (file.replaceWithData (m.bytes.data(), m.bytes.size()));
        EXPECT_EQ (cdl::readStoredScale(), m.scale) << "after a byte-order mark";
    }

    // 2 + 2^20 = 1,048,578 characters, which must give 1.0 without being parsed.
    storeText ("85" + juce::String::repeatedString (" ", 1 << 20));
    EXPECT_EQ (cdl::readStoredScale(), 1.0f) << "a huge file is not read";

    ASSERT_TRUE (file.deleteFile());
    // A folder at the file's path must give 1.0, not an error.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_EQ (cdl::readStoredScale(), 1.0f) << "a folder";
    ASSERT_TRUE (file.deleteRecursively());

    // Not UTF-8: a cut character at the end would make the decoder read past the bytes.
    for (const std::string& bytes : { std::string ("85\xf0"), "85" + std::string (13, ' ') + "\xe4", std::string ("85\xff") })
    {
        // The byte counts are 3, 16 and 3; each must give 1.0.
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_EQ (cdl::readStoredScale(), 1.0f) << "not UTF-8, " << bytes.size() << " bytes";
    }
    ASSERT_TRUE (file.deleteFile());

    // A FIFO with no writer would block an ordinary open and read for ever.
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (cdl::readStoredScale(), 1.0f) << "a FIFO";
}
