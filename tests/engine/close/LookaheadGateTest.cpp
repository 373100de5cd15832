#include "engine/close/GateRig.h"

using namespace vortane::test;

namespace
{
constexpr double kRates[] { 44100.0, 48000.0, 96000.0 };
constexpr float kFloor = 0.01f; // "range" -40 dB
} // namespace

TEST (LookaheadGate, OpensAheadOfTheHitThanksToTheLookahead)
{
    for (const double fs : kRates)
    {
        GateRig rig (fs);
        const int onset = rig.samples (0.2) + 17;
        Signal drum = constant (rig.samples (0.4));
        addHit (drum, fs, onset, 180.0, 0.8, 0.05);

        const Signal gain = rig.gains (drum, 333);
        const int spm = rig.samplesPerMs();
        const int opens = firstAbove (gain, 1.5f * kFloor);

        // The onset's frame ends, and 29 frames later the candidate is judged and accepted.
        EXPECT_EQ (opens, rig.frameEnd (onset) + 29 * spm) << fs;
        const int lead = onset + rig.lookahead() - opens;
        EXPECT_GE (lead, 2 * spm + 1) << fs;
        EXPECT_LE (lead, 3 * spm) << fs;

        // The hit leaves the delay line over a gate that is already nearly open.
        const auto out = (size_t) (onset + rig.lookahead());
        EXPECT_GT (gain[out], 0.8f) << fs;
        EXPECT_FLOAT_EQ (rig.last.out[0][out], drum[(size_t) onset] * gain[out]) << fs;
        EXPECT_FLOAT_EQ (rig.last.out[0][out - 1], 0.0f) << fs;
    }
}

TEST (LookaheadGate, HoldsClosesAndFallsOnTime)
{
    struct Case
    {
        const char* name;
        bool fast;
        bool sustained; // held past the 2-second limit instead of dying away within the hold
        double hold, fall;
    };
    const Case cases[] {
        { "normal hold", false, false, 0.07, 0.1 },
        { "fast hold", true, false, 0.025, 0.03 },
        { "two-second limit", false, true, 2.0, 0.1 },
    };

    for (const double fs : kRates)
    {
        for (const auto& c : cases)
        {
            const auto name = std::string (c.name) + " at " + std::to_string ((int) fs);
            const int onset = GateRig (fs).samples (0.1);
            Signal drum = constant (GateRig (fs).samples (c.sustained ? 2.6 : 0.6));
            if (c.sustained)
            {
                // A steady tone stepping up from a quieter one, so that its level never rises
                // 5 dB over its 30 ms mean again and no later onset renews the gate.
                Signal quiet = constant ((int) drum.size());
                addTone (drum, fs, onset, 180.0, 0.9);
                addTone (quiet, fs, 0, 180.0, 0.45);
                for (int i = 0; i < onset; ++i)
                    drum[(size_t) i] = quiet[(size_t) i];
            }
            else
            {
                addHit (drum, fs, onset, 180.0, 0.8, 0.005);
            }

            // Hit level just under the loud part, gate 8 dB: the lower level is the "strong"
            // level, which refuses the quiet lead-in, and the close level lies 8 dB under it,
            // which the dying hit passes well within the hold.
            GateRig rig (fs);
            rig.h.set ("gatefast", c.fast ? 1.0f : 0.0f);
            rig.h.set ("strong", rig.bandPeakDb (drum) - 2.0f);
            rig.h.set ("gate", 8.0f);

            const Signal gain = rig.gains (drum);
            const int opens = firstAbove (gain, 1.5f * kFloor);
            ASSERT_GT (opens, 0) << name;

            // Closing starts when the hold (or the limit) runs out and lasts the look-ahead.
            const int falls = firstFall (gain, opens);
            EXPECT_EQ (falls - opens, rig.samples (c.hold) - 1 + rig.lookahead()) << name;

            // Rise and fall are one-pole moves of 1 ms and of the mode's fall time.
            const auto openShare = [&] (int i)
            { return (gain[(size_t) i] - kFloor) / (1.0f - kFloor); };
            const int risen = firstAbove (gain, kFloor + (1.0f - kFloor) * (1.0f - (float) std::exp (-1.0)), opens);
            EXPECT_NEAR (risen - (opens - 1), 0.001 * fs, 1.0) << name;

            int fallen = falls;
            while (openShare (fallen) > openShare (falls - 1) * (float) std::exp (-1.0))
                ++fallen;
            EXPECT_NEAR (fallen - (falls - 1), c.fall * fs, 1.0 + 1e-3 * c.fall * fs) << name; // float coefficient
        }
    }
}

TEST (LookaheadGate, ReportsItsGainReductionPerBlock)
{
    struct Case
    {
        const char* name;
        float gateSwitch, range, expectedDb;
    };
    const Case cases[] {
        { "closed at -40 dB", 0.0f, -40.0f, 40.0f },
        { "closed at -12 dB", 0.0f, -12.0f, 12.0f },
        { "closed, floor at -79.9 dB or below", 0.0f, -79.9f, 100.0f },
        { "gate off", 1.0f, -40.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        GateRig rig (48000.0);
        rig.h.set ("gatebyp", c.gateSwitch);
        rig.h.set ("range", c.range);
        rig.gains (constant (4800));
        EXPECT_NEAR (rig.h.published.gateGrDb.load(), c.expectedDb, 1e-3) << c.name;
    }
}
