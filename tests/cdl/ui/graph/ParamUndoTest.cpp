/*
 * Tests ParamUndo, which keeps snapshots of the normalised values of the parameters listed in its
 * ids and restores the newest one that differs from the present state. push records only changed
 * states and keeps the newest 40. pushForWheel merges steps that come closer together than 701 ms.
 * undo writes each changed parameter in its own gesture and clears lastWheelMs. A last test paints
 * SoloPill in its lit and dark states. The GestureCounter checks which parameters were written and
 * that every gesture was balanced.
 */
#include "cdl/ui/graph/ParamUndo.h"
#include "cdl/params/ParameterWrite.h"
#include "cdl/ui/Palette.h"
#include "cdl/ui/graph/SoloPill.h"
#include "engine/VortaneProcessor.h"
#include "support/GestureCounter.h"

#include <gtest/gtest.h>

namespace
{
struct ParamUndoFixture : testing::Test
{
    std::unique_ptr<VortaneProcessor> processor = std::make_unique<VortaneProcessor>();
    vortane::test::GestureCounter gestures { *processor };
    juce::AudioProcessorValueTreeState& state = processor->apvts;
    cdl::ParamUndo undo;

    // The order of ids fixes the snapshot's indices: fq1f is 0, fq1g is 1 and fq2q is 2.
    ParamUndoFixture() { undo.ids.addArray ({ "fq1f", "fq1g", "fq2q" }); }

    void set (const char* id, float value) { cdl::setParameterValue (state, id, value); }
    float value (const char* id) const { return cdl::parameterValue (state, id); }
};
} // namespace

TEST_F (ParamUndoFixture, PushRecordsOnlyChangesAndKeepsTheNewestForty)
{
    undo.push (state);
    undo.push (state);
    EXPECT_EQ (undo.history.size(), 1u) << "an unchanged state is one snapshot";

    // Forty-one changed pushes after the first make 42 snapshots. The oldest two, the default and
    // 101 Hz, are dropped, so the front holds 102 Hz.
    for (int i = 1; i <= 41; ++i)
    {
        set ("fq1f", 100.0f + (float) i);
        undo.push (state);
    }
    ASSERT_EQ (undo.history.size(), 40u);
    // Snapshots hold normalised values: convertTo0to1 for the known frequency, and getValue for
    // the others.
    EXPECT_EQ (undo.history.front(), (cdl::ParamUndo::Snapshot { state.getParameter ("fq1f")->convertTo0to1 (102.0f), state.getParameter ("fq1g")->getValue(), state.getParameter ("fq2q")->getValue() }))
        << "the two oldest snapshots were dropped";
}

TEST_F (ParamUndoFixture, UndoRestoresEachChangedParameterInItsOwnGesture)
{
    set ("fq1f", 500.0f);
    set ("fq1g", 3.0f);
    undo.push (state);
    set ("fq1f", 2000.0f);
    set ("fq1g", -6.0f);
    // lastWheelMs is set to a nonzero value so the test can see the undo clear it.
    undo.lastWheelMs = 1234;

    EXPECT_TRUE (undo.undo (state));
    EXPECT_FLOAT_EQ (value ("fq1f"), 500.0f);
    EXPECT_FLOAT_EQ (value ("fq1g"), 3.0f);
    EXPECT_EQ (gestures.begun ("fq1f"), 1);
    EXPECT_EQ (gestures.begun ("fq1g"), 1);
    EXPECT_EQ (gestures.begun ("fq2q"), 0) << "an unchanged parameter is not written";
    EXPECT_TRUE (gestures.unbalanced().isEmpty());
    EXPECT_TRUE (undo.history.empty());
    EXPECT_EQ (undo.lastWheelMs, 0u) << "the next wheel edit records at once";
    EXPECT_FALSE (undo.canUndo (state));
}

