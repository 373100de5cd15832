#include "engine/close/GateRig.h"
#include "support/Response.h"

using namespace vortane::test;

namespace
{
constexpr double kFs = 48000.0;
constexpr float kFloor = 0.01f; // "range" -40 dB

Signal hitAt (double frequency, double amplitude, double decaySeconds = 0.03)
{
    Signal drum = constant ((int) (0.4 * kFs));
    addHit (drum, kFs, (int) (0.1 * kFs), frequency, amplitude, decaySeconds);
    return drum;
}

bool gateOpened (const Signal& gain)
{
    return firstAbove (gain, 1.5f * kFloor) >= 0;
}
} // namespace

TEST (HitDetector, MarksTheGateSettingAtWhichTheHitSitsOnTheLowerLevel)
{
    struct Case
    {
        const char* name;
        int type;
        float note, bend;
        double probe, highPassHz, lowPassHz; // band A of the drum
    };
    const Case cases[] {
        { "kick", 0, 60.0f, 1.4f, 50.0, 35.0, 72.0 },
        { "snare", 1, 180.0f, 1.03f, 180.0, 162.0, 1.1 * 180.0 * 1.03 },
        { "tom", 2, 90.0f, 1.3f, 102.0, 81.0, 1.1 * 90.0 * 1.3 },
    };

    for (const auto& c : cases)
    {
        // A steady tone, faded in, settles within the 30 judged frames.
        const double amplitude = 0.5;
        Signal drum = constant ((int) (0.3 * kFs));
        addTone (drum, kFs, (int) (0.1 * kFs), c.probe, amplitude, 0.01);

        GateRig rig (kFs, c.type);
        rig.h.set ("note", c.note);
        rig.h.set ("bend", c.bend);
        rig.h.set ("strong", -6.0f);
        const std::uint32_t before = juce::Time::getMillisecondCounter();
        rig.gains (drum);

        // Channel 0 is half of the detector's mono input.
        const double bandDb = 20.0 * std::log10 (amplitude / 2.0) + butterworthDb (true, 4, c.probe, c.highPassHz, kFs)
                              + butterworthDb (false, 4, c.probe, c.lowPassHz, kFs);
        EXPECT_NEAR (rig.h.published.lastHitGate.load(), -6.0 - bandDb + 8.0, 0.25) << c.name;
        EXPECT_GE (rig.h.published.lastHitMs.load(), before) << c.name;
        EXPECT_LE (rig.h.published.lastHitMs.load(), juce::Time::getMillisecondCounter()) << c.name;
    }
}

TEST (HitDetector, JudgesByLevelAgainstTheGateMark)
{
    // "strong" sits 5 dB over the hit's band peak, so the hit's mark is 13 dB: the gate knob
    // must pass 13 dB for the hit to reach the lower level.
    const Signal snare = hitAt (180.0, 0.5);
    const float snarePeak = GateRig (kFs).bandPeakDb (snare);

    struct Case
    {
        const char* name;
        float gate;
        bool gateOn, accepted;
    };
    const Case cases[] {
        { "gate 1 dB under the mark", 12.0f, true, false },
        { "gate at the mark plus 7 dB: over strong", 20.0f, true, true },
        { "gate off, still judged", 12.0f, false, false },
    };

    for (const auto& c : cases)
    {
        GateRig rig (kFs);
        rig.h.set ("strong", snarePeak + 5.0f);
        rig.h.set ("gate", c.gate);
        rig.h.set ("gatebyp", c.gateOn ? 0.0f : 1.0f);
        const Signal gain = rig.gains (snare);

        EXPECT_NEAR (rig.h.published.lastHitGate.load(), 13.0f, 1e-4) << c.name;
        if (c.gateOn)
        {
            EXPECT_EQ (gateOpened (gain), c.accepted) << c.name;
            EXPECT_EQ (rig.h.published.gateGrDb.load() == 40.0f, ! c.accepted) << c.name;
        }
    }
}

TEST (HitDetector, BetweenTheLevelsTheBandBalanceDecides)
{
    // Steady tones between the lower and the strong level, whose band energies stand in a
    // known ratio: band A's share of band B's energy must reach 0.3 on Kick, 0.5 otherwise.
    struct Case
    {
        const char* name;
        int type;
        float note, bend;
        double tone;
        bool accepted;
    };
    const Case cases[] {
        { "tom, in band A (ratio about 0.75)", 2, 90.0f, 1.3f, 102.0, true },
        { "tom, above band A (about 0.001)", 2, 90.0f, 1.3f, 300.0, false },
        { "kick, on band A's upper edge (about 0.4)", 0, 80.0f, 1.0f, 100.0, true },
        { "snare, the same upper edge (about 0.37)", 1, 80.0f / 1.1f * 1.2f, 1.0f, 100.0, false },
        { "snare, under band B's 60 Hz edge (about 1.7)", 1, 60.0f, 1.03f, 50.0, true },
        { "tom, band B from 30 Hz (about 0.33)", 2, 60.0f, 1.03f, 50.0, false },
    };

    for (const auto& c : cases)
    {
        Signal drum = constant ((int) (0.4 * kFs));
        addTone (drum, kFs, (int) (0.1 * kFs), c.tone, 0.5, 0.005);

        GateRig rig (kFs, c.type);
        rig.h.set ("note", c.note);
        rig.h.set ("bend", c.bend);
        rig.h.set ("strong", rig.bandPeakDb (drum) + 24.0f); // levels 8 dB either side
        EXPECT_EQ (gateOpened (rig.gains (drum)), c.accepted) << c.name;
    }
}

