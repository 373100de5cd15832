/*
 * Tests the free equaliser at two levels: the static design function against reference magnitudes
 * and Butterworth responses, and a prepared instance bound to plain atomic values and driven
 * sample by sample. Each fixture test writes values and then calls update before processing or
 * inspecting sections. The tests cover activity and bypass, filter states that are kept or cleared
 * across updates, redesign after prepare at a new rate, and solo listening through soloApply.
 */
#include "cdl/dsp/FreeEq.h"
#include "cdl/dsp/SectionDesign.h"
#include "support/FreeEqValues.h"
#include "support/Response.h"

#include <gtest/gtest.h>

using vortane::test::butterworthDb;
using vortane::test::magnitudeDb;

namespace
{
constexpr double kFs = 48000.0;

// One sample of one channel through the equaliser, the other channel silent.
float processSample (cdl::FreeEq& eq, float x, int channel)
{
    // A one-frame block where only the chosen channel carries x, so the returned frame shows that
    // channel's response alone.
    cdl::LaneBlock block;
    block.numFrames = 1;
    block.set (0, channel == 0 ? x : 0.0f, channel == 1 ? x : 0.0f);
    eq.process (block);
    return block.frames[0][channel];
}

// The free equaliser bound to plain atomics, driven without a processor.
struct FreeEqFixture : testing::Test
{
    vortane::test::FreeEqValues values;
    cdl::FreeEq eq;

    FreeEqFixture()
    {
        // Binds the equaliser to the values so that a later update reads what setBand writes;
        // prepare gives the designs their rate.
        values.bind (eq);
        eq.prepare (kFs);
    }

    void setBand (int band, int type, float frequency, float gain, float q, bool on = true)
    {
        values.setBand (band, type, frequency, gain, q, on);
    }

    // Steady-state gain in dB of a sine through the equaliser's channel 0.
    double sineGainDb (double frequency)
    {
        double in = 0.0, out = 0.0;
        // One second at 48 kHz; only the second half is summed, so the start-up transient of the
        // filters has died away.
        for (int i = 0; i < 48000; ++i)
        {
            const float x = (float) std::sin (2.0 * M_PI * frequency * i / kFs);
            const float y = processSample (eq, x, 0);
            if (i >= 24000)
            {
                in += (double) x * x;
                out += (double) y * y;
            }
        }
        // Output energy over input energy in dB; a 6 dB bell at its centre gives a ratio near 4,
        // about 6.02 dB.
        return 10.0 * std::log10 (out / in);
    }
};
} // namespace

TEST (FreeEqPid, BuildsBandIdsCountedFromOne)
{
    // Band indices count from 0 but ids count from 1: band 0 gives fq1 and band 7 gives fq8; a
    // third argument replaces the fq prefix.
    EXPECT_EQ (cdl::FreeEq::pid (0, "on"), "fq1on");
    EXPECT_EQ (cdl::FreeEq::pid (7, "t"), "fq8t");
    EXPECT_EQ (cdl::FreeEq::pid (2, "g", "xy"), "xy3g");
}

