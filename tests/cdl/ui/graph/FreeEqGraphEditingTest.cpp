/*
 * Drives the free-EQ graph editor through simulated mouse and key input, then checks the band
 * parameters, selection, solo and host gestures that result. Most scenarios are rows of kCases,
 * each giving a setUp that places bands through the fixture, an act that performs the input, and a
 * check of the outcome. The one parameterised test runs these in that order and then requires
 * every begun gesture to have ended. The remaining tests cover the mouse wheel (with the fixture
 * clock nowMs advanced by hand), undo through the UNDO button, and ending open gestures when the
 * graph is hidden or destroyed.
 */
#include "FreeEqGraphFixture.h"
#include "support/Click.h"
#include "support/MessageLoop.h"

using vortane::test::FreeEqGraphFixture;
using T = cdl::FreeEq::BandType;
using P = juce::Point<float>;

namespace
{
// One scenario: setUp, act and check run in that order on the same fixture, and name becomes the
// test's name, so it must be a valid googletest name.
struct EditingCase
{
    const char* name;
    std::function<void (FreeEqGraphFixture&)> setUp, act, check;
};

// Mixes in the parameter so GetParam returns the current EditingCase; it adds no members of its
// own.
struct FreeEqGraphEditing : FreeEqGraphFixture,
                            testing::WithParamInterface<EditingCase>
{
};

// Modifier sets passed to the mouse and key helpers; kRight marks a right-button press.
const juce::ModifierKeys kAlt { juce::ModifierKeys::altModifier };
const juce::ModifierKeys kCtrl { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys kRight { juce::ModifierKeys::rightButtonModifier };

// For cases that start from the fixture's initial bands.
void noSetUp (FreeEqGraphFixture&) {}

// Three boosting and cutting bells spread over the plot: 200 Hz +6, 1 kHz +6, 5 kHz -6.
void threeBells (FreeEqGraphFixture& t)
{
    t.setBand (0, T::bell, 200, 6, 1);
    t.setBand (1, T::bell, 1000, 6, 1);
    t.setBand (2, T::bell, 5000, -6, 1);
}

// A marquee around the handles of bands 0 and 1 of threeBells.
void selectFirstTwo (FreeEqGraphFixture& t)
{
    // Drags from 150 Hz at y 20 to 1.5 kHz at y 100, a rectangle around the 200 Hz and 1 kHz
    // handles that leaves out the 5 kHz one.
    t.mouse.dragThrough ({ t.geo.x (150.0), 20.0f }, { { t.geo.x (1500.0), 100.0f } });
}

// Type is compared exactly. Frequency may be off by 0.5 Hz plus 0.01 %, so 20 kHz allows 2.5 Hz;
// gain may be off by 0.051 dB and Q by 0.0051.
void expectBand (FreeEqGraphFixture& t, int band, int type, float frequency, float gain, float q)
{
    EXPECT_TRUE (t.active (band)) << "band " << band;
    EXPECT_EQ (t.value (band, "t"), (float) type) << "band " << band;
    EXPECT_NEAR (t.value (band, "f"), frequency, 0.5f + frequency * 1e-4f) << "band " << band;
    EXPECT_NEAR (t.value (band, "g"), gain, 0.051f) << "band " << band;
    EXPECT_NEAR (t.value (band, "q"), q, 0.0051f) << "band " << band;
}

const EditingCase kCases[] {
    { "PressOnTheCurveCreatesABellThatOnlySlidesWhileNearItsHeight",
      [] (auto& t)
      {
          t.setBand (0, T::bell, 100, 3, 1);
          t.setBand (1, T::bell, 8000, -3, 1);
      },
      [] (auto& t)
      {
          // A point on the drawn response at 1 kHz, away from both existing handles.
          const auto p = t.onCurve (1000.0);
          t.mouse.press (p);
          // The drag moves 30 px right but only 2 px down, so the gain stays 0 while the frequency
          // follows; the new band takes the first free slot, index 2.
          t.mouse.drag (p + P (30.0f, 2.0f));
          t.mouse.release (p + P (30.0f, 2.0f));
      },
      [] (auto& t)
      {
          expectBand (t, 2, T::bell, t.geo.frequencyAt (t.geo.x (1000.0) + 30.0f), 0, 1);
          EXPECT_EQ (t.activeCount(), 3);
          // Gesture ids are "fq", then the band index plus one, then the parameter suffix, so band
          // 2's frequency is "fq3f".
          EXPECT_EQ (t.gestures.begun ("fq3on"), 0) << "creation writes without gestures";
          EXPECT_EQ (t.gestures.begun ("fq3f"), 1) << "the drag is one gesture";
      } },
    { "DraggingANewBandPastTheDeadZoneSetsItsGain",
      noSetUp,
      [] (auto& t)
      {
          const auto p = t.onCurve (1000.0);
          // The first 2 px step stays inside the dead zone; the second leaves it, so the frequency
          // and the gain both follow the final point.
          t.mouse.dragThrough (p, { p + P (0.0f, 2.0f), p + P (-50.0f, -40.0f) });
      },
      [] (auto& t)
      { expectBand (t, 0, T::bell, t.geo.frequencyAt (t.geo.x (1000.0) - 50.0f), t.geo.gainAt (t.geo.y (0.0f) - 40.0f), 1); } },
    { "EdgePressesCreateHighAndLowPassesOfOneOrder",
      noSetUp,
      [] (auto& t)
      {
          // A press near the left edge and high up makes a high pass; one 10 px inside the right
          // edge makes a low pass.
          t.mouse.click ({ 60.0f, 40.0f });
          t.mouse.click ({ t.geo.plotRight() - 10.0f, 180.0f });
      },
      [] (auto& t)
      {
          // For pass bands "q" holds the slope order, as the wheel slope test reads it, so 1 here
          // is one order.
          expectBand (t, 0, T::highPass, t.geo.frequencyAt (60.0f), 0, 1);
          expectBand (t, 1, T::lowPass, t.geo.frequencyAt (t.geo.plotRight() - 10.0f), 0, 1);
      } },
    { "PressesOnTheCurveNearItsEndsCreateShelves",
      noSetUp,
      [] (auto& t)
      {
          // Pressing on the curve itself near its ends makes shelves instead: 60 Hz gives a low
          // shelf and 12 kHz a high shelf.
          t.mouse.click (t.onCurve (60.0));
          t.mouse.click (t.onCurve (12000.0));
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.value (0, "t"), (float) T::lowShelf);
          EXPECT_EQ (t.value (1, "t"), (float) T::highShelf);
      } },
    { "AMarqueeSelectsAndTheGroupMovesByOneRatioAndOffset",
      threeBells,
      [] (auto& t)
      {
          selectFirstTwo (t);
          const auto from = t.graph->centre (1);
          // Dragging band 1 from 1 kHz, +6 dB to 2 kHz, +9 dB is a ratio of 2 and an offset of +3
          // dB, which band 0 takes too: 200 → 400 Hz and +6 → +9 dB.
          t.mouse.dragThrough (from, { { t.geo.x (2000.0), t.geo.y (9.0f) } });
      },
      [] (auto& t)
      {
          // A bit mask by band index, so 0b011 is bands 0 and 1.
          EXPECT_EQ (t.graph->selection(), 0b011u);
          expectBand (t, 0, T::bell, 400, 9, 1);
          expectBand (t, 1, T::bell, 2000, 9, 1);
          expectBand (t, 2, T::bell, 5000, -6, 1);
          EXPECT_EQ (t.gestures.begun ("fq1f"), 0) << "the group's other members move without gestures";
          EXPECT_EQ (t.gestures.begun ("fq2f"), 1);
      } },
    { "GroupMovesStopAt20kHzAnd18dBEachBandSeparately",
      [] (auto& t)
      {
          t.setBand (0, T::bell, 10000, 15, 1);
          t.setBand (1, T::bell, 1000, 3, 1);
          t.setBand (2, T::highPass, 500, 0, 2);
      },
      [] (auto& t)
      {
          // The marquee runs from 400 Hz near the top to 15 kHz just below the zero line and
          // catches all three handles.
          t.mouse.dragThrough ({ t.geo.x (400.0), 17.0f }, { { t.geo.x (15000.0), t.geo.y (0.0f) + 5.0f } });
          // Ratio 4 and +6 dB: band 0 would reach 40 kHz and +21 dB but stops at 20 kHz and 18 dB,
          // while band 1 still moves fully and the high pass goes 500 × 4 = 2000 Hz with its gain
          // left at 0.
          t.mouse.dragThrough (t.graph->centre (1), { { t.geo.x (4000.0), t.geo.y (9.0f) } });
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.graph->selection(), 0b111u);
          expectBand (t, 0, T::bell, 20000, 18, 1);
          expectBand (t, 1, T::bell, 4000, 9, 1);
          expectBand (t, 2, T::highPass, 2000, 0, 2);
      } },
    { "GroupMovesStopAt20HzAndMinus18dB",
      [] (auto& t)
      {
          t.setBand (0, T::bell, 50, -15, 1);
          t.setBand (1, T::bell, 1000, -3, 1);
      },
      [] (auto& t)
      {
          // The marquee from 2 kHz at the bottom to x 47 at the zero line catches both cuts.
          t.mouse.dragThrough ({ t.geo.x (2000.0), t.geo.plotBottom() - 1.0f }, { { 47.0f, t.geo.y (0.0f) } });
          // Ratio 1/4 and −6 dB: band 0 would go to 12.5 Hz and −21 dB but stops at 20 Hz and −18
          // dB.
          t.mouse.dragThrough (t.graph->centre (1), { { t.geo.x (250.0), t.geo.y (-9.0f) } });
      },
      [] (auto& t)
      {
          expectBand (t, 0, T::bell, 20, -18, 1);
          expectBand (t, 1, T::bell, 250, -9, 1);
      } },
    { "EscapeClearsTheSelectionAndAPressOutsideItToo",
      threeBells,
      [] (auto& t)
      {
          selectFirstTwo (t);
          // key returns whether the graph used the key.
          EXPECT_TRUE (t.mouse.key (juce::KeyPress::escapeKey));
          EXPECT_FALSE (t.mouse.key (juce::KeyPress::escapeKey)) << "nothing left to clear";
          selectFirstTwo (t);
          // Pressing band 2, outside the selection, clears it.
          t.mouse.click (t.graph->centre (2));
      },
      [] (auto& t)
      { EXPECT_EQ (t.graph->selection(), 0u); } },
    { "DraggingAPassBandMovesOnlyItsFrequency",
      [] (auto& t)
      { t.setBand (0, T::highPass, 100, 0, 3); },
      [] (auto& t)
      { t.mouse.dragThrough (t.graph->centre (0), { { t.geo.x (200.0), t.geo.y (10.0f) } }); },
      [] (auto& t)
      { expectBand (t, 0, T::highPass, 200, 0, 3); } },
    { "PopupClicksOnAHandleRemoveTheBandOrItsGroup",
      [] (auto& t)
      {
          threeBells (t);
          t.setBand (3, T::bell, 10000, 3, 4);
      },
      [] (auto& t)
      {
          // A right-button click removes only band 3; then a Ctrl click on a selected handle
          // removes the whole selection, bands 0 and 1.
          t.mouse.click (t.graph->centre (3), kRight);
          selectFirstTwo (t);
          t.mouse.click (t.graph->centre (0), kCtrl);
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.activeCount(), 1);
          EXPECT_TRUE (t.active (2));
          // Removal switches the band off but leaves its other values in place.
          EXPECT_EQ (t.value (3, "f"), 10000.0f) << "frequency kept";
          EXPECT_NEAR (t.value (3, "q"), 4.0f, 1e-4f) << "Q kept";
          EXPECT_EQ (t.graph->selection(), 0u);
      } },
    { "DoubleClickOnABandRemovesIt",
      threeBells,
      [] (auto& t)
      { t.mouse.doubleClick (t.graph->centre (1)); },
      [] (auto& t)
      {
          EXPECT_FALSE (t.active (1));
          EXPECT_EQ (t.activeCount(), 2);
      } },
    { "DoubleClickAtAnEdgeAwayFromTheZeroLineMakesOneHighPass",
      noSetUp,
      [] (auto& t)
      { t.mouse.doubleClick ({ 60.0f, 30.0f }); },
      [] (auto& t)
      {
          EXPECT_EQ (t.activeCount(), 1);
          // The two clicks of a double click leave a single band.
          expectBand (t, 0, T::highPass, t.geo.frequencyAt (60.0f), 0, 1);
      } },
    { "DoubleClickAtAnEdgeOnTheZeroLineMakesOneLowPass",
      noSetUp,
      [] (auto& t)
      { t.mouse.doubleClick ({ t.geo.plotRight() - 5.0f, t.geo.y (0.0f) }); },
      [] (auto& t)
      {
          EXPECT_EQ (t.activeCount(), 1);
          expectBand (t, 0, T::lowPass, t.geo.frequencyAt (t.geo.plotRight() - 5.0f), 0, 1);
      } },
    { "DoubleClickOnTheCurveLeavesNoBandBehind",
      [] (auto& t)
      { t.setBand (0, T::bell, 2000, 9, 0.5f); },
      [] (auto& t)
      {
          // The first click of each double click lands on the curve, yet the count stays at one
          // afterwards.
          t.mouse.doubleClick (t.onCurve (1000.0));
          t.mouse.doubleClick (t.onCurve (200.0));
      },
      [] (auto& t)
      { EXPECT_EQ (t.activeCount(), 1); } },
    { "NoNinthBand",
      [] (auto& t)
      {
          // Fills all eight slots: 200 to 1600 Hz, alternating +12 and −12 dB, Q 4.
          for (int band = 0; band < 8; ++band)
              t.setBand (band, T::bell, 200.0f * (float) (band + 1), band % 2 == 0 ? 12.0f : -12.0f, 4);
      },
      [] (auto& t)
      {
          // A drag on the curve, a click at the edge and a double click at the edge are all
          // creation paths; with no free slot, none adds a band or changes a type.
          t.mouse.dragThrough (t.onCurve (60.0), { t.onCurve (70.0) });
          t.mouse.click ({ 60.0f, 40.0f });
          t.mouse.doubleClick ({ t.geo.plotRight() - 5.0f, 40.0f });
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.activeCount(), 8);
          for (int band = 0; band < 8; ++band)
              EXPECT_EQ (t.value (band, "t"), (float) T::bell);
      } },
    { "AltPressSolosTheBandUntilRelease",
      threeBells,
      [] (auto& t)
      {
          // The solo lasts only while the Alt press is held.
          t.mouse.press (t.graph->centre (2), kAlt);
          EXPECT_EQ (t.solo(), 2);
          t.mouse.release (t.graph->centre (2));
      },
      [] (auto& t)
      { EXPECT_EQ (t.solo(), -1); } },
    { "TheSPillSolosAndASecondPressEndsTheSolo",
      threeBells,
      [] (auto& t)
      {
          t.mouse.move (t.graph->centre (1));
          // soloPill gives the pill's rectangle for a handle position; the band is hovered first
          // so that its pill answers.
          const auto pill = t.geo.soloPill (t.graph->centre (1)).getCentre();
          t.mouse.click (pill);
          EXPECT_EQ (t.solo(), 1);
          t.mouse.move (t.graph->centre (0));
          t.mouse.click (t.geo.soloPill (t.graph->centre (0)).getCentre());
          EXPECT_EQ (t.solo(), 0) << "the hovered band's pill moves the solo";
          t.mouse.click (t.geo.soloPill (t.graph->centre (0)).getCentre());
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.solo(), -1);
          EXPECT_EQ (t.activeCount(), 3) << "pill presses create nothing";
      } },
    { "PillsAnswerOnlyWhileTheirBandIsHovered",
      threeBells,
      [] (auto& t)
      {
          const auto pill = t.geo.soloPill (t.graph->centre (1)).getCentre();
          t.mouse.move (t.graph->centre (1));
          // 70 px below the handle is inside the 80 px hover reach, so the pill still answers.
          t.mouse.move (t.graph->centre (1) + P (0.0f, 70.0f));
          t.mouse.click (pill);
          EXPECT_EQ (t.solo(), 1) << "hover is kept within 80 px";
          t.mouse.click (pill);
          t.mouse.move (t.graph->centre (1) + P (0.0f, 90.0f));
          t.mouse.click (pill);
          EXPECT_EQ (t.solo(), -1) << "hover ends beyond 80 px";
          t.mouse.move (t.graph->centre (1));
          // A mouseExit ends hover the way leaving the graph does.
          t.graph->mouseExit (t.mouse.event ({ -5.0f, -5.0f }));
          // This press and the one after the 90 px move each make a band: 3 + 2 = 5.
          t.mouse.click (pill);
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.solo(), -1) << "leaving the graph ends hover";
          EXPECT_EQ (t.activeCount(), 5) << "where no pill answers, the presses land on the curve and make bands";
      } },
    { "TheOnOffPillSwitchesTheBandInAGesture",
      threeBells,
      [] (auto& t)
      {
          t.mouse.move (t.graph->centre (2));
          t.mouse.click (t.geo.switchPill (t.graph->centre (2)).getCentre());
          // "byp" at 1 means the band is switched off; each pill click is its own gesture, so
          // "fq3byp" begins twice.
          EXPECT_EQ (t.value (2, "byp"), 1.0f);
          t.mouse.click (t.geo.switchPill (t.graph->centre (2)).getCentre());
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.value (2, "byp"), 0.0f);
          EXPECT_EQ (t.gestures.begun ("fq3byp"), 2);
          EXPECT_EQ (t.activeCount(), 3);
      } },
    { "DeleteRemovesTheHoveredBandThenTheGroup",
      [] (auto& t)
      {
          threeBells (t);
          t.setBand (3, T::bell, 10000, 3, 1);
      },
      [] (auto& t)
      {
          // With nothing selected, Delete acts on the hovered band; after the marquee, Backspace
          // removes the selected bands 0 and 1.
          t.mouse.move (t.graph->centre (3));
          EXPECT_TRUE (t.mouse.key (juce::KeyPress::deleteKey));
          EXPECT_FALSE (t.active (3));
          EXPECT_FALSE (t.mouse.key (juce::KeyPress::deleteKey, kCtrl)) << "modified keys pass";
          selectFirstTwo (t);
          EXPECT_TRUE (t.mouse.key (juce::KeyPress::backspaceKey));
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.activeCount(), 1);
          EXPECT_TRUE (t.active (2));
          EXPECT_FALSE (t.mouse.key (juce::KeyPress::deleteKey)) << "no selection, no hovered band";
      } },
};
} // namespace

