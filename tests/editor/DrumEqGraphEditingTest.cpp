/*
 * Drives the drum EQ graph of DrumEqGraphFixture with simulated presses, drags, double-clicks and
 * wheel turns, then reads stage parameters back by id and free-EQ bands by index. Each entry of
 * kCases runs setUp, act and check on one fresh fixture, after which the parametrised test
 * requires every gesture begun during the case to have ended. Two more tests check that hiding or
 * destroying the graph mid-drag closes its open gestures and that undo walks edits back one at a
 * time. Cases that depend on the time between events advance t.nowMs.
 */
#include "DrumEqGraphFixture.h"
#include "support/MessageLoop.h"

using vortane::test::DrumEqGraphFixture;
using T = cdl::FreeEq::BandType;
using namespace vortane::tone; // the nodes by their stage names
using P = juce::Point<float>;

namespace
{

// The name becomes the test's name; setUp, act and check run in that order on the same fixture.
struct EditingCase
{
    const char* name;
    std::function<void (DrumEqGraphFixture&)> setUp, act, check;
};

struct DrumEqGraphEditing : DrumEqGraphFixture,
                            testing::WithParamInterface<EditingCase>
{
};

// Modifier sets for mouse events: alt asks for a solo held during the press, and ctrl or the right
// button make a popup click.
const juce::ModifierKeys kAlt { juce::ModifierKeys::altModifier };
const juce::ModifierKeys kCtrl { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys kRight { juce::ModifierKeys::rightButtonModifier };

// For cases that start from the fixture's defaults.
void noSetUp (DrumEqGraphFixture&) {}

/** A point on the combined curve at a frequency. */
P onCurve (DrumEqGraphFixture& t, double frequency)
{
    // x comes from the geometry, but y is read at fOf(x), the frequency the graph itself gives
    // that pixel, so the point sits on the curve exactly as the graph computes it.
    const float x = t.geo().x (frequency);
    return { x, t.graph->yOf ((float) t.graph->totalDb (t.graph->fOf (x))) };
}

// The frequency may be off by 0.5 Hz plus 0.01 percent (0.6 Hz at 1 kHz), the gain by 0.051 dB and
// q by 0.0051; the type is compared as the float the parameter holds.
void expectBand (DrumEqGraphFixture& t, int band, int type, float frequency, float gain, float q)
{
    EXPECT_TRUE (t.bandOn (band)) << "band " << band;
    EXPECT_EQ (t.band (band, "t"), (float) type) << "band " << band;
    EXPECT_NEAR (t.band (band, "f"), frequency, 0.5f + frequency * 1e-4f) << "band " << band;
    EXPECT_NEAR (t.band (band, "g"), gain, 0.051f) << "band " << band;
    EXPECT_NEAR (t.band (band, "q"), q, 0.0051f) << "band " << band;
}

const EditingCase kCases[] {
    { "SubDraggedUpBoostsAndBelowTheLineStopsAtZero",
      noSetUp,
      [] (auto& t)
      {
          // The drag moves 40 px sideways, yet only gain follows: sub rises to 9 dB while subf
          // stays at 90 Hz. The second drag aims at -6 dB and stops at 0, and because each drag
          // opens its own gesture, sub is begun twice.
          const auto h = t.nodeHandle (sub);
          t.mouse.dragThrough (h, { P (h.x + 40.0f, t.graph->yOf (9.0f)) });
          EXPECT_NEAR (t.value ("sub"), 9.0f, 0.051f);
          EXPECT_NEAR (t.value ("subf"), 90.0f, 1e-3f) << "the sub's frequency is not dragged";
          t.mouse.dragThrough (t.nodeHandle (sub), { P (h.x, t.graph->yOf (-6.0f)) });
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.value ("sub"), 0.0f);
          EXPECT_EQ (t.gestures.begun ("sub"), 2);
          EXPECT_EQ (t.bandsOn(), 0) << "grabbing a node creates no band";
      } },
    { "CleanDraggedDownDeepensItsCutWithinItsFrequencyRange",
      noSetUp,
      [] (auto& t)
      {
          // Below the line at -7 dB the stored cut depth is 7, while the pointer at 5 kHz leaves
          // cleanf at 1000 Hz, the top it reaches here. The second drag above the line at 250 Hz
          // clears the cut and moves the frequency inside a second cleanf gesture.
          const auto h = t.nodeHandle (clean);
          t.mouse.dragThrough (h, { P (t.geo().x (5000.0), t.graph->yOf (-7.0f)) });
          EXPECT_NEAR (t.value ("clean"), 7.0f, 0.051f);
          EXPECT_EQ (t.value ("cleanf"), 1000.0f);
          t.mouse.dragThrough (t.nodeHandle (clean), { P (t.geo().x (250.0), t.graph->yOf (5.0f)) });
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.value ("clean"), 0.0f) << "above the line there is no cut";
          EXPECT_NEAR (t.value ("cleanf"), 250.0f, 1.0f);
          EXPECT_EQ (t.gestures.begun ("cleanf"), 2);
      } },
    { "AttackMovesSidewaysWithinItsRangeAndStopsAt12dB",
      noSetUp,
      [] (auto& t)
      {
          // y 0 lies above the plot and 300 Hz below attack's range, so attf stops at 1000 Hz and
          // att at 12 dB; the second drag lands inside both.
          t.mouse.dragThrough (t.nodeHandle (attack), { P (t.geo().x (300.0), 0.0f) });
          EXPECT_EQ (t.value ("attf"), 1000.0f);
          EXPECT_EQ (t.value ("att"), 12.0f);
          t.mouse.dragThrough (t.nodeHandle (attack), { P (t.geo().x (2500.0), t.graph->yOf (4.0f)) });
      },
      [] (auto& t)
      {
          EXPECT_NEAR (t.value ("attf"), 2500.0f, 10.0f);
          EXPECT_NEAR (t.value ("att"), 4.0f, 0.051f);
      } },
    { "BodyKeepsItsNoteWhenDraggedSideways",
      noSetUp,
      [] (auto& t)
      {
          // Body's note is not dragged: moving 60 px sideways changes only its gain and opens no
          // gesture on note.
          const auto h = t.nodeHandle (body);
          t.mouse.dragThrough (h, { P (h.x + 60.0f, t.graph->yOf (5.0f)) });
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.value ("note"), 180.0f);
          EXPECT_NEAR (t.value ("body"), 5.0f, 0.051f);
          EXPECT_EQ (t.gestures.begun ("note"), 0);
      } },
    { "PressOnTheCurveCreatesABellOfQ2ThatSlidesUntilItLeavesItsHeight",
      noSetUp,
      [] (auto& t)
      {
          // A press on the curve at 1 kHz makes band 0 a bell of q 2 at 0 dB. Moving 30 px right
          // and 2.9 px down keeps the gain at 0 while the frequency follows x; moving 40 px up
          // leaves that height, and coming back gives about 0 dB again. Only the gain is written
          // inside a gesture; the band's on switch is written without one.
          const auto p = onCurve (t, 1000.0);
          t.mouse.press (p);
          t.mouse.drag (p + P (30.0f, 2.9f));
          expectBand (t, 0, T::bell, (float) t.graph->fOf (p.x + 30.0f), 0, 2);
          t.mouse.drag (p + P (30.0f, -40.0f));
          t.mouse.drag (p + P (30.0f, 0.0f));
          t.mouse.release (p + P (30.0f, 0.0f));
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.bandsOn(), 1);
          EXPECT_NEAR (t.band (0, "g"), 0.0f, 0.051f) << "back at its press height after leaving it";
          EXPECT_EQ (t.gestures.begun ("fq1on"), 0) << "creation writes without gestures";
          EXPECT_EQ (t.gestures.begun ("fq1g"), 1);
      } },
    { "ABandDraggedToThePlotTopGets15dBAndAboveIt18dB",
      [] (auto& t)
      { t.setBand (0, T::bell, 1000, 0, 1); },
      [] (auto& t)
      {
          // y 16 is the plot's top, which gives 15 dB; dragging to -60, above the component, stops
          // at 18 dB.
          const auto h = t.bandHandle (0);
          t.mouse.dragThrough (h, { P (h.x, 16.0f) });
          EXPECT_NEAR (t.band (0, "g"), 15.0f, 0.051f);
          t.mouse.dragThrough (t.bandHandle (0), { P (h.x, -60.0f) });
      },
      [] (auto& t)
      { EXPECT_NEAR (t.band (0, "g"), 18.0f, 0.051f); } },
    { "PressesOnTheCurveMakeShelvesBelow80HzAndAbove8kHz",
      noSetUp,
      [] (auto& t)
      {
          // At 50 Hz a click gives a low shelf and at 12 kHz a high shelf, each at 0 dB and q 1,
          // filling bands 0 and 1 in turn.
          t.mouse.click (onCurve (t, 50.0));
          t.mouse.click (onCurve (t, 12000.0));
      },
      [] (auto& t)
      {
          expectBand (t, 0, T::lowShelf, (float) t.graph->fOf (t.geo().x (50.0)), 0, 1);
          expectBand (t, 1, T::highShelf, (float) t.graph->fOf (t.geo().x (12000.0)), 0, 1);
      } },
    { "APress12PxFromTheCurveCreatesAnd13PxDoesNot",
      [] (auto& t)
      { t.set ("att", 6.0f); },
      [] (auto& t)
      {
          // With att raised to 6 dB, a press 13 px above the curve makes no band and one 12 px
          // above makes one.
          t.mouse.click (onCurve (t, 1500.0) + P (0.0f, -13.0f));
          EXPECT_EQ (t.bandsOn(), 0);
          t.mouse.click (onCurve (t, 1500.0) + P (0.0f, -12.0f));
      },
      [] (auto& t)
      { EXPECT_EQ (t.bandsOn(), 1); } },
    { "ADoubleClickAtTheLeftEdgeTurnsTheShelfItsPressMadeIntoAHighPass",
      noSetUp,
      [] (auto& t)
      { t.mouse.doubleClick ({ 50.0f, t.graph->yOf (9.0f) }); },
      [] (auto& t)
      {
          EXPECT_EQ (t.bandsOn(), 1) << "no 0 dB shelf is left behind";
          expectBand (t, 0, T::highPass, (float) t.graph->fOf (50.0f), 0, 1);
      } },
    { "ADoubleClickAtTheRightEdgeMakesALowPass",
      noSetUp,
      [] (auto& t)
      { t.mouse.doubleClick ({ t.geo().plotRight() - 5.0f, t.graph->yOf (0.0f) }); },
      [] (auto& t)
      {
          EXPECT_EQ (t.bandsOn(), 1);
          expectBand (t, 0, T::lowPass, (float) t.graph->fOf (t.geo().plotRight() - 5.0f), 0, 1);
      } },
    { "AnEdgeDoubleClickAfter900MsMakesANewFilter",
      noSetUp,
      [] (auto& t)
      {
          // The second press comes 900 ms after the click and carries a click count of 2, then
          // mouseDoubleClick is delivered by hand; band 0 keeps the shelf the click made and the
          // high-pass goes to band 1.
          const P p { 50.0f, t.graph->yOf (9.0f) };
          t.mouse.click (p);
          t.nowMs += 900;
          t.mouse.press (p, {}, 2);
          t.mouse.release (p, 2);
          t.graph->mouseDoubleClick (t.mouse.event (p, {}, 2));
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.band (0, "t"), (float) T::lowShelf);
          EXPECT_EQ (t.band (1, "t"), (float) T::highPass);
      } },
    { "HoverPicksTheHigherBandAndADoubleClickRemovesTheLower",
      [] (auto& t)
      {
          t.setBand (0, T::bell, 1000, 6, 1);
          t.setBand (1, T::bell, 1050, 6, 1);
      },
      [] (auto& t)
      {
          // Midway between bells at 1000 and 1050 Hz, hover and bandUnderMouse both report band 1,
          // while the double-click there turns off band 0.
          const auto between = (t.bandHandle (0) + t.bandHandle (1)) / 2.0f;
          t.mouse.move (between);
          EXPECT_EQ (t.graph->hoveredBand(), 1);
          EXPECT_EQ (t.graph->bandUnderMouse(), 1);
          t.mouse.doubleClick (between);
      },
      [] (auto& t)
      {
          EXPECT_FALSE (t.bandOn (0));
          EXPECT_TRUE (t.bandOn (1));
      } },
    { "PopupClicksRemoveABandButGrabANode",
      [] (auto& t)
      { t.setBand (0, T::bell, 1000, 6, 1); },
      [] (auto& t)
      {
          // A right click and a ctrl click on a band each turn it off, while a right-button drag
          // on the sub node still sets its gain.
          t.mouse.click (t.bandHandle (0), kRight);
          EXPECT_FALSE (t.bandOn (0));
          t.setBand (1, T::bell, 2000, -6, 1);
          t.mouse.click (t.bandHandle (1), kCtrl);
          EXPECT_FALSE (t.bandOn (1)) << "ctrl-click is a popup click";
          const auto h = t.nodeHandle (sub);
          t.mouse.dragThrough (h, { P (h.x, t.graph->yOf (3.0f)) }, kRight);
      },
      [] (auto& t)
      { EXPECT_NEAR (t.value ("sub"), 3.0f, 0.051f); } },
    { "DoubleClicksToggleEveryStageUnderThePointer",
      [] (auto& t)
      {
          // With attack moved to air's 8 kHz, the two double-clicks bypass three stages, clean,
          // attack and air; sub stays on and no band is made.
          t.set ("attf", 8000.0f);
          t.set ("airf", 8000.0f);
      },
      [] (auto& t)
      {
          t.mouse.doubleClick (t.nodeHandle (clean));
          t.mouse.doubleClick (t.nodeHandle (air));
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.value ("cleanbyp"), 1.0f);
          EXPECT_EQ (t.value ("attbyp"), 1.0f);
          EXPECT_EQ (t.value ("airbyp"), 1.0f);
          EXPECT_EQ (t.value ("subbyp"), 0.0f);
          EXPECT_EQ (t.bandsOn(), 0);
      } },
    { "TheSwitchPillsToggleANodesStageAndABandsSwitch",
      [] (auto& t)
      { t.setBand (0, T::bell, 1000, 6, 1); },
      [] (auto& t)
      {
          // Each pill is found from its handle after hovering there; the body pill bypasses the
          // stage inside one gesture, and the band pill sets that band's byp.
          t.mouse.move (t.nodeHandle (body));
          t.mouse.click (t.switchPillOf (t.nodeHandle (body)));
          t.mouse.move (t.bandHandle (0));
          t.mouse.click (t.switchPillOf (t.bandHandle (0)));
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.value ("bodybyp"), 1.0f);
          EXPECT_EQ (t.band (0, "byp"), 1.0f);
          EXPECT_EQ (t.gestures.begun ("bodybyp"), 1);
      } },
    { "SolosOfNodesAndBandsExcludeEachOther",
      [] (auto& t)
      { t.setBand (0, T::bell, 1000, 6, 1); },
      [] (auto& t)
      {
          // One solo at a time: soloing band 0 clears sub's node solo and leaves auditionMode at
          // -1, then soloing clean clears the band solo and sets auditionMode to 0.
          t.mouse.move (t.nodeHandle (sub));
          t.mouse.click (t.soloPillOf (t.nodeHandle (sub)));
          EXPECT_EQ (t.graph->soloedNode(), sub);
          t.mouse.move (t.bandHandle (0));
          t.mouse.click (t.soloPillOf (t.bandHandle (0)));
          EXPECT_EQ (t.soloBand(), 0);
          EXPECT_EQ (t.graph->soloedNode(), -1);
          EXPECT_EQ (t.processor->auditionMode.load(), -1);
          t.mouse.move (t.nodeHandle (clean));
          t.mouse.click (t.soloPillOf (t.nodeHandle (clean)));
      },
      [] (auto& t)
      {
          EXPECT_EQ (t.soloBand(), -1);
          EXPECT_EQ (t.graph->soloedNode(), clean);
          EXPECT_EQ (t.processor->auditionMode.load(), 0);
      } },
    { "AnAltPressSolosANodeUntilReleaseButNotWhileAnotherSoloRuns",
      [] (auto& t)
      { t.setBand (0, T::bell, 1000, 6, 1); },
      [] (auto& t)
      {
          // An alt-press on air solos it with auditionMode 1 only until release, which returns
          // auditionMode to -1. With sub soloed through setNodeSolo, an alt-press on the band
          // solos nothing and sub's solo survives.
          t.mouse.press (t.nodeHandle (air), kAlt);
          EXPECT_EQ (t.graph->soloedNode(), air);
          EXPECT_EQ (t.processor->auditionMode.load(), 1);
          t.mouse.release (t.nodeHandle (air));
          EXPECT_EQ (t.processor->auditionMode.load(), -1);

          t.graph->setNodeSolo (sub);
          t.mouse.press (t.bandHandle (0), kAlt);
          EXPECT_EQ (t.soloBand(), -1) << "a node solo runs";
          t.mouse.release (t.bandHandle (0));
      },
      [] (auto& t)
      { EXPECT_EQ (t.graph->soloedNode(), sub); } },
    { "TheWheelNarrowsBodyAndStepsCleanAndAttackQButLeavesSub",
      noSetUp,
      [] (auto& t)
      {
          // A delta of 0.2 / 1.5 steps by 20 percent, 1.0 by the largest step of 25 percent.
          t.mouse.wheel (t.nodeHandle (body), 0.2f / 1.5f);
          t.nowMs += 1000;
          t.mouse.wheel (t.nodeHandle (clean), 1.0f);
          t.mouse.wheel (t.nodeHandle (attack), -0.2f / 1.5f);
          t.mouse.wheel (t.nodeHandle (sub), 1.0f);
      },
      [] (auto& t)
      {
          // bodyw 1.5 × 0.8 = 1.2, cleanq 1.4 × 1.25 = 1.75 and attq 0.5 × 0.8 = 0.4; the wheel on
          // sub moves neither subf nor sub.
          EXPECT_NEAR (t.value ("bodyw"), 1.5f * 0.8f, 0.0051f) << "wheel up narrows";
          EXPECT_NEAR (t.value ("cleanq"), 1.4f * 1.25f, 0.0051f);
          EXPECT_NEAR (t.value ("attq"), 0.5f * 0.8f, 0.0051f);
          EXPECT_EQ (t.value ("subf"), 90.0f);
          EXPECT_EQ (t.value ("sub"), 0.0f);
      } },
    { "TheWheelStepsAHighPassSlopeOncePer250Ms",
      [] (auto& t)
      { t.setBand (0, T::highPass, 200, 0, 2); },
      [] (auto& t)
      {
          // q 2 is the slope setting: the first turn raises it to 3 and a turn 100 ms later adds
          // nothing; after two more turns 250 ms apart q reads 4.
          t.mouse.wheel (t.bandHandle (0), 0.5f);
          t.nowMs += 100;
          t.mouse.wheel (t.bandHandle (0), 0.5f);
          EXPECT_NEAR (t.band (0, "q"), 3.0f, 1e-5f);
          t.nowMs += 250;
          t.mouse.wheel (t.bandHandle (0), 0.5f);
          t.nowMs += 250;
          t.mouse.wheel (t.bandHandle (0), 0.5f);
      },
      [] (auto& t)
      { EXPECT_NEAR (t.band (0, "q"), 4.0f, 1e-5f); } },
};
} // namespace

