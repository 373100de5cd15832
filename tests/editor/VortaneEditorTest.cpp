// The plug-in's editor as the host gets it: sizes of every page with the equaliser panel open and
// closed at each scale, the page following the drum type, the EQ and PHASE buttons and the
// cut-filter curve and the free bands drawn by the free-equaliser graph.
#include "cdl/ui/Palette.h"
#include "cdl/ui/ScaledEditor.h"
#include "cdl/ui/WindowSizeFile.h"
#include "editor/EditorAssembly.h"
#include "editor/EditorColours.h"
#include "engine/DrumType.h"
#include "support/Click.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using vortane::test::ProcessorFixture;
using vortane::test::runMessageLoopUntil;
using vortane::test::runMessageLoopUntilDispatched;

// The EQ button's two texts, built from UTF-8 bytes; the open text shows while the panel is open,
// the closed text while it is closed.
const juce::String kEqOpenText = juce::String::fromUTF8 ("EQ \xe2\x96\xb4");
const juce::String kEqClosedText = juce::String::fromUTF8 ("EQ \xe2\x96\xbe");

// Drum type values as floats, because set() takes float values.
constexpr float kSnare = vortane::drum::snare, kTom = vortane::drum::tom;
constexpr float kOverhead = vortane::drum::overhead, kRoom = vortane::drum::room;

struct EditorFixture : ProcessorFixture
{
    // Deletes the stored scale, so a scale written by one test does not size the editors of the
    // next.
    void TearDown() override { cdl::uiScaleFile().deleteFile(); }

    static void storeScale (const char* percent)
    {
        // The parent directory is created first, so the write does not fail on a fresh machine.
        cdl::uiScaleFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (cdl::uiScaleFile().replaceWithText (percent));
    }

    /** What the host gets: the wrapper around the assembled editor. */
    std::unique_ptr<juce::AudioProcessorEditor> hostEditor()
    {
        // createEditor hands back a raw pointer; the unique_ptr takes ownership and deletes the
        // editor when the caller's scope ends.
        return std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor());
    }

    /** A click as the user makes it. */
    static void click (juce::Button& button)
    {
        // EXPECT, so an unhandled click is reported and the test goes on.
        EXPECT_TRUE (vortane::test::clickAndWait (button)) << "the click was handled";
    }
};

// Widths are the page width times the scale, rounded: 1404 × 0.85 = 1193.4 gives 1193, and 1196 ×
// 0.85 = 1016.6 gives 1017. At 100 % the host is 26 pixels taller than the assembled editor (607
// against 581 and 357 against 331, as the tests below show).
TEST_F (EditorFixture, HostGetsEveryPageAtEveryScaleWithThePanelOpenOrClosed)
{
    struct Case
    {
        float type;
        bool open;
        const char* percent;
        int width, height;
    };
    const Case cases[] {
        { kSnare, true, "100", 1404, 607 },
        { kSnare, false, "100", 1404, 357 },
        { kSnare, true, "85", 1193, 520 },
        { kSnare, false, "85", 1193, 307 },
        { kSnare, true, "75", 1053, 462 },
        { kSnare, false, "75", 1053, 274 },
        { kOverhead, true, "100", 1196, 496 },
        { kOverhead, false, "100", 1196, 246 },
        { kOverhead, true, "85", 1017, 426 },
        { kOverhead, false, "85", 1017, 213 },
        { kOverhead, true, "75", 897, 378 },
        { kOverhead, false, "75", 897, 191 },
        { kRoom, true, "100", 1300, 496 },
        { kRoom, false, "100", 1300, 246 },
        { kRoom, true, "85", 1105, 426 },
        { kRoom, false, "85", 1105, 213 },
        { kRoom, true, "75", 975, 378 },
        { kRoom, false, "75", 975, 191 },
    };

    for (const auto& c : cases)
    {
        // The type, the panel state and the scale are all set before the host editor is made,
        // because each case expects the new editor's size to follow them.
        set ("type", c.type);
        processor->eqOpen = c.open;
        storeScale (c.percent);
        const auto editor = hostEditor();
        EXPECT_EQ (editor->getWidth(), c.width)
            << "type " << c.type << ", open " << c.open << ", " << c.percent << " %";
        EXPECT_EQ (editor->getHeight(), c.height)
            << "type " << c.type << ", open " << c.open << ", " << c.percent << " %";
    }
}