TEST (FreeEqDesign, ShelvesAndBellMatchCookbookReferencePoints)
{
    struct Case
    {
        const char* name;
        int type;
        double f, gain, q, probe, expectedDb;
    };
    // A shelf reaches half its dB gain at its corner (a 9 dB low shelf gives 4.5 dB at 200 Hz),
    // its full gain on its own side and 0 dB on the far side; probes at 1 and 23999 Hz sit next to
    // DC and Nyquist.
    const Case cases[] {
        { "bell centre", cdl::FreeEq::bell, 1000, 6, 2, 1000, 6 },
        { "bell cut centre", cdl::FreeEq::bell, 250, -12, 0.5, 250, -12 },
        { "bell far away", cdl::FreeEq::bell, 1000, 6, 4, 20, 0 },
        { "low shelf DC", cdl::FreeEq::lowShelf, 200, 9, 1, 1, 9 },
        { "low shelf corner", cdl::FreeEq::lowShelf, 200, 9, 1, 200, 4.5 },
        { "low shelf top", cdl::FreeEq::lowShelf, 200, 9, 1, 23999, 0 },
        { "high shelf top", cdl::FreeEq::highShelf, 4000, -6, 1, 23999, -6 },
        { "high shelf corner", cdl::FreeEq::highShelf, 4000, -6, 1, 4000, -3 },
        { "high shelf DC", cdl::FreeEq::highShelf, 4000, -6, 1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        cdl::Biquad s[4];
        // Shelves and bells fill one slot of the four-section array, and the return value is the
        // number of sections designed.
        ASSERT_EQ (cdl::FreeEq::design (s, c.type, kFs, c.f, c.q, c.gain), 1) << c.name;
        EXPECT_NEAR (magnitudeDb (s[0], c.probe, kFs), c.expectedDb, 0.02) << c.name;
    }
}

TEST (FreeEqDesign, PassFiltersAreButterworthOfTheRoundedSectionCount)
{
    struct Case
    {
        double q;
        int sections;
    };
    // Section counts follow q rounded half to even and clamped to 1..4: 0.3 and 1 give one, 2.5
    // rounds to 2, 3.5 rounds to 4 and 30 clamps to 4.
    const Case cases[] { { 0.3, 1 }, { 1, 1 }, { 2, 2 }, { 2.5, 2 }, { 3, 3 }, { 3.5, 4 }, { 30, 4 } };

    for (const int type : { (int) cdl::FreeEq::highPass, (int) cdl::FreeEq::lowPass })
    {
        for (const auto& c : cases)
        {
            cdl::Biquad s[4];
            const double fc = 700.0;
            ASSERT_EQ (cdl::FreeEq::design (s, type, kFs, fc, c.q, 0.0), c.sections) << "q " << c.q;

            // n sections must match a Butterworth response of order 2n at the corner, an octave
            // either side and further out.
            for (const double f : { 100.0, 350.0, 700.0, 1400.0, 5000.0 })
                EXPECT_NEAR (magnitudeDb (s, c.sections, f, kFs),
                             butterworthDb (type == cdl::FreeEq::highPass, 2 * c.sections, f, fc, kFs),
                             0.05)
                    << "type " << type << " q " << c.q << " at " << f << " Hz";
        }
    }
}

TEST (FreeEqDesign, AirShelfReachesItsGainAtNyquistAndItsCutIsTheExactInverse)
{
    const double gain = 12.0;
    cdl::Biquad boost[4], cut[4];
    ASSERT_EQ (cdl::FreeEq::design (boost, cdl::FreeEq::air, kFs, 8000, 1, gain), 1);
    ASSERT_EQ (cdl::FreeEq::design (cut, cdl::FreeEq::air, kFs, 8000, 1, -gain), 1);

    // At DC the air boost keeps only a tenth of the linear excess: 12 dB gives a of about 3.98, so
    // 1 + 0.1 * 2.98 is about 1.30, or 2.3 dB.
    const double a = std::pow (10.0, gain / 20.0);
    EXPECT_NEAR (magnitudeDb (boost[0], kFs / 2, kFs), gain, 0.01);
    EXPECT_NEAR (magnitudeDb (boost[0], 0.001, kFs), 20.0 * std::log10 (1.0 + 0.1 * (a - 1.0)), 0.01);

    // A boost and a cut summing to 0 dB at every probe shows that the cut section exactly inverts
    // the boost.
    for (const double f : { 30.0, 1000.0, 8000.0, 15000.0, 23000.0 })
        EXPECT_NEAR (magnitudeDb (boost[0], f, kFs) + magnitudeDb (cut[0], f, kFs), 0.0, 1e-3) << f;
}

TEST (FreeEqDesign, FrequencyIsLimitedToJustBelowNyquist)
{
    cdl::Biquad high[4], limited[4];
    // 30 kHz lies above Nyquist at 44.1 kHz; the design limits it to 0.45 of the rate, 19845 Hz,
    // so both coefficient sets come out equal.
    cdl::FreeEq::design (high, cdl::FreeEq::bell, 44100, 30000, 1, 6);
    cdl::FreeEq::design (limited, cdl::FreeEq::bell, 44100, 0.45 * 44100, 1, 6);
    EXPECT_EQ (high[0].b0, limited[0].b0);
    EXPECT_EQ (high[0].a1, limited[0].a1);
}

TEST_F (FreeEqFixture, InactiveBandsPassTheSignalUntouched)
{
    setBand (0, cdl::FreeEq::bell, 1000, 0.02f, 1); // too little gain to matter
    setBand (1, cdl::FreeEq::air, 8000, -0.02f, 1);
    setBand (2, cdl::FreeEq::bell, 1000, 12, 1, false); // switched off
    // The per-band bypass id for band 3 is fq4byp, counted from one like every band id.
    values["fq4byp"] = 1.0f;
    setBand (3, cdl::FreeEq::bell, 1000, 12, 1); // bypassed
    eq.update();

    EXPECT_FALSE (eq.isActive());
    // With no band active, the samples come back bit for bit, down to 1e-7.
    for (const float x : { 0.5f, -0.25f, 1e-7f })
        EXPECT_EQ (processSample (eq, x, 0), x);
}

TEST_F (FreeEqFixture, PassBandsAreActiveAtAnyGain)
{
    // A high pass at 0 dB gain still counts as active, and its q of 2 gives two sections.
    setBand (5, cdl::FreeEq::highPass, 100, 0, 2);
    eq.update();
    EXPECT_TRUE (eq.isBandActive (5));
    EXPECT_EQ (eq.bandSectionCount (5), 2);
}

TEST_F (FreeEqFixture, ProcessingFollowsTheDesignedResponse)
{
    setBand (0, cdl::FreeEq::bell, 1000, 6, 1);
    setBand (1, cdl::FreeEq::highPass, 80, 0, 2);
    eq.update();

    // At 1 kHz the bell adds its full 6 dB on top of the slight loss of the 4th-order high pass at
    // 80 Hz.
    EXPECT_NEAR (sineGainDb (1000), 6.0 + butterworthDb (true, 4, 1000, 80, kFs), 0.05);
    const cdl::Biquad bell = eq.bandSection (0, 0, 0);
    // At 40 Hz, an octave below the high-pass corner, the bell's skirt is not negligible, so its
    // own magnitude there is read from the designed section.
    EXPECT_NEAR (sineGainDb (40), butterworthDb (true, 4, 40, 80, kFs) + magnitudeDb (&bell, 1, 40, kFs), 0.05);
}

TEST_F (FreeEqFixture, WholeEqualiserBypassPassesThroughButKeepsDesigning)
{
    setBand (0, cdl::FreeEq::bell, 1000, 6, 1);
    // The bypass id for the whole equaliser carries no band number.
    values["fqbyp"] = 1.0f;
    eq.update();

    EXPECT_FALSE (eq.isActive());
    EXPECT_EQ (processSample (eq, 0.3f, 1), 0.3f);

    cdl::Biquad expected[4];
    cdl::FreeEq::design (expected, cdl::FreeEq::bell, kFs, 1000, 1, 6);
    // Channel 1 still holds the freshly designed bell while bypassed, so designs stay current
    // during bypass.
    EXPECT_EQ (eq.bandSection (0, 1, 0).b0, expected[0].b0);

    values["fqbyp"] = 0.0f;
    eq.update();
    EXPECT_TRUE (eq.isActive());
}

TEST_F (FreeEqFixture, GrowingAPassBandKeepsRunningSectionsAndStartsNewOnesSilent)
{
    setBand (0, cdl::FreeEq::highPass, 200, 0, 2);
    eq.update();
    for (int i = 0; i < 100; ++i)
        processSample (eq, std::sin ((float) i), 0);

    const cdl::Biquad before0 = eq.bandSection (0, 0, 0);
    const cdl::Biquad before1 = eq.bandSection (0, 0, 1);
    // The first section must hold a non-zero state, so that a kept state can be told apart from a
    // cleared one.
    ASSERT_NE (before0.z1, 0.0f);

    // A q of 4 grows the band from two sections to four.
    values["fq1q"] = 4.0f;
    eq.update();

    ASSERT_EQ (eq.bandSectionCount (0), 4);
    EXPECT_EQ (eq.bandSection (0, 0, 0).z1, before0.z1);
    EXPECT_EQ (eq.bandSection (0, 0, 1).z2, before1.z2);
    // Sections 0 and 1 keep their running states; the added sections 2 and 3 start from zero.
    EXPECT_EQ (eq.bandSection (0, 0, 2).z1, 0.0f);
    EXPECT_EQ (eq.bandSection (0, 0, 3).z2, 0.0f);
}

TEST_F (FreeEqFixture, UnchangedSettingsKeepStatesAndSwitchingOffClearsThem)
{
    setBand (0, cdl::FreeEq::bell, 500, 6, 1);
    eq.update();
    for (int i = 0; i < 50; ++i)
        processSample (eq, std::sin ((float) i), 1);

    const float state = eq.bandSection (0, 1, 0).z1;
    ASSERT_NE (state, 0.0f);
    // An update with nothing changed leaves the state untouched.
    eq.update();
    EXPECT_EQ (eq.bandSection (0, 1, 0).z1, state);

    values["fq1on"] = 0.0f;
    eq.update();
    // Switching the band off clears its state.
    EXPECT_EQ (eq.bandSection (0, 1, 0).z1, 0.0f);
}

TEST_F (FreeEqFixture, PrepareRedesignsEveryBandAtTheNewRate)
{
    setBand (0, cdl::FreeEq::bell, 1000, 6, 1);
    eq.update();
    // a1 depends on the rate, so matching the 96 kHz design shows that the band was redesigned
    // after prepare.
    eq.prepare (96000.0);
    eq.update();

    cdl::Biquad expected[4];
    cdl::FreeEq::design (expected, cdl::FreeEq::bell, 96000.0, 1000, 1, 6);
    EXPECT_EQ (eq.bandSection (0, 0, 0).a1, expected[0].a1);
}

namespace
{
struct SoloCase
{
    const char* name;
    int type;
    float frequency, q;
    // The section that soloing should behave as, applied from a zeroed state.
    cdl::Biquad expected;
};

// Runs one block of a test signal through soloApply and a reference section side by side.
void expectSoloMatches (cdl::FreeEq& eq, const SoloCase& c)
{
    // 256 frames of sines, with channel 1 advancing at twice the phase rate of channel 0, so the
    // two channels differ.
    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, std::sin (0.07f * (float) i * (float) (ch + 1)));

    // The untouched input, fed to the reference section.
    juce::AudioBuffer<float> reference (buffer);
    eq.soloApply (buffer, 2, 256);

    for (int ch = 0; ch < 2; ++ch)
    {
        // A fresh copy for each channel, so each one starts from a zeroed state as the solo filter
        // should.
        auto section = c.expected;
        // Exact equality: the solo must run the same section arithmetic as the reference.
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), section.process (reference.getSample (ch, i))) << c.name << " channel " << ch;
    }
}
} // namespace

