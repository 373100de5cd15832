/*
 * Tests the close chain as a whole through CloseChainHarness. Each test builds a harness, sets
 * parameters by id and runs signals cut into blocks. run returns the output channels plus the
 * power and body rings, and the published atomics carry the meters. The cases cover bit-exact
 * pass-through with neutral stages, the output-gain glide and polarity flip, bypass delay, mono
 * capture for learning, redesign after prepare or a setting change, and finite results under
 * random settings.
 */
#include "support/CloseChainHarness.h"

#include <gtest/gtest.h>

#include <random>

using namespace vortane::test;

namespace
{
// Seeded uniform noise, so the same seed always gives the same samples and seeds 1 and 2 give
// distinct stereo channels.
Signal noiseSamples (int length, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    Signal s ((size_t) length);
    for (auto& v : s)
        v = uniform (random);
    return s;
}
} // namespace

TEST (CloseChain, PassesAudioBitExactWithTheGateOffAndEveryStageAtZero)
{
    for (const double fs : { 44100.0, 96000.0 })
    {
        for (const int blockSize : { 1, 17, 512, 8192 })
        {
            for (const int channels : { 1, 2 })
            {
                CloseChainHarness h (fs);
                // 20000 samples leave a partial last block for every size: remainders of 8 with
                // 17, 32 with 512 and 3616 with 8192.
                std::vector<Signal> in { noiseSamples (20000, 1) };
                if (channels == 2)
                    in.push_back (noiseSamples (20000, 2));
                const auto run = h.run (in, blockSize);
                // Exact vector equality: no rounding from any stage is allowed.
                EXPECT_EQ (run.out, in) << fs << " Hz, blocks of " << blockSize << ", " << channels << " channels";
                EXPECT_EQ (run.powerRing, constant (20000));
                EXPECT_EQ (run.bodyRing, constant (20000));
            }
        }
    }
}

TEST (CloseChain, OutputGainGlidesOver20MsAndPolarityInverts)
{
    constexpr double kFs = 48000.0;
    // −12 dB, about 0.2512 in linear gain.
    const float target = cdl::dbToGainOrZero (-12.0f);

    // The smoother's float steps from 0 dB, where prepare started it.
    std::vector<float> gains { 1.0f };
    // The reference repeats the same float smoother sample by sample so its rounding matches the
    // chain's. gains[0] is the starting 1.0, and gainAt(i) is the gain after sample i, so
    // gainAt(−1) is 1.
    for (int i = 0; i < 9600; ++i)
        gains.push_back (cdl::smooth (gains.back(), target, cdl::onePoleCoefficient (0.02, kFs)));
    const auto gainAt = [&] (int i)
    { return (double) gains[(size_t) (i + 1)]; };

    // The smoother starts at 0 dB from prepare; the power stage adds to both channels.
    CloseChainHarness h (kFs);
    h.set ("out", -12.0f);
    h.set ("power", 100.0f);
    const Signal x = constant (9600, 0.5f);
    const auto run = h.run ({ x, x });

    int n = 0;
    // Removes the power signal, taken at the previous sample's gain, and counts samples until the
    // remaining distance to the target falls under 1/e of the full 0 to −12 dB span.
    while ((run.out[0][(size_t) n] / (0.5 + run.powerRing[(size_t) n] / gainAt (n - 1)) - target) / (1.0 - target) > std::exp (-1.0))
        ++n;
    // One time constant: 0.02 × 48000 = 960 samples, with n + 1 converting the index to a count.
    EXPECT_NEAR (n + 1, 0.02 * kFs, 1.0);

    // Ring 1 shows the added signal at the output gain of the sample before it moved.
    for (int i = 0; i < (int) x.size(); ++i)
    {
        const double added = run.out[0][(size_t) i] / gainAt (i) - 0.5;
        // The ring lags the output gain by one sample; the tolerance is 2e-5 relative to the added
        // signal.
        ASSERT_NEAR (run.powerRing[(size_t) i], added * gainAt (i - 1), 2e-5 * std::abs (added)) << i;
    }

    CloseChainHarness inverted (kFs);
    inverted.set ("phase", 1.0f);
    const Signal y = noiseSamples (4096, 3);
    // Phase inversion on channel 1 must be an exact sign flip.
    const auto flipped = inverted.run ({ y, y }).out;
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_EQ (flipped[1][i], -y[i]) << i;
}

TEST (CloseChain, BypassOutputsTheDryInputDelayedOnlyWhileTheGateIsOn)
{
    for (const bool gateOn : { true, false })
    {
        CloseChainHarness h (48000.0);
        // Every stage and the EQ band are turned up so any leak of the processed chain into the
        // bypassed output would show.
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "bypass", 1.0f }, { "gatebyp", gateOn ? 0.0f : 1.0f }, { "clean", 6.0f }, { "body", 6.0f }, { "bodyc", 100.0f }, { "power", 100.0f }, { "punch", 6.0f }, { "air", 6.0f }, { "out", 6.0f }, { "phase", 1.0f }, { "fq1on", 1.0f }, { "fq1g", 6.0f } })
            h.set (id, value);

        Signal x = noiseSamples (9600, 4);
        addHit (x, 48000.0, 2000, 180.0, 0.9, 0.05);
        const auto run = h.run ({ x, x }, 480);

        // 1536 samples is 32 ms at 48 kHz, the same length GateRig's lookahead gives.
        const size_t delay = gateOn ? (size_t) h.chain.lookahead() : 0;
        EXPECT_EQ (delay, gateOn ? 1536u : 0u);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ (run.out[0][i], i < delay ? 0.0f : x[i - delay]) << (gateOn ? "gate on" : "gate off") << ", sample " << i;
        EXPECT_EQ (run.powerRing, constant ((int) x.size()));
        EXPECT_EQ (run.bodyRing, constant ((int) x.size()));
        // With bypass on, both meters must stay at exactly 0.
        EXPECT_EQ (h.published.bodyGrDb.load(), 0.0f);
        EXPECT_EQ (h.published.powerGrDb.load(), 0.0f);
    }
}