TEST_F (EditorFixture, OpensOnThePageOfTheTypeWithTheMatchingGraph)
{
    struct Case
    {
        float type;
        int page;
        bool drumGraph;
    };
    // Type 0 opens the drum page too, and only the overhead and room types show the free graph.
    for (const auto c : { Case { 0, 0, true },
                          Case { kSnare, 0, true },
                          Case { kTom, 0, true },
                          Case { kOverhead, 1, false },
                          Case { kRoom, 2, false } })
    {
        set ("type", c.type);
        const auto editor = createVortaneEditor (*processor);
        EXPECT_EQ (editor->shownPage(), c.page) << c.type;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (editor->pageAt (i).isVisible(), i == c.page) << c.type << ", page " << i;
        EXPECT_EQ (editor->getDrumEqGraph().isVisible(), c.drumGraph) << c.type;
        EXPECT_EQ (editor->getFreeEqGraph().isVisible(), ! c.drumGraph) << c.type;
        // Both graphs have the same bounds, so switching pages swaps them in one place.
        EXPECT_EQ (editor->getFreeEqGraph().getBounds(), editor->getDrumEqGraph().getBounds());
    }
}

TEST_F (EditorFixture, FollowsTheTypeWithinATickAndTheWrapperFollowsTheSize)
{
    set ("type", kSnare);
    const auto host = hostEditor();
    // The host gets a ScaledEditor wrapping the assembled editor, which is its first child.
    ASSERT_NE (dynamic_cast<cdl::ScaledEditor*> (host.get()), nullptr);
    auto* editor = dynamic_cast<VortaneEditor*> (host->getChildComponent (0));
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (host->getBounds().getWidth(), 1404);

    set ("type", kRoom);
    // The type change reaches the editor only through the message loop, within 1000 ms, and the
    // host's size follows the editor's.
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return editor->shownPage() == 2; },
                                      1000));
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (1300, 470));
    EXPECT_EQ (host->getWidth(), 1300);
    EXPECT_EQ (host->getHeight(), 496);
    EXPECT_TRUE (editor->getFreeEqGraph().isVisible());
    EXPECT_FALSE (editor->getDrumEqGraph().isVisible());

    // Between Kick, Snare and Tom the editor stays as it is.
    set ("type", kSnare);
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return editor->shownPage() == 0; },
                                      1000));
    set ("type", kTom);
    // One direct tick is enough: a move between drum types must keep page 0 and the 607-pixel host
    // height.
    editor->timerCallback();
    EXPECT_EQ (editor->shownPage(), 0);
    EXPECT_EQ (host->getHeight(), 607);
}

TEST_F (EditorFixture, OpensAndClosesAnyNumberOfTimes)
{
    for (int i = 0; i < 10; ++i)
    {
        // i % 5 cycles through types 0 to 4, and i % 3 closes the panel on every third editor.
        set ("type", (float) (i % 5));
        processor->eqOpen = i % 3 != 0;
        const auto host = hostEditor();
        // What opening posted reaches the editor while it is open.
        ASSERT_TRUE (runMessageLoopUntilDispatched());
        processor->freeEq.soloBand = 2; // a solo left running ends with the editor
    }
    // Once the last editor is gone, the solo band reads -1, so closing an editor ends any solo it
    // left running.
    EXPECT_EQ (processor->freeEq.soloBand.load(), -1);
}

TEST_F (EditorFixture, ShowClampsToTheRoomPage)
{
    const auto editor = createVortaneEditor (*processor);
    // show(0) runs first, so each index starts from the drum page. Too large and negative indices
    // both end on page 2, not page 0.
    for (int index : { 3, -1, 99 })
    {
        editor->show (0);
        editor->show (index);
        EXPECT_EQ (editor->shownPage(), 2) << index;
        EXPECT_TRUE (editor->pageAt (2).isVisible()) << index;
        EXPECT_FALSE (editor->pageAt (0).isVisible()) << index;
    }
}

// The braces scope the first editor so it is destroyed before the second is built from the state
// the processor kept.
TEST_F (EditorFixture, EqButtonOpensAndClosesThePanel)
{
    set ("type", kOverhead);
    {
        const auto editor = createVortaneEditor (*processor);
        auto& eq = editor->getEqButton();
        ASSERT_EQ (editor->getHeight(), 470);
        EXPECT_EQ (eq.getButtonText(), kEqOpenText);
        // Button bounds on the overhead page with the panel open.
        EXPECT_EQ (eq.getBounds(), juce::Rectangle<int> (60, 194, 70, 20));

        click (eq);
        EXPECT_FALSE (processor->eqOpen.load());
        EXPECT_FALSE (editor->getFreeEqGraph().isVisible());
        EXPECT_EQ (editor->getHeight(), 220);
        EXPECT_EQ (eq.getButtonText(), kEqClosedText);

        click (eq);
        EXPECT_TRUE (processor->eqOpen.load());
        EXPECT_TRUE (editor->getFreeEqGraph().isVisible());
        EXPECT_EQ (editor->getHeight(), 470);
        EXPECT_EQ (eq.getButtonText(), kEqOpenText);

        // This third click closes the panel, so the processor holds a closed panel for the
        // reopened editor.
        click (eq);
    }

    // The processor keeps the panel's state for the next editor.
    const auto reopened = createVortaneEditor (*processor);
    EXPECT_EQ (reopened->getHeight(), 220);
    EXPECT_EQ (reopened->getEqButton().getButtonText(), kEqClosedText);
}