// The final check catches a case that leaves a gesture open even when its own check passes.
TEST_P (FreeEqGraphEditing, LeavesEveryGestureBalanced)
{
    const auto& c = GetParam();
    c.setUp (*this);
    c.act (*this);
    c.check (*this);
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (", ");
}

// Each case's name becomes the suffix of the generated test name.
INSTANTIATE_TEST_SUITE_P (Sequences, FreeEqGraphEditing, testing::ValuesIn (kCases), [] (const auto& caseInfo)
                          { return std::string (caseInfo.param.name); });

TEST_F (FreeEqGraphFixture, WheelStepsQByItsDeltaWithinLimits)
{
    setBand (0, T::bell, 1000, 6, 1);
    const auto handle = graph->centre (0);

    struct Step
    {
        float deltaY, startQ, expectedQ;
    };
    // From Q 1, a delta of ±0.1 moves Q by 0.15; a tiny delta still moves 2 to 2.04, a large one
    // moves 4 only to 5, and Q stays within 0.3 to 30.
    const Step steps[] {
        { 0.1f, 1.0f, 1.15f },
        { -0.1f, 1.0f, 0.85f },
        { 0.001f, 2.0f, 2.04f },
        { 5.0f, 4.0f, 5.0f },
        { 0.25f, 29.0f, 30.0f },
        { -0.25f, 0.35f, 0.3f },
    };
    for (const auto& s : steps)
    {
        set (0, "q", s.startQ);
        mouse.wheel (handle, s.deltaY);
        EXPECT_NEAR (value (0, "q"), s.expectedQ, 0.0051f) << "delta " << s.deltaY << " from " << s.startQ;
    }

    set (0, "q", 2.0f);
    mouse.wheel (handle, 0.0f);
    EXPECT_EQ (value (0, "q"), 2.0f) << "a wheel event without vertical movement changes nothing";
    // One gesture for each of the six table steps; the zero delta begins none.
    EXPECT_EQ (gestures.begun ("fq1q"), 6);
    EXPECT_TRUE (gestures.unbalanced().isEmpty());
}

