/*
 * Tests the processor shell: its starting meter and flag values and host-facing answers, that a
 * first type-timer tick overwrites nothing, which bus layouts are accepted, and that destroying
 * the processor while a learn result is pending leaves the posted update without effect.
 */
#include "support/LayoutCases.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"

using vortane::test::ProcessorFixture;

using ProcessorShell = ProcessorFixture;

TEST_F (ProcessorShell, StartsWithItsInitialValues)
{
    auto& p = *processor;
    EXPECT_EQ (p.getName(), "CDL Vortane");
    EXPECT_EQ (p.published.hitCount.load(), -1.0f);
    EXPECT_EQ (p.published.compLevelDb.load(), -120.0f);
    EXPECT_EQ (p.published.lastHitGate.load(), 40.0f);
    EXPECT_EQ (p.published.lastHitMs.load(), 0u);
    EXPECT_EQ (p.published.gateGrDb.load(), 0.0f);
    EXPECT_EQ (p.published.learnSeconds.load(), 0.0f);
    EXPECT_TRUE (p.eqOpen.load());
    EXPECT_FALSE (p.learned.load());
    EXPECT_EQ (p.auditionMode.load(), -1);
    EXPECT_EQ (p.auditionFreq.load(), 1000.0f);
    EXPECT_EQ (p.auditionQ.load(), 1.0f);
    EXPECT_EQ (p.freeEq.soloBand.load(), -1);
    EXPECT_EQ (p.getSampleRate(), 48000.0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    for (const int index : { -1, 0, 1, 99 })
        EXPECT_EQ (p.getProgramName (index), "") << index;
    // 1 is the "type" default, shown as "Snare" in the layout test.
    EXPECT_EQ (value ("type"), 1.0f);
}

TEST_F (ProcessorShell, FirstTimerTickWritesNoPreset)
{
    set ("note", 123.0f);
    processor->published.hitCount = 5.0f;
    processor->learned = true;
    // The test sets values first, then requires that the tick leaves the parameter, hit count and
    // learned flag unchanged.
    processor->typeTick();
    EXPECT_FLOAT_EQ (value ("note"), 123.0f);
    EXPECT_EQ (processor->published.hitCount.load(), 5.0f);
    EXPECT_TRUE (processor->learned.load());
}

TEST_F (ProcessorShell, AcceptsMatchingMonoOrStereoOnly)
{
    for (const auto& c : vortane::test::layoutCases())
        EXPECT_EQ (processor->checkBusesLayoutSupported (vortane::test::layoutOf (c.in, c.out)), c.accepted) << c.name;
}

TEST_F (ProcessorShell, DestroyingWhileALearnWaitsDropsTheAnalysis)
{
    // Three seconds of silence while learning, then learn off and one more block, leave the
    // analysis posted but not yet run.
    prepare (44100.0);
    set ("learn", 1.0f);
    processSilence (44100 * 3);
    set ("learn", 0.0f);
    processSilence (512);
    ASSERT_TRUE (processor->learn.pending.load());

    processor.reset();

    // Once what was posted before now has run, the dropped update has had its turn, and must
    // not have run on the dead processor.
    EXPECT_TRUE (vortane::test::runMessageLoopUntilDispatched());
}