TEST_F (EditorFixture, RestoredPanelStateShowsOnTheNextTick)
{
    set ("type", kSnare);
    const auto editor = createVortaneEditor (*processor);
    // The snare page with the panel open; closed, it is 331 high.
    ASSERT_EQ (editor->getHeight(), 581);

    // A saved state with the panel closed, restored while the editor is open.
    VortaneProcessor other;
    // A second processor supplies a saved state whose only difference of interest is the closed
    // panel.
    other.eqOpen = false;
    juce::MemoryBlock saved;
    other.getStateInformation (saved);
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_FALSE (processor->eqOpen.load());

    // The editor picks up the restored state on a tick, within 1000 ms of message-loop time, not
    // at once.
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return editor->getHeight() == 331; },
                                      1000));
    EXPECT_FALSE (editor->getDrumEqGraph().isVisible());
    EXPECT_EQ (editor->getEqButton().getButtonText(), kEqClosedText);

    // The next click opens the panel again rather than closing it a second time.
    click (editor->getEqButton());
    EXPECT_TRUE (processor->eqOpen.load());
    EXPECT_EQ (editor->getHeight(), 581);
}

TEST_F (EditorFixture, PhaseButtonSitsOnEveryPageAndFollowsThePhase)
{
    const auto editor = createVortaneEditor (*processor);
    auto& phase = editor->getPhaseButton();
    EXPECT_EQ (phase.getButtonText(), juce::String::fromUTF8 ("PHASE \xc3\x98"));
    EXPECT_EQ (phase.getTooltip(), "Invert the polarity");

    // The button's bounds on each page, checked after show() moves it.
    const std::pair<int, juce::Rectangle<int>> places[] { { 0, { 1140, 102, 76, 20 } },
                                                          { 1, { 1060, 203, 66, 15 } },
                                                          { 2, { 1164, 203, 66, 15 } } };
    for (const auto& [page, bounds] : places)
    {
        editor->show (page);
        EXPECT_EQ (phase.getBounds(), bounds) << "page " << page;
        EXPECT_TRUE (phase.isVisible()) << "page " << page;
    }

    // Each click toggles the "phase" parameter between 1 and 0.
    click (phase);
    EXPECT_EQ (value ("phase"), 1.0f);
    EXPECT_TRUE (phase.getToggleState());
    click (phase);
    EXPECT_EQ (value ("phase"), 0.0f);

    // A change of the parameter from outside reaches the button through the message loop, so the
    // test waits for the toggle state.
    set ("phase", 1); // automation
    EXPECT_TRUE (runMessageLoopUntil ([&]
                                      { return phase.getToggleState(); }));
}

// With cuts at 100 Hz and 10 kHz, the base curve is -3 dB at each cutoff and the full curve is
// about -24.1 dB at 50 Hz, an octave below the high-pass. The graph's solo index points at the
// processor's own solo band.
TEST_F (EditorFixture, FreeGraphDrawsTheCutFiltersAndSolosThroughTheProcessor)
{
    set ("type", kRoom);
    set ("hpf", 100);
    set ("lpf", 10000);
    const auto editor = createVortaneEditor (*processor);
    auto& graph = editor->getFreeEqGraph();

    ASSERT_TRUE (graph.baseCurveDb);
    EXPECT_NEAR (graph.baseCurveDb (100.0), -3.0, 0.05);
    EXPECT_NEAR (graph.baseCurveDb (10000.0), -3.0, 0.05);
    EXPECT_NEAR (graph.curveDb (50.0), -24.1, 0.1) << "the graph's curve includes the cut filters";
    EXPECT_EQ (graph.soloIndex, &processor->freeEq.soloBand);

    // No new editor is built, so the graph reads the type and the filter parameters each time it
    // is asked for a value.
    set ("type", kOverhead); // the overhead page has no low-pass
    EXPECT_NEAR (graph.baseCurveDb (10000.0), 0.0, 0.01);

    // Band 1 of the processor's free equaliser, as a +6 dB Bell at 1 kHz.
    set ("fq1t", 0);
    set ("fq1f", 1000);
    set ("fq1g", 6);
    set ("fq1on", 1);
    // Subtracting the base curve leaves only the band's own gain at its centre, about 6 dB.
    EXPECT_NEAR (graph.curveDb (1000.0) - graph.baseCurveDb (1000.0), 6.0, 0.05);
}
} // namespace