// unbalanced() lists the parameters whose gestures are still open, so a failure names them.
TEST_P (DrumEqGraphEditing, LeavesEveryGestureBalanced)
{
    const auto& c = GetParam();
    c.setUp (*this);
    c.act (*this);
    c.check (*this);
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (", ");
}

// gtest parameter names may hold only letters, digits and underscores, which the CamelCase case
// names satisfy.
INSTANTIATE_TEST_SUITE_P (Sequences, DrumEqGraphEditing, testing::ValuesIn (kCases), [] (const auto& caseInfo)
                          { return std::string (caseInfo.param.name); });

TEST_F (DrumEqGraphFixture, HidingOrDestroyingTheGraphMidDragEndsItsGestures)
{
    // The drag on clean opens its clean and cleanf gestures; hiding the graph closes both, and the
    // release that follows must leave the log balanced.
    graph->setVisible (true);
    const auto h = nodeHandle (clean);
    mouse.press (h);
    mouse.drag (h + P (20.0f, 20.0f));
    ASSERT_EQ (gestures.unbalanced().joinIntoString (","), "clean,cleanf") << "the drag's gestures are open";
    graph->setVisible (false);
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (", ");
    mouse.release (h);

    graph->setVisible (true);
    setBand (0, T::bell, 1000, 6, 1);
    mouse.press (bandHandle (0));
    mouse.drag (bandHandle (0) + P (5.0f, 5.0f));
    ASSERT_EQ (gestures.unbalanced().joinIntoString (","), "fq1f,fq1g") << "the drag's gestures are open";
    // Destroying the graph mid-drag on a band closes fq1f and fq1g as well.
    graph.reset();
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (", ");
}

TEST_F (DrumEqGraphFixture, EditsUndoOneStepAtATime)
{
    // Two edits in order: sub dragged to 6 dB, then a band made by a click on the curve.
    const auto h = nodeHandle (sub);
    mouse.dragThrough (h, { P (h.x, graph->yOf (6.0f)) });
    mouse.click (onCurve (*this, 1000.0));
    ASSERT_EQ (bandsOn(), 1);

    // The undo button is the graph's first child. Undo completes on the message loop, so each
    // check waits for it: the first undo removes the band, the second returns sub to 0.
    auto& undo = *dynamic_cast<juce::TextButton*> (graph->getChildComponent (0));
    undo.triggerClick();
    EXPECT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return bandsOn() == 0; }));
    EXPECT_NEAR (value ("sub"), 6.0f, 0.051f);
    undo.triggerClick();
    EXPECT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return value ("sub") == 0.0f; }));
}