TEST_F (FreeEqFixture, SoloFiltersTheRegionOfTheBandWhateverItsState)
{
    // Builds a section by handing a default Biquad to a designer lambda.
    auto section = [] (auto designer)
    {
        cdl::Biquad s;
        designer (s);
        return s;
    };

    // Shelves and high passes listen below the corner through a low pass with q 0.7071, air
    // listens above, and bells band-pass at their q but no lower than 1; frequencies below 20 Hz
    // are raised to 20.
    const SoloCase cases[] {
        { "low shelf hears below", cdl::FreeEq::lowShelf, 100, 1, section ([] (auto& s)
                                                                           { cdl::section::lowPass (s, kFs, 100, 0.7071); }) },
        { "high pass hears below", cdl::FreeEq::highPass, 300, 2, section ([] (auto& s)
                                                                           { cdl::section::lowPass (s, kFs, 300, 0.7071); }) },
        { "air hears above", cdl::FreeEq::air, 9000, 1, section ([] (auto& s)
                                                                 { cdl::section::highPass (s, kFs, 9000, 0.7071); }) },
        { "bell with low q uses q 1", cdl::FreeEq::bell, 800, 0.5f, section ([] (auto& s)
                                                                             { cdl::section::bandPass (s, kFs, 800, 1.0); }) },
        { "bell q is kept", cdl::FreeEq::bell, 800, 4, section ([] (auto& s)
                                                                { cdl::section::bandPass (s, kFs, 800, 4.0); }) },
        { "frequency floor 20 Hz", cdl::FreeEq::bell, 10, 2, section ([] (auto& s)
                                                                      { cdl::section::bandPass (s, kFs, 20, 2.0); }) },
    };

    for (const auto& c : cases)
    {
        setBand (3, c.type, c.frequency, 0, c.q, false); // switched off: the solo still listens

        juce::AudioBuffer<float> empty (2, 0);
        eq.soloBand = -1;
        eq.soloApply (empty, 2, 0); // ends the previous case's solo, so this one starts silent
        eq.soloBand = 3;
        expectSoloMatches (eq, c);
    }
}

TEST_F (FreeEqFixture, SoloOutOfRangeLeavesTheBufferAlone)
{
    // -1 turns solo off, while 8 and 100 lie past the last band index 7.
    for (const int band : { -1, 8, 100 })
    {
        eq.soloBand = band;
        juce::AudioBuffer<float> buffer (2, 16);
        buffer.clear();
        buffer.setSample (0, 3, 0.5f);
        eq.soloApply (buffer, 2, 16);
        // The single sample is unchanged, so no filtering ran.
        EXPECT_EQ (buffer.getSample (0, 3), 0.5f) << band;
    }
}
