// What the pages read from the processor: learn statuses, the gate's hit mark, the held
// reduction text and the main meters.
#include "editor/PageCallbacks.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using vortane::test::ProcessorFixture;

// The order of the rules, as the cases show it. A nonzero learnSeconds wins: even 0.4 gives "Stop
// 0 s", and it wins over pending. Pending gives "Calculating", even with zero hits. A hit count of
// 0 gives "!No hits" on both pages, whether or not anything was learned. Otherwise "Learn" shows,
// with the "!" prefix only on the drum page (last argument true) and only while nothing is
// learned.
TEST (LearnStatus, FirstMatchingRuleWins)
{
    struct Case
    {
        float seconds;
        bool pending;
        float hitCount;
        bool learned;
        const char* drum;
        const char* comp;
    };
    const Case cases[] {
        { 0.4f, false, -1, false, "Stop 0 s", "Stop 0 s" },
        { 7.3f, false, -1, false, "Stop 7 s", "Stop 7 s" },
        { 29.9f, true, 0, true, "Stop 29 s", "Stop 29 s" }, // listening wins over a pending analysis
        { 0.0f, true, -1, false, "Calculating", "Calculating" },
        { 0.0f, true, 0, false, "Calculating", "Calculating" },
        { 0.0f, false, -1, false, "!Learn", "Learn" },
        { 0.0f, false, -1, true, "Learn", "Learn" },
        { 0.0f, false, 12, false, "!Learn", "Learn" },
        { 0.0f, false, 12, true, "Learn", "Learn" },
        { 0.0f, false, 0, false, "!No hits", "!No hits" },
        { 0.0f, false, 0, true, "!No hits", "!No hits" },
    };

    for (const auto& c : cases)
    {
        // Spells out each case's inputs so a failure says which row broke.
        const auto where = juce::String (c.seconds) + " s, pending " + juce::String ((int) c.pending) + ", hits "
                           + juce::String (c.hitCount) + ", learned " + juce::String ((int) c.learned);
        EXPECT_EQ (vortane::learnStatus (c.seconds, c.pending, c.hitCount, c.learned, true), c.drum) << where;
        EXPECT_EQ (vortane::learnStatus (c.seconds, c.pending, c.hitCount, c.learned, false), c.comp) << where;
    }
}

// The mark shows for 1499 ms after the hit but not at 1500. A larger gate gives a lower mark: 0
// gives 1, 10 gives 0.75, 20 gives 0.5 and 40 gives 0.
TEST (HitMark, ShowsTheLastHitForOneAndAHalfSeconds)
{
    struct Case
    {
        float gate;
        uint32_t hitMs, nowMs;
        float expected;
    };
    const Case cases[] {
        { 0, 1000, 1000, 1.0f },
        { 10, 1000, 2499, 0.75f },
        { 10, 1000, 2500, 0.0f },
        { 40, 1000, 1200, 0.0f },
        { 20, 0xFFFFFF00u, 1000, 0.5f }, // the counter wrapped 1256 ms after the hit
        { 20, 0xFFFFFF00u, 1300, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (vortane::hitMark (c.gate, c.hitMs, c.nowMs), c.expected) << c.hitMs << " -> " << c.nowMs;
}

TEST (ReductionText, NegatesWithOneDecimal)
{
    // 12.96 shows as -13.0, so this text rounds, unlike the learn seconds, which drop the
    // fraction.
    EXPECT_EQ (vortane::reductionText (6.04f), "-6.0 dB");
    EXPECT_EQ (vortane::reductionText (12.96f), "-13.0 dB");
}

// An empty subclass, so these TEST_F tests get their own suite name while reusing
// ProcessorFixture.
struct PageCallbacks : ProcessorFixture
{
};

TEST_F (PageCallbacks, DrumMeterReadsZeroWhileTheGateIsOff)
{
    // The callable is made before the published value is set and still returns 17.5, so it reads
    // the gate's bypass and the published value on each call rather than when it is created.
    const auto level = vortane::drumPageMeterLevel (*processor);
    processor->published.gateGrDb = 17.5f;

    set ("gatebyp", 0);
    EXPECT_FLOAT_EQ (level(), 17.5f);
    set ("gatebyp", 1);
    EXPECT_FLOAT_EQ (level(), 0.0f);
}

TEST_F (PageCallbacks, LearnStatusesFollowThePublishedValues)
{
    const auto drum = vortane::drumPageLearnStatus (*processor);
    const auto comp = vortane::compPageLearnStatus (*processor);
    auto& published = processor->published;

    EXPECT_EQ (drum(), "!Learn"); // after start-up: hit count -1, nothing learned
    EXPECT_EQ (comp(), "Learn");

    // Pending is also true here, and the running learn still wins.
    published.learnSeconds = 3.9f;
    processor->learn.pending = true;
    EXPECT_EQ (drum(), "Stop 3 s");

    published.learnSeconds = 0.0f;
    EXPECT_EQ (comp(), "Calculating");

    processor->learn.pending = false;
    published.hitCount = 0.0f;
    EXPECT_EQ (drum(), "!No hits");

    published.hitCount = 9.0f;
    processor->learned = true;
    EXPECT_EQ (drum(), "Learn");
}

TEST_F (PageCallbacks, HeldReductionTextAndMarkerShareOneHold)
{
    // One Hold shared by both callables, so whichever is called feeds the same peak window.
    auto hold = std::make_shared<vortane::Hold>();
    const auto text = vortane::heldReductionText (*processor, hold);
    const auto marker = vortane::heldReductionMarker (*processor, hold);

    processor->published.compGrDb = 6.04f;
    EXPECT_EQ (text(), "-6.0 dB");
    // The published value drops to 2, but the hold keeps 6.04 for both the marker and the text.
    processor->published.compGrDb = 2.0f;
    EXPECT_FLOAT_EQ (marker(), 6.04f) << "the text's feed holds for the marker";
    EXPECT_EQ (text(), "-6.0 dB");
}

// Each factory returns a callable that passes its published value through unchanged.
TEST_F (PageCallbacks, CompressorKnobsReadLevelAndMakeup)
{
    processor->published.compLevelDb = -23.0f;
    processor->published.autoMakeupDb = 4.5f;
    processor->published.compGrDb = 3.0f;

    EXPECT_FLOAT_EQ (vortane::compLevel (*processor)(), -23.0f);
    EXPECT_FLOAT_EQ (vortane::makeupMeter (*processor)(), 4.5f);
    EXPECT_FLOAT_EQ (vortane::compPageMeterLevel (*processor)(), 3.0f);
}
} // namespace