TEST (HitDetector, OnsetsCloserThan13FramesAreOne)
{
    // A hit, then a click short enough that only its own frame rises over the mean. When the
    // click becomes a candidate of its own, its acceptance renews the hold 13 frames after the
    // hit, and the gate closes that much later.
    const int onset = (int) (0.1 * kFs);
    Signal hit = constant ((int) (0.4 * kFs));
    addHit (hit, kFs, onset, 180.0, 0.8, 0.005);
    const float hitPeak = GateRig (kFs).bandPeakDb (hit);

    for (const int apart : { 12, 13 })
    {
        Signal drum = hit;
        addHit (drum, kFs, onset + apart * 48, 180.0, 0.8, 0.0003);

        GateRig rig (kFs);
        rig.h.set ("gatefast", 1.0f);
        rig.h.set ("strong", hitPeak - 12.0f);
        rig.h.set ("gate", 8.0f);
        const Signal gain = rig.gains (drum);

        const int opens = firstAbove (gain, 1.5f * kFloor);
        const int renewal = apart == 13 ? 13 * rig.samplesPerMs() : 0;
        EXPECT_EQ (firstFall (gain, opens) - opens, rig.samples (0.025) - 1 + rig.lookahead() + renewal) << apart << " frames apart";
    }
}

TEST (HitDetector, ComparesEachFrameWithTheMeanOfThe30BeforeIt)
{
    // A constant level, then a step: an onset needs 1.778 times the mean of the 30 frames before
    // the step. Counting the step's own frame in that mean would raise the bar to 1.827.
    for (const float step : { 1.75f, 1.80f })
    {
        CloseChainHarness h (kFs);
        h.run ({ constant ((int) (0.1 * kFs), 0.01f) });
        h.published.lastHitMs = 0; // the level's own onsets have been judged by now
        h.run ({ constant ((int) (0.1 * kFs), 0.01f * step) });
        EXPECT_EQ (h.published.lastHitMs.load() != 0, step > 1.778f) << step;
    }
}

TEST (HitDetector, JudgesAlikeWhereverBlocksAndRunsCutTheFrames)
{
    // A frame's statistics gather over the runs of frames cut from each block and carry from one
    // run to the next; at 192 kHz a frame spans several runs. Hits at falling levels, the last
    // one under band A, so that level and band balance both judge: how the stream is cut must
    // move no acceptance by a sample and change no mark.
    for (const double fs : { 44100.0, 192000.0 })
    {
        Signal drum = constant ((int) (0.5 * fs));
        addHit (drum, fs, (int) (0.05 * fs) + 5, 180.0, 0.8, 0.02);
        addHit (drum, fs, (int) (0.2 * fs) + 11, 180.0, 0.1, 0.02);
        addHit (drum, fs, (int) (0.35 * fs) + 3, 60.0, 0.8, 0.02);

        const auto judged = [&] (int blockSize)
        {
            GateRig rig (fs);
            rig.h.set ("strong", -20.0f);
            rig.h.set ("gate", 20.0f);
            return std::make_pair (rig.gains (drum, blockSize), rig.h.published.lastHitGate.load());
        };

        const auto [gain, mark] = judged (cdl::LaneBlock::kMaxFrames);
        ASSERT_TRUE (gateOpened (gain)) << fs;
        for (const int blockSize : { 1, 7, 45, 333, 4096 })
        {
            const auto [otherGain, otherMark] = judged (blockSize);
            EXPECT_EQ (otherGain, gain) << fs << " Hz, blocks of " << blockSize;
            EXPECT_EQ (otherMark, mark) << fs << " Hz, blocks of " << blockSize;
        }
    }
}

TEST (HitDetector, FindsTheOnsetOfASingleSampleWhereverItFalls)
{
    // A frame's input peak is the largest of all its samples, however a block and its runs cut
    // the frame: a lone sample is an onset wherever it sits.
    for (const double fs : { 44100.0, 192000.0 })
        for (const int blockSize : { 1, 7, 45, 64, 333 })
            for (int at = 1000; at < 1008; ++at)
            {
                Signal click = constant ((int) (0.1 * fs));
                click[(size_t) at] = 0.5f;
                CloseChainHarness h (fs);
                h.published.lastHitMs = 0;
                h.run ({ click }, blockSize);
                EXPECT_NE (h.published.lastHitMs.load(), 0u) << fs << " Hz, blocks of " << blockSize << ", sample " << at;
            }
}