TEST_F (ParamUndoFixture, SnapshotsEqualToThePresentAreDiscarded)
{
    undo.push (state);
    set ("fq2q", 4.0f);
    undo.push (state);

    EXPECT_TRUE (undo.canUndo (state)) << "two snapshots";
    EXPECT_TRUE (undo.undo (state));
    // The newest snapshot, with Q at 4, equals the present and is skipped, so the older one's
    // default Q of 1 is restored.
    EXPECT_FLOAT_EQ (value ("fq2q"), 1.0f) << "the newest snapshot equal to the present was skipped";
    EXPECT_FALSE (undo.undo (state)) << "only equal snapshots were left";
    EXPECT_TRUE (undo.history.empty());
}

TEST_F (ParamUndoFixture, DifferencesOfAtMostOneTenMillionthAreNotWritten)
{
    auto* q = state.getParameter ("fq2q");
    undo.push (state);
    // Q's entry differs from the present by 5e-8, which is at most 1e-7, so it is not written. The
    // frequency entry differs by 0.01, so it is.
    undo.history.back()[2] = q->getValue() + 5e-8f;
    undo.history.back()[0] += 0.01f;

    EXPECT_TRUE (undo.undo (state));
    EXPECT_EQ (gestures.begun ("fq2q"), 0);
    EXPECT_EQ (gestures.begun ("fq1f"), 1);
}

TEST_F (ParamUndoFixture, MissingIdsCountAsZeroAndAreSkipped)
{
    undo.ids.add ("nope");
    undo.push (state);
    // An ID with no parameter is recorded as 0 and skipped when restoring, while the other
    // parameters are still restored.
    EXPECT_EQ (undo.history.back().back(), 0.0f);

    set ("fq1g", 5.0f);
    EXPECT_TRUE (undo.undo (state));
    EXPECT_FLOAT_EQ (value ("fq1g"), 0.0f);
}

TEST_F (ParamUndoFixture, WheelStepsCloserThan701MsMergeIntoOneSnapshot)
{
    juce::uint32 now = 50000;
    const auto wheelStep = [&] (juce::uint32 after)
    {
        now += after;
        undo.pushForWheel (state, now);
        // Q is scaled by 1.1 after each push, so the next push sees a changed state.
        set ("fq2q", value ("fq2q") * 1.1f);
    };

    wheelStep (0);
    wheelStep (300);
    wheelStep (300);
    EXPECT_EQ (undo.history.size(), 1u);
    // The gap is measured from the previous step and not from the first: 1300 ms after the first
    // step, this 700 ms step still merges.
    wheelStep (700);
    EXPECT_EQ (undo.history.size(), 1u) << "700 ms is still the same scroll";
    wheelStep (701);
    EXPECT_EQ (undo.history.size(), 2u);

    EXPECT_TRUE (undo.undo (state));
    const auto before = undo.history.size();
    wheelStep (10);
    EXPECT_EQ (undo.history.size(), before + 1) << "after an undo the next step records at once";
}

TEST (SoloPill, LitPillsTakeTheirColourAndDarkOnesACreamOutline)
{
    const juce::Colour colour { 0xFF20A040 };
    for (const bool on : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 60, 30, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            cdl::SoloPill::paint (g, { 10.0f, 8.0f, 40.0f, 14.0f }, on, colour, "S");
        }
        // The body is exactly the given colour when lit and the background when dark.
        EXPECT_EQ (image.getPixelAt (14, 15), on ? colour : cdl::kBg) << "body, on " << on;

        // The outline's row is covered partly by the line and partly by the body.
        const auto outline = image.getPixelAt (30, 8);
        if (on)
            EXPECT_LE (std::abs (outline.getGreen() - colour.getGreen()) + std::abs (outline.getRed() - colour.getRed()), 4) << "outline";
        else
            EXPECT_GT (outline.getPerceivedBrightness(), 0.35f) << "a cream outline on the dark body";
        // A pixel left of the rectangle must stay fully transparent.
        EXPECT_EQ (image.getPixelAt (5, 15).getAlpha(), 0) << "nothing outside";
    }
}