TEST (CloseChain, RecordsTheMonoInputForLearning)
{
    const Signal x = noiseSamples (1000, 5);
    // Opposite channels average to exactly zero, which shows the capture sums the channels instead
    // of taking one.
    Signal opposite (x.size()), other = noiseSamples (1000, 6);
    for (size_t i = 0; i < x.size(); ++i)
        opposite[i] = -x[i];

    struct Case
    {
        const char* name;
        std::vector<Signal> in;
    };
    const Case cases[] { { "mono", { x } }, { "stereo", { x, other } }, { "opposite channels", { x, opposite } } };

    for (const auto& c : cases)
    {
        CloseChainHarness h;
        h.learn.allocate (48000);
        h.learn.startOrStop (true, 0);
        // 333-sample blocks split 1000 samples as 3 × 333 + 1, so the capture must continue across
        // blocks, including a final one-sample block.
        h.run (c.in, 333);
        ASSERT_EQ (h.learn.size(), 1000) << c.name;
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ (h.learn.values()[i], c.in.size() == 1 ? x[i] : (c.in[0][i] + c.in[1][i]) / 2.0f) << c.name << " sample " << i;
    }
}

TEST (CloseChain, RedesignsAfterPrepareAndWhenASettingChanges)
{
    CloseChainHarness h (48000.0);
    h.set ("body", 6.0f);
    // 180 × sqrt(1.03) ≈ 182.7 Hz, the body centre in the same note × sqrt(bend) form as bodyHz.
    const double centre = 180.0 * std::sqrt (1.03);
    EXPECT_NEAR (h.sineGainDb (centre), 6.0, 0.02);

    // The same settings at another rate must be designed anew.
    h.prepare (96000.0);
    // At 96 kHz with unchanged settings, the design must be redone to keep the same 6 dB.
    EXPECT_NEAR (h.sineGainDb (centre), 6.0, 0.02);

    h.set ("body", 3.0f);
    EXPECT_NEAR (h.sineGainDb (centre), 3.0, 0.02);
}

TEST (CloseChain, StaysFiniteAtEverySettingRateAndBlockSize)
{
    // Every parameter drawn from its own range, endpoints included; drums hit hard over noise,
    // DC and full-scale steps, then silence.
    std::mt19937 random (7);
    for (const double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int blockSize : { 1, 64, 8192 })
        {
            CloseChainHarness h (fs);
            for (const auto& spec : vortane::parameterSpecs())
            {
                std::uniform_int_distribution<int> pick (0, 3);
                const int choices = spec.choiceCount();
                // Choice parameters span 0 to count − 1; continuous ones span start to end.
                const float low = spec.isChoice() ? 0.0f : spec.start, high = spec.isChoice() ? (float) (choices - 1) : spec.end;
                const int p = pick (random);
                // Draws 0 and 1 pick the endpoints, 2 and 3 a uniform value, so each endpoint
                // comes up with probability 1/4.
                const float value = p == 0 ? low : p == 1 ? high
                                                          : std::uniform_real_distribution<float> (low, high) (random);
                h.set (spec.id, spec.isChoice() ? std::round (value) : value);
            }
            // Overrides the random type so it is restricted to 0, 1 or 2.
            h.set ("type", (float) std::uniform_int_distribution<int> (0, 2) (random));
            h.set ("bypass", 0.0f); // bypass would hide the chain's own output
            // Prepares again after all settings have changed, at the same rate.
            h.prepare (fs);

            const int length = (int) (0.6 * fs);
            Signal left = noiseSamples (length, 8, 0.05f), right = constant (length, 0.25f);
            for (int k = 0; k < 8; ++k)
                addHit (left, fs, (int) (0.05 * k * fs), 60.0 + 40.0 * k, 1.0, 0.02);
            // A full-scale negative step on a DC of 0.25 for an eighth of the length; at 48 kHz
            // that is samples 14400 to 17999.
            std::fill (right.begin() + length / 2, right.begin() + length / 2 + length / 8, -1.0f);
            // Both channels end with a sixth of silence, so decays and releases run on zero input.
            std::fill (left.end() - length / 6, left.end(), 0.0f);
            std::fill (right.end() - length / 6, right.end(), 0.0f);

            const auto run = h.run ({ left, right }, blockSize);
            const auto finite = [] (const Signal& s)
            { return std::all_of (s.begin(), s.end(), [] (float v)
                                  { return std::isfinite (v); }); };
            EXPECT_TRUE (finite (run.out[0]) && finite (run.out[1]) && finite (run.powerRing) && finite (run.bodyRing))
                << fs << " Hz, blocks of " << blockSize;
            // The meters must stay finite as well as the audio.
            for (const float v : { h.published.gateGrDb.load(), h.published.bodyGrDb.load(), h.published.powerGrDb.load(), h.published.lastHitGate.load() })
                EXPECT_TRUE (std::isfinite (v)) << fs << " Hz, blocks of " << blockSize;
        }
    }
}