TEST_F (FreeEqGraphFixture, WheelStepsASlopeAtMostEvery250Ms)
{
    setBand (0, T::highPass, 100, 0, 1);
    const auto handle = graph->centre (0);

    struct Step
    {
        juce::uint32 afterMs;
        float deltaY;
        float expectedOrder;
    };
    // Times add up on nowMs, and a step applies only once 250 ms have passed since the last
    // applied one: 0 → 2, +100 ignored, +150 (250) → 3, +250 → 4, +300 stays 4, +300 down → 3,
    // +249 ignored, +1 (250) → 2.
    const Step steps[] { { 0, 1, 2 }, { 100, 1, 2 }, { 150, 1, 3 }, { 250, 1, 4 }, { 300, 1, 4 }, { 300, -1, 3 }, { 249, -1, 3 }, { 1, -1, 2 } };
    for (const auto& s : steps)
    {
        nowMs += s.afterMs;
        mouse.wheel (handle, s.deltaY);
        EXPECT_NEAR (value (0, "q"), s.expectedOrder, 1e-4f) << "after " << s.afterMs << " ms";
    }
    EXPECT_TRUE (gestures.unbalanced().isEmpty());
}

TEST_F (FreeEqGraphFixture, WheelOverTheOpenPlotFindsTheNearestBandElseTheLastDragged)
{
    setBand (0, T::bell, 200, 6, 1);
    setBand (1, T::bell, 5000, 6, 1);

    // 50 px right of band 1's handle is within the 60 px horizontal reach.
    mouse.wheel ({ graph->centre (1).x + 50.0f, 180.0f }, 0.1f);
    EXPECT_NEAR (value (1, "q"), 1.15f, 0.0051f) << "within 60 px horizontally";

    mouse.wheel ({ geo.x (1000.0), 180.0f }, 0.1f);
    EXPECT_NEAR (value (0, "q"), 1.0f, 1e-6f) << "no band near and none dragged yet";
    EXPECT_NEAR (value (1, "q"), 1.15f, 0.0051f);

    mouse.press (graph->centre (0));
    // The press's effect on lastTouchedBand is waited for on the message loop before releasing.
    EXPECT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return graph->lastTouchedBand == 0; }));
    mouse.release (graph->centre (0));
    mouse.wheel ({ geo.x (1000.0), 180.0f }, 0.1f);
    EXPECT_NEAR (value (0, "q"), 1.15f, 0.0051f) << "the band last dragged";

    // 10 px below the plot is outside the wheel zone, so Q stays at 1.15.
    mouse.wheel ({ geo.x (1000.0), geo.plotBottom() + 10.0f }, 0.1f);
    EXPECT_NEAR (value (0, "q"), 1.15f, 0.0051f) << "below the wheel zone";
}

