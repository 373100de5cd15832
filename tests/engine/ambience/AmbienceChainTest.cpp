/*
 * Drives AmbienceChainRig through the fixture with constant, stepped, sine and noise signals. It
 * compares the output and published values against closed-form expectations: the static
 * compression curve, channel linking, time constants, automatic makeup, filter and equaliser
 * magnitudes, stage switch-off limits, bypass, polarity, output smoothing, level and reduction
 * meters, learn recording and finiteness. The helpers turn ratio values into choice indices and
 * measure per-sample reduction and crossing times from an input and its processed copy. Each test
 * sets the fields it needs, often after resetting settings to the Room preset, and calls prepare
 * before running.
 */
#include "engine/ambience/AmbienceChainFixture.h"
#include "engine/ambience/AmbienceRatios.h"
#include "support/Response.h"

#include <algorithm>

using namespace vortane;
using namespace vortane::test;

namespace
{
constexpr auto kOverhead = drum::overhead;
constexpr auto kRoom = drum::room;

// Ratio choices by value, so that a case reads as its ratio.
int overheadChoice (float ratio)
{
    // Returns the index of the ratio in kOverheadRatios by exact float comparison. A ratio that is
    // not listed yields the array's size, which is not a valid choice.
    return (int) (std::find (std::begin (kOverheadRatios), std::end (kOverheadRatios), ratio) - std::begin (kOverheadRatios));
}

int roomChoice (float ratio)
{
    return (int) (std::find (std::begin (kRoomRatios), std::end (kRoomRatios), ratio) - std::begin (kRoomRatios));
}

void setRatio (AmbienceSettings& s, float ratio)
{
    // The field is chosen from the settings' current type, so the type must be set before the
    // ratio.
    if (s.isRoom())
        s.roomRatio = roomChoice (ratio);
    else
        s.overheadRatio = overheadChoice (ratio);
}

// Gain reduction (dB) of each sample from a signal and its processed copy, with unity makeup.
std::vector<double> reductionDb (const Signal& in, const Signal& out)
{
    // Per sample, -20·log10(out / in); for example, out / in = 0.125 gives about 18.06 dB. This
    // equals the reduction only while makeup and output gain are unity, and an input sample of
    // zero would divide by zero, so callers pass nonzero constants.
    std::vector<double> gr (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        gr[i] = -toDb (out[i] / in[i]);
    return gr;
}

// Fractional index, counted from `from`, at which the values first reach `level` (rising or
// falling), interpolated linearly between samples.
double crossing (const std::vector<double>& values, size_t from, double level)
{
    // The direction comes from the value at from: below the level means searching for a rise,
    // otherwise for a fall.
    const bool rising = values[from] < level;
    for (size_t i = from + 1; i < values.size(); ++i)
    {
        // Linear interpolation between the two samples around the crossing. For example, values 10
        // and 14 at indices from + 4 and from + 5 with level 11.38 give 4 + 1.38 / 4 = 4.345. If
        // the level is never reached, the function returns -1.
        if (rising ? values[i] >= level : values[i] <= level)
            return (double) (i - 1 - from) + (level - values[i - 1]) / (values[i] - values[i - 1]);
    }
    return -1.0;
}
} // namespace

TEST_F (AmbienceChainFixture, ConstantLevelSettlesOnTheStaticCurve)
{
    // reductionDb is the expected settled reduction and published reduction. publishedMakeupDb is
    // the expected published automatic makeup, which is also the applied makeup when autoMakeup is
    // on.
    struct Case
    {
        const char* name;
        drum::Type type;
        float ratio;
        bool fast;
        float overDb;
        float makeupDb;
        bool autoMakeup;
        double reductionDb, publishedMakeupDb;
    };

    // Room: reduction (1 - 1/R) × over above the knee (6 dB Normal, 1 dB Fast), quadratic inside.
    // Overhead: the detector hears the output, so the output ends over / R above the threshold;
    // inside its 3 dB knee, gr = 0.5 (2.5 - gr)² for 1 dB over at 4:1 gives gr = 3.5 - √6.
    const Case cases[] {
        { "room 4:1 above knee", kRoom, 4, false, 12, 0, false, 9, 0 },
        { "room 10:1 fast above knee", kRoom, 10, true, 12, 0, false, 10.8, 0 },
        { "room 18:1 inside knee", kRoom, 18, false, 2, 0, false, 17.0 / 18.0 * 25.0 / 12.0, 0 },
        { "room 10:1 at the knee's end", kRoom, 10, false, 3, 0, false, 2.7, 0 },
        { "room 4:1 fast at the knee's end", kRoom, 4, true, 0.5f, 0, false, 0.375, 0 },
        { "room below the normal knee", kRoom, 4, false, -3.5f, 0, false, 0, 0 },
        { "room fast knee is narrower", kRoom, 4, true, -1, 0, false, 0, 0 },
        { "overhead 2:1", kOverhead, 2, false, 12, 0, false, 6, 0 },
        { "overhead 4:1 ends 3 dB over", kOverhead, 4, false, 12, 0, false, 9, 0 },
        { "overhead 10:1 fast", kOverhead, 10, true, 24, 0, false, 21.6, 0 },
        { "overhead 4:1 inside knee", kOverhead, 4, false, 1, 0, false, 3.5 - std::sqrt (6.0), 0 },
        { "room manual makeup", kRoom, 4, false, 12, 5, false, 9, 0 },
        { "room automatic makeup", kRoom, 4, false, 12, 5, true, 9, 6.3 },
        { "overhead automatic makeup", kOverhead, 4, false, 12, 0, true, 9, 6.3 },
        { "automatic makeup limit", kRoom, 18, false, 36, 0, true, 34, 20 },
    };

    for (const auto& c : cases)
    {
        // Resetting to the Room preset per case keeps the previous case's type, ratio or makeup
        // from leaking in; prepare then applies the new settings.
        settings = {};
        settings.type = c.type;
        settings.threshold = -30.0f;
        setRatio (settings, c.ratio);
        settings.fast = c.fast;
        settings.makeup = c.makeupDb;
        settings.autoMakeup = c.autoMakeup;
        prepare();

        // The level sits overDb above the -30 dB threshold. One second at 48 kHz lets the detector
        // settle before the last sample is measured.
        const float level = cdl::dbToGain (settings.threshold + c.overDb);
        auto signal = constantSignal (level, 48000);
        run (signal);

        // The output gain over the input is makeup minus reduction. For the room automatic case
        // this is 6.3 - 9 = -2.7 dB, and the manual 5 dB is then ignored.
        const double makeup = c.autoMakeup ? c.publishedMakeupDb : c.makeupDb;
        EXPECT_NEAR (toDb (signal.back() / level), makeup - c.reductionDb, 0.01) << c.name;
        EXPECT_NEAR (published.autoMakeupDb.load(), c.publishedMakeupDb, 0.01) << c.name;
        EXPECT_NEAR (published.compGrDb.load(), c.reductionDb, 0.01) << c.name;
    }
}

TEST_F (AmbienceChainFixture, ChannelsShareTheReductionOfTheLouderAndMonoHearsOnlyItsOwn)
{
    for (const auto type : { kOverhead, kRoom })
    {
        settings = {};
        settings.type = type;
        settings.threshold = -30.0f;
        settings.release = 0.05f;
        settings.autoMakeup = false;
        prepare();

        // -18 dBFS is 12 dB over the threshold and -60 dBFS is below it. Equal gain on both
        // channels shows that the quiet channel takes the louder one's reduction.
        const float quiet = cdl::dbToGain (-60.0f), loud = cdl::dbToGain (-18.0f);
        Signal stereo[2] { constantSignal (quiet, 24000), constantSignal (loud, 24000) };
        run (stereo, 2);

        const double quietGain = toDb (stereo[0].back() / quiet);
        EXPECT_LT (quietGain, -8.0) << type;
        EXPECT_NEAR (quietGain, toDb (stereo[1].back() / loud), 1e-4) << type;

        // Channel 1's last output is still in the Overhead detector's memory; a mono buffer
        // must not hear it.
        auto mono = constantSignal (quiet, 48000);
        // Runs straight after the stereo run without prepare, so detector state carries over. The
        // -60 dBFS mono input is 30 dB under the threshold and must get 0 dB gain.
        run (mono);
        EXPECT_NEAR (toDb (mono.back() / quiet), 0.0, 1e-3) << type;
    }
}

TEST_F (AmbienceChainFixture, TimeConstantsMeasuredFromALevelStep)
{
    constexpr double kRate = 96000.0;
    constexpr float kRelease = 0.05f;

    // Samples after the step at which 1 - 1/e of the change is reached. Room's reduction is a
    // one-pole c(τ) that moves on the step's first sample. Overhead's detector hears the
    // previous output: during the attack the reduction approaches its end with the pole
    // 1 − R(1 − c(τ)) from the second sample on; on release it starts falling one sample late.
    const auto onePole = [] (double tau)
    { return std::exp (-1.0 / (tau * kRate)); };
    const auto overheadAttack = [&] (double tau)
    { return -1.0 / std::log (1.0 - 4.0 * (1.0 - onePole (tau))); };

    struct Case
    {
        const char* name;
        drum::Type type;
        bool fast, attack;
        double expectedSamples;
    };
    // Room attack at 0.3 ms is 0.0003 × 96000 = 28.8 samples, minus one because it moves on the
    // step's first sample. Room release is 0.05 × 96000 - 1 = 4799, while Overhead's release
    // starts one sample late, giving the full 4800.
    const Case cases[] {
        { "room attack normal", kRoom, false, true, 0.0003 * kRate - 1.0 },
        { "overhead attack normal", kOverhead, false, true, overheadAttack (0.01) },
        { "overhead attack fast", kOverhead, true, true, overheadAttack (0.001) },
        { "room release", kRoom, false, false, kRelease * kRate - 1.0 },
        { "room release after fast attack", kRoom, true, false, kRelease * kRate - 1.0 },
        { "overhead release", kOverhead, false, false, kRelease * kRate },
    };

    for (const auto& c : cases)
    {
        settings = {};
        settings.type = c.type;
        settings.threshold = -30.0f;
        setRatio (settings, 4.0f);
        settings.fast = c.fast;
        settings.release = kRelease;
        settings.autoMakeup = false;
        prepare (kRate);

        // 24 dB over the threshold ends 18 dB down at 4:1 for both types, far above the knee.
        const float quiet = cdl::dbToGain (-80.0f), loud = cdl::dbToGain (-6.0f);
        // The step comes 0.1 s in at 96 kHz; the loud part lasts 0.5 s and is followed by 1 s of
        // quiet for the release.
        const size_t step = 9600, drop = 9600 + 48000;
        Signal in = constantSignal (quiet, (int) drop + 96000);
        std::fill (in.begin() + (long) step, in.begin() + (long) drop, loud);
        Signal out = in;
        run (out);

        const auto gr = reductionDb (in, out);
        // The reduction must have fully reached 18 dB before the drop, or the crossing levels
        // below would not mean 1 - 1/e of the change.
        ASSERT_NEAR (gr[drop - 1], 18.0, 1e-3) << c.name;
        // The attack target is 18 × (1 - 1/e) ≈ 11.38 dB, counted from the step; the release
        // target is 18 / e ≈ 6.62 dB, counted from the drop. Half a sample of tolerance is
        // allowed.
        const double measured = c.attack ? crossing (gr, step, 18.0 * (1.0 - std::exp (-1.0)))
                                         : crossing (gr, drop, 18.0 * std::exp (-1.0));
        EXPECT_NEAR (measured, c.expectedSamples, 0.5) << c.name;
    }

    // Room's fast attack is instant: the step's first sample is fully reduced.
    settings = {};
    settings.threshold = -30.0f;
    // The reset leaves the Room type of the preset, so the room ratio is the one that applies.
    // Four samples suffice because the check is on sample 0.
    settings.roomRatio = roomChoice (4.0f);
    settings.fast = true;
    settings.autoMakeup = false;
    prepare (kRate);
    Signal in = constantSignal (cdl::dbToGain (-6.0f), 4);
    Signal out = in;
    run (out);
    EXPECT_NEAR (reductionDb (in, out)[0], 18.0, 1e-3);
}

TEST_F (AmbienceChainFixture, AutomaticMakeupFollowsTheHeldReductionWithinItsLimits)
{
    // This test relies on the preset's automatic makeup. Fast mode makes the reduction follow the
    // level at once, so the only slow element is the makeup.
    settings.threshold = -30.0f;
    settings.roomRatio = roomChoice (4.0f);
    settings.fast = true; // the reduction follows the level at once
    prepare();

    // Returns the level that Room at 4:1 reduces by the given amount: over = reduction / 0.75, so
    // 10 dB needs 13.33 dB over, or -16.67 dBFS.
    const auto level = [&] (double reduction)
    { return cdl::dbToGain ((float) (-30.0 + reduction / 0.75)); };
    // The applied makeup is the output's gain in dB plus the known reduction.
    const auto makeupDb = [] (const Signal& in, const Signal& out, size_t i, double reduction)
    {
        return toDb (out[i] / in[i]) + reduction;
    };

    // A 10 dB reduction asks for 7 dB, reached by the 20 ms smoother from the manual 0 dB.
    const Signal loud = constantSignal (level (10.0), 48000);
    Signal out = loud;
    run (out);
    const double target = std::pow (10.0, 7.0 / 20.0);
    // Smoothing is linear in gain, so after one 20 ms constant, 960 samples at 48 kHz, the gain is
    // 1 plus (1 - 1/e) of the way to 10^(7/20). Index 959 is the 960th sample.
    const double afterTau = 1.0 + (target - 1.0) * (1.0 - std::exp (-1.0));
    EXPECT_NEAR (std::pow (10.0, makeupDb (loud, out, 959, 10.0) / 20.0), afterTau, 2e-3);
    EXPECT_NEAR (makeupDb (loud, out, 47999, 10.0), 7.0, 0.01);
    EXPECT_NEAR (published.autoMakeupDb.load(), 7.0, 0.01);

    // With a 5 dB reduction the hold falls by 1.5 dB per second, so the makeup by 1.05 dB per
    // second, until it meets 0.7 × the current reduction. (Steps of 1.5 / fs on a float hold
    // round by up to a percent.)
    const Signal medium = constantSignal (level (5.0), 96000);
    out = medium;
    // Two seconds at 1.05 dB per second bring the makeup from 7 to 4.9 dB, still above 0.7 × 5 =
    // 3.5 dB.
    run (out);
    EXPECT_NEAR (published.autoMakeupDb.load(), 7.0 - 2.1, 0.03);
    EXPECT_NEAR (makeupDb (medium, out, 95999, 5.0), 7.0 - 2.1, 0.05);

    out = medium;
    // Another two seconds would reach 2.8 dB, so the fall stops at the 3.5 dB floor.
    run (out);
    EXPECT_NEAR (published.autoMakeupDb.load(), 3.5, 0.01);

    // Below -60 dBFS the hold freezes while the reduction itself releases.
    const Signal silent = constantSignal (cdl::dbToGain (-70.0f), 48000);
    out = silent;
    // At -70 dBFS the input is 40 dB under the threshold, so the reduction releases to 0 and the
    // output gain equals the frozen 3.5 dB makeup.
    run (out);
    EXPECT_NEAR (published.autoMakeupDb.load(), 3.5, 0.01);
    EXPECT_NEAR (toDb (out.back() / silent.back()), 3.5, 0.01);
}

TEST_F (AmbienceChainFixture, FiltersAndEqualiserMatchReferenceMagnitudes)
{
    struct Case
    {
        const char* name;
        void (*apply) (AmbienceSettings&);
        std::vector<std::pair<double, double>> probes; // frequency, expected dB
    };

    const auto highPass = [] (double f)
    { return butterworthDb (true, 4, f, 100.0, 48000.0); };
    const auto lowPass = [] (double f)
    { return butterworthDb (false, 4, f, 5000.0, 48000.0); };

    // Shelves of slope 1 and the peaking section of Q 1 evaluated from the cookbook formulas.
    const Case cases[] {
        { "high-pass 100 Hz", [] (auto& s)
          { s.hpf = 100.0f; },
          { { 50, highPass (50) }, { 100, highPass (100) }, { 200, highPass (200) }, { 1000, highPass (1000) } } },
        { "room low-pass 5 kHz", [] (auto& s)
          { s.lpf = 5000.0f; },
          { { 2500, lowPass (2500) }, { 5000, lowPass (5000) }, { 10000, lowPass (10000) } } },
        { "low shelf +9 dB at 120 Hz", [] (auto& s)
          { s.eqLow = 9.0f; },
          { { 30, 8.9585 }, { 120, 4.5 }, { 480, 0.0415 } } },
        { "mid +6 dB at 1 kHz", [] (auto& s)
          { s.eqMid = 6.0f; },
          { { 250, 0.4230 }, { 1000, 6.0 }, { 2000, 1.8660 } } },
        { "mid follows its frequency", [] (auto& s)
          { s.eqMid = -9.0f; s.eqMidFreq = 3000.0f; },
          { { 3000, -9.0 } } },
        { "high shelf -6 dB at 8 kHz", [] (auto& s)
          { s.eqHigh = -6.0f; },
          { { 2000, -0.0175 }, { 8000, -3.0 }, { 16000, -5.9211 } } },
    };

    for (const auto& c : cases)
    {
        for (const auto& [frequency, expected] : c.probes)
        {
            // Every probe starts from a freshly prepared preset, so the filter state from the
            // previous frequency does not affect it.
            settings = {};
            c.apply (settings);
            prepare();

            // Even frequencies fit whole periods into the measured second half.
            const Signal in = sineSignal (frequency, 0.1f, 48000, fs);
            Signal out = in;
            run (out);

            double inPower = 0.0, outPower = 0.0;
            for (size_t i = 24000; i < in.size(); ++i)
            {
                inPower += (double) in[i] * in[i];
                outPower += (double) out[i] * out[i];
            }
            // The power ratio in dB over the same samples, with 0.02 dB of tolerance.
            EXPECT_NEAR (10.0 * std::log10 (outPower / inPower), expected, 0.02) << c.name << " at " << frequency << " Hz";
        }
    }
}

TEST_F (AmbienceChainFixture, StagesSwitchOffExactlyAtTheirLimits)
{
    struct Case
    {
        const char* name;
        void (*apply) (AmbienceSettings&);
        bool filtered;
    };
    // The pairs bracket each limit: the high-pass at 21 and 22 Hz, the low-pass at 19900 and 19890
    // Hz, and each band at 0.05 and 0.1 dB. Filtered means any output sample differs from the
    // input.
    const Case cases[] {
        { "room preset passes untouched", [] (auto&) {}, false },
        { "high-pass at 21 Hz is off", [] (auto& s)
          { s.hpf = 21.0f; },
          false },
        { "high-pass at 22 Hz is on", [] (auto& s)
          { s.hpf = 22.0f; },
          true },
        { "high-pass switched off", [] (auto& s)
          { s.hpf = 500.0f; s.hpfBypass = true; },
          false },
        { "low-pass at 19900 Hz is off", [] (auto& s)
          { s.lpf = 19900.0f; },
          false },
        { "low-pass at 19890 Hz is on", [] (auto& s)
          { s.lpf = 19890.0f; },
          true },
        { "low-pass switched off", [] (auto& s)
          { s.lpf = 1000.0f; s.lpfBypass = true; },
          false },
        { "overhead never low-passes", [] (auto& s)
          { s.type = kOverhead; s.lpf = 1000.0f; },
          false },
        { "low band at 0.05 dB is off", [] (auto& s)
          { s.eqLow = 0.05f; },
          false },
        { "low band at 0.1 dB is on", [] (auto& s)
          { s.eqLow = 0.1f; },
          true },
        { "mid band at -0.05 dB is off", [] (auto& s)
          { s.eqMid = -0.05f; },
          false },
        { "mid band at -0.1 dB is on", [] (auto& s)
          { s.eqMid = -0.1f; },
          true },
        { "high band at 0.05 dB is off", [] (auto& s)
          { s.eqHigh = 0.05f; },
          false },
        { "high band at 0.1 dB is on", [] (auto& s)
          { s.eqHigh = 0.1f; },
          true },
    };

    for (const auto& c : cases)
    {
        settings = {};
        c.apply (settings);
        prepare();

        // The first case proves that the preset leaves this -20 dB noise bit-exact, so in the
        // other cases any difference comes from the stage under test.
        const Signal in = noiseSignal (0.1f, 2048, 7);
        Signal out = in;
        run (out);
        EXPECT_EQ (out != in, c.filtered) << c.name;
    }
}

TEST_F (AmbienceChainFixture, BypassOutputsTheDryInputWhileEveryStageKeepsRunning)
{
    settings.invert = true;
    settings.hpf = 200.0f;
    settings.lpf = 3000.0f;
    settings.eqLow = 4.0f;
    settings.eqMid = -5.0f;
    settings.eqHigh = 6.0f;
    settings.threshold = -30.0f;
    freeEqValues.setBand (0, cdl::FreeEq::bell, 700.0f, 6.0f, 2.0f);

    constexpr int kBlock = 512;
    const Signal input[2] { noiseSignal (0.5f, 4 * kBlock, 1), noiseSignal (0.5f, 4 * kBlock, 2) };

    // Runs four blocks, bypassed while block < bypassedBlocks; returns the output and the
    // published values of each block.
    struct Run
    {
        Signal out[2];
        std::vector<float> compGr, levelDb, makeupDb;
    };
    // prepare at the start of each call makes both runs begin from identical state.
    const auto runWithBypass = [&] (int bypassedBlocks)
    {
        prepare();
        Run r { { input[0], input[1] }, {}, {}, {} };
        for (int b = 0; b < 4; ++b)
        {
            settings.bypass = b < bypassedBlocks;
            float* channels[2] { r.out[0].data() + b * kBlock, r.out[1].data() + b * kBlock };
            runBlock (channels, 2, kBlock);
            r.compGr.push_back (published.compGrDb.load());
            r.levelDb.push_back (published.compLevelDb.load());
            r.makeupDb.push_back (published.autoMakeupDb.load());
        }
        return r;
    };

    // bypassed skips the first two blocks. Its first half must equal the dry input, and its second
    // half the processed run exactly, which only holds if every stage kept its state moving during
    // bypass.
    const Run processed = runWithBypass (0);
    const Run bypassed = runWithBypass (2);

    for (int k = 0; k < 2; ++k)
    {
        const auto half = (long) (2 * kBlock);
        EXPECT_TRUE (std::equal (input[k].begin(), input[k].begin() + half, bypassed.out[k].begin())) << "channel " << k;
        EXPECT_TRUE (std::equal (processed.out[k].begin() + half, processed.out[k].end(), bypassed.out[k].begin() + half))
            << "channel " << k;
    }

    for (int b = 0; b < 2; ++b)
    {
        // While bypassed, reduction and makeup publish 0, but the level meter still matches the
        // processed run.
        EXPECT_GT (processed.compGr[(size_t) b], 1.0f);
        EXPECT_GT (processed.makeupDb[(size_t) b], 0.5f);
        EXPECT_EQ (bypassed.compGr[(size_t) b], 0.0f);
        EXPECT_EQ (bypassed.makeupDb[(size_t) b], 0.0f);
        EXPECT_EQ (bypassed.levelDb[(size_t) b], processed.levelDb[(size_t) b]);
    }
}

TEST_F (AmbienceChainFixture, InvertedPolarityNegatesTheProcessedOutput)
{
    settings.hpf = 80.0f;
    settings.eqMid = 3.0f;
    settings.threshold = -20.0f;
    freeEqValues.setBand (2, cdl::FreeEq::highShelf, 5000.0f, -4.0f, 1.0f);

    const Signal in = noiseSignal (0.8f, 4096, 3);
    Signal normal = in, inverted = in;
    // Each run is prepared afresh, so both start from the same state and every sample must be the
    // exact negation.
    prepare();
    run (normal);
    settings.invert = true;
    prepare();
    run (inverted);

    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (inverted[i], -normal[i]) << i;
}

TEST_F (AmbienceChainFixture, OutputGainMovesFromTheSharedSmootherWithA20MillisecondConstant)
{
    prepare();
    // Set after prepare, because prepare assigns outGain from settings.out; the smoother then
    // starts at 0.25 and moves toward -6 dB, a gain of about 0.501.
    outGain = 0.25f; // where the other chain left the shared smoother
    settings.out = -6.0f;

    const Signal in = constantSignal (0.1f, 19200);
    Signal out = in;
    run (out);

    const double target = std::pow (10.0, -6.0 / 20.0);
    // After 960 samples (20 ms): 0.501 + (0.25 - 0.501) × e^-1 ≈ 0.409. The 19200 samples span 20
    // constants, enough to reach the target.
    const double afterTau = target + (0.25 - target) * std::exp (-1.0);
    EXPECT_NEAR (out[959] / in[959], afterTau, 1e-4);
    EXPECT_NEAR (out.back() / in.back(), target, 1e-3);
    // Exact equality shows the rig's outGain holds the smoother's last value after the run.
    EXPECT_EQ (outGain, out.back() / in.back());
}

TEST_F (AmbienceChainFixture, PublishesLevelAndZeroGateReduction)
{
    prepare();
    // Preset to 7 so that the 0 afterwards shows the chain wrote it.
    published.gateGrDb = 7.0f;

    Signal block = constantSignal (-0.5f, 64);
    run (block);
    EXPECT_EQ (published.gateGrDb.load(), 0.0f);
    // A -0.5 constant gives a level of about -6.02 dB, so the sign does not matter.
    EXPECT_NEAR (published.compLevelDb.load(), toDb (0.5), 1e-4);

    block = constantSignal (0.0f, 64);
    run (block);
    // Silence publishes the -120 dB floor.
    EXPECT_EQ (published.compLevelDb.load(), -120.0f);

    // The level is taken after the high-pass, which removes a constant input.
    settings.hpf = 200.0f;
    // The high-pass is changed without a new prepare; two blocks of 0.2 s let the constant decay
    // through it.
    for (int b = 0; b < 2; ++b)
    {
        block = constantSignal (0.5f, 9600);
        run (block, 9600);
    }
    EXPECT_LT (published.compLevelDb.load(), -60.0f);

    float* none[1] { nullptr };
    // A zero-length block with a null channel still publishes the -120 dB floor.
    runBlock (none, 1, 0);
    EXPECT_EQ (published.compLevelDb.load(), -120.0f);
}

TEST_F (AmbienceChainFixture, ReductionMeterHoldsAcrossPrepareAndBypassedBlocks)
{
    settings.threshold = -30.0f;
    settings.roomRatio = roomChoice (4.0f);
    settings.fast = true;
    prepare();

    constexpr int kBlock = 512;
    const auto runOne = [&] (float levelDb, bool bypass)
    {
        settings.bypass = bypass;
        Signal block = constantSignal (cdl::dbToGain (levelDb), kBlock);
        run (block, kBlock);
        return published.compGrDb.load();
    };

    // -10 dBFS is 20 dB over -30, and 0.75 × 20 = 15 dB.
    ASSERT_NEAR (runOne (-10.0f, false), 15.0f, 1e-3); // 20 dB over at 4:1
    const float held = published.compGrDb.load();

    // The hold of trunc (0.15 × fs) = 7200 samples spans 15 quiet blocks; prepare in between
    // leaves it alone, and a bypassed block shows 0 without using it up.
    for (int quietBlocks = 0; quietBlocks < 15; ++quietBlocks)
    {
        // prepare in the middle of the hold must not clear the held meter value.
        if (quietBlocks == 4)
            prepare();
        if (quietBlocks == 8)
        {
            // The bypassed block is extra, so the 15 unbypassed quiet blocks still run.
            EXPECT_EQ (runOne (-80.0f, true), 0.0f);
        }
        EXPECT_EQ (runOne (-80.0f, false), held) << "quiet block " << quietBlocks;
    }

    // Then it falls by 30 dB per second; the reduction itself has been 0 since prepare.
    const float fallPerBlock = 30.0f * kBlock / 48000.0f;
    EXPECT_NEAR (runOne (-80.0f, false), held - fallPerBlock, 1e-4);
    EXPECT_NEAR (runOne (-80.0f, false), held - 2.0f * fallPerBlock, 1e-4);
}

TEST_F (AmbienceChainFixture, LearnRecordsTheLargerMagnitudeAfterPolarityAndHighPass)
{
    learn.allocate (100000);
    // Recording is started before prepare and survives it. With polarity inverted, the recorded
    // magnitudes show that the sign is dropped after inversion.
    learn.startOrStop (true, 0);
    settings.invert = true;
    prepare();

    // Opposite channels do not cancel: the larger magnitude is recorded.
    Signal stereo[2] { constantSignal (0.25f, 100), constantSignal (-0.5f, 100) };
    // Each frame records one value, the larger magnitude of 0.25 and -0.5, so 100 frames add 100
    // entries, all 0.5.
    run (stereo, 2);
    Signal mono = constantSignal (-0.125f, 100);
    // The mono run adds 100 entries of 0.125, for 200 in all.
    run (mono);

    ASSERT_EQ (learn.size(), 200);
    EXPECT_EQ (learn.values()[0], 0.5f);
    EXPECT_EQ (learn.values()[99], 0.5f);
    EXPECT_EQ (learn.values()[100], 0.125f);

    // The high-pass removes a constant input from what is recorded.
    settings.hpf = 200.0f;
    Signal dc = constantSignal (0.5f, 9600);
    // The step at the start of the constant passes the high-pass, so the peak is near 0.5, while
    // the last entries decay below 1e-4.
    run (dc);
    EXPECT_LT (learn.values()[learn.size() - 1], 1e-4f);
    EXPECT_NEAR (*std::max_element (learn.values() + 200, learn.values() + learn.size()), 0.5f, 0.05f);
}

TEST_F (AmbienceChainFixture, FiniteOutputFromFiniteInputAtEveryRateBlockSizeAndSetting)
{
    struct Profile
    {
        const char* name;
        void (*apply) (AmbienceSettings&, FreeEqValues&);
    };
    const Profile profiles[] {
        { "room preset", [] (auto&, auto&) {} },
        { "room extremes",
          [] (AmbienceSettings& s, FreeEqValues& eq)
          {
              s.roomRatio = 2;
              s.fast = true;
              s.threshold = -40.0f;
              s.release = 0.0f;
              s.hpf = 500.0f;
              s.lpf = 1000.0f;
              s.eqLow = s.eqHigh = 12.0f;
              s.eqMid = -12.0f;
              s.eqMidFreq = 6000.0f;
              s.makeup = 20.0f;
              s.autoMakeup = false;
              s.out = 12.0f;
              // Both tables hold eight entries, so the loop relies on kBands being at most 8. The
              // first four bands get Q 30 and the rest Q 0.3, with gains alternating ±18 dB.
              const int types[] { cdl::FreeEq::bell, cdl::FreeEq::lowShelf, cdl::FreeEq::highShelf, cdl::FreeEq::highPass, cdl::FreeEq::lowPass, cdl::FreeEq::air, cdl::FreeEq::bell, cdl::FreeEq::highPass };
              const float frequencies[] { 20.0f, 20.0f, 20000.0f, 20000.0f, 20.0f, 20000.0f, 20000.0f, 20.0f };
              for (int b = 0; b < cdl::FreeEq::kBands; ++b)
                  eq.setBand (b, types[b], frequencies[b], b % 2 == 0 ? 18.0f : -18.0f, b < 4 ? 30.0f : 0.3f);
          } },
        { "overhead extremes",
          [] (AmbienceSettings& s, FreeEqValues&)
          {
              s.type = kOverhead;
              s.overheadRatio = 2;
              s.fast = true;
              s.threshold = -40.0f;
              s.release = 0.0f;
              s.hpf = 500.0f;
              s.eqLow = s.eqMid = s.eqHigh = 12.0f;
              s.out = 12.0f;
          } },
    };

    // Noise at +120 dBFS and at full scale, values near the smallest normal float, silence and
    // single clicks.
    Signal in = noiseSignal (1e6f, 4096, 5);
    // Appends 4096 samples each of full-scale noise, 1e-37 noise and silence after the loud noise.
    // The clicks start at 12288, the beginning of the silent part, and repeat every 1000 samples.
    for (const auto& part : { noiseSignal (1.0f, 4096, 6), noiseSignal (1e-37f, 4096, 8), constantSignal (0.0f, 4096) })
        in.insert (in.end(), part.begin(), part.end());
    for (size_t i = 12288; i < in.size(); i += 1000)
        in[i] = 1.0f;

    for (const auto& profile : profiles)
        for (const double rate : { 44100.0, 96000.0, 192000.0 })
            for (const int blockSize : { 1, 7, 8192 })
                for (const int numChannels : { 1, 2 })
                {
                    // Settings and free equaliser values are reset for every combination, so a
                    // profile's extremes never carry into the next rate, block size or channel
                    // count.
                    settings = {};
                    freeEqValues.setDefaults();
                    profile.apply (settings, freeEqValues);
                    prepare (rate);

                    // In a mono run the second copy stays unprocessed, but it is checked as well.
                    Signal signals[2] { in, in };
                    run (signals, numChannels, blockSize);

                    const auto finite = [] (float x)
                    { return std::isfinite (x); };
                    EXPECT_TRUE (std::all_of (signals[0].begin(), signals[0].end(), finite) && std::all_of (signals[1].begin(), signals[1].end(), finite))
                        << profile.name << " at " << rate << " Hz, blocks of " << blockSize << ", " << numChannels << " channels";
                    // The published reduction and makeup must stay finite under the same extremes.
                    EXPECT_TRUE (std::isfinite (published.compGrDb.load()) && std::isfinite (published.autoMakeupDb.load()))
                        << profile.name << " at " << rate;
                }
}