TEST_F (FreeEqGraphFixture, EditsUndoOneStepAtATimeAndAWheelScrollAsOne)
{
    setBand (0, T::bell, 1000, 0, 1);
    auto& undo = button ("UNDO");

    // One drag: 1 kHz, 0 dB → 2 kHz, +6 dB.
    mouse.dragThrough (graph->centre (0), { { geo.x (2000.0), geo.y (6.0f) } });
    for (int step = 0; step < 5; ++step)
    {
        // Five wheel steps 300 ms apart; the undo below reverts all of them at once.
        nowMs += 300;
        mouse.wheel (graph->centre (0), 0.1f);
    }
    mouse.click ({ 60.0f, 40.0f });
    ASSERT_TRUE (active (1));

    // Undo steps back in reverse order: the edge band, then the scroll, then the drag.
    ASSERT_TRUE (vortane::test::clickAndWait (undo));
    EXPECT_FALSE (active (1)) << "the high pass made at the edge";
    ASSERT_TRUE (vortane::test::clickAndWait (undo));
    EXPECT_NEAR (value (0, "q"), 1.0f, 1e-6f) << "the whole scroll";
    EXPECT_NEAR (value (0, "f"), 2000.0f, 0.5f);
    ASSERT_TRUE (vortane::test::clickAndWait (undo));
    EXPECT_EQ (value (0, "f"), 1000.0f) << "the drag";
    EXPECT_EQ (value (0, "g"), 0.0f);
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (", ");
}

TEST_F (FreeEqGraphFixture, HidingOrDestroyingTheGraphMidDragEndsItsGestures)
{
    setBand (0, T::bell, 1000, 3, 1);
    graph->setVisible (true);

    // The Alt press also solos, so hiding must end the solo as well as the open frequency and gain
    // gestures.
    mouse.press (graph->centre (0), kAlt);
    mouse.drag (graph->centre (0) + P (20.0f, 0.0f));
    ASSERT_EQ (gestures.unbalanced().joinIntoString (","), "fq1f,fq1g") << "the drag's gestures are open";
    graph->setVisible (false);
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (", ");
    EXPECT_EQ (solo(), -1);
    mouse.release (graph->centre (0));
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << "a late release ends nothing twice";

    graph->setVisible (true);
    mouse.press (graph->centre (0));
    ASSERT_EQ (gestures.unbalanced().joinIntoString (","), "fq1f,fq1g") << "the press's gestures are open";
    // Destroying the graph while a press is held must end its gestures too.
    graph.reset();
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (", ");
}
