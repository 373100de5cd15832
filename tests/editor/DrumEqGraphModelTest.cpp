/*
 * Checks the drum graph's model against the running processor. The drawn curve is compared with
 * measured impulse responses at three rates. Other tests cover how nodes read their parameters and
 * how free bands are drawn whatever the equaliser's switch. Node solo, driven by clicks or by
 * setNodeSolo, must set the processor's audition atomics and clear them on a second click, on
 * hiding, on destruction or on an invalid node. The remaining tests cover the graph's timer, its
 * pixel geometry and its spectra at start and at a zero rate.
 */
#include "DrumEqGraphFixture.h"
#include "support/Signals.h"
#include "support/MessageLoop.h"
#include "support/Response.h"

#include <limits>

using vortane::test::DrumEqGraphFixture;
using T = cdl::FreeEq::BandType;
using namespace vortane::tone; // the nodes by their stage names

TEST_F (DrumEqGraphFixture, CurveEqualsTheCloseChainsMeasuredResponse)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
        // Each entry is type, frequency, gain and q, in the order setBand takes them.
        std::vector<std::array<float, 4>> bands; // type, frequency, gain, q
    };
    const Case cases[] {
        { "sub boost", { { "sub", 9 }, { "subf", 60 } }, {} },
        { "sub small at a high frequency", { { "sub", 0.5f }, { "subf", 180 } }, {} },
        { "body narrow on a bent snare", { { "type", 1 }, { "body", 6 }, { "bodyw", 0.5f }, { "note", 150 }, { "bend", 1.3f } }, {} },
        { "body wide on a kick ignores the bend", { { "type", 0 }, { "body", 4 }, { "bodyw", 2.8f }, { "note", 70 }, { "bend", 1.5f } }, {} },
        { "clean cut", { { "clean", 10 }, { "cleanf", 400 }, { "cleanq", 2.5f } }, {} },
        { "clean shallow and wide", { { "clean", 2 }, { "cleanf", 900 }, { "cleanq", 0.4f } }, {} },
        { "attack as a high shelf at Q 0.34", { { "att", 6 }, { "attf", 5000 }, { "attq", 0.34f } }, {} },
        { "attack at the parameter's Q 0.35", { { "att", 6 }, { "attf", 5000 }, { "attq", 0.35f } }, {} },
        { "attack as a bell at Q 0.36", { { "att", 8 }, { "attf", 3000 }, { "attq", 0.36f } }, {} },
        { "attack narrow bell", { { "att", 12 }, { "attf", 2000 }, { "attq", 3 } }, {} },
        { "air shelf", { { "air", 7 }, { "airf", 12000 } }, {} },
        { "air above 0.4 of the rate", { { "air", 5 }, { "airf", 16000 } }, {} },
        { "every stage with free bands",
          { { "type", 2 }, { "sub", 6 }, { "subf", 50 }, { "body", 3 }, { "note", 110 }, { "bend", 1.1f }, { "bodyw", 1.2f }, { "clean", 6 }, { "cleanf", 300 }, { "att", 4 }, { "attf", 6000 }, { "attq", 0.8f }, { "air", 3 }, { "airf", 10000 } },
          { { T::highPass, 40, 0, 2 }, { T::bell, 800, -4, 3 }, { T::highShelf, 7000, 2, 1 } } },
        { "switched-off stages leave the curve", { { "sub", 9 }, { "subbyp", 1 }, { "air", 6 }, { "airbyp", 1 }, { "att", 0.05f } }, { { T::bell, 2000, 5, 1 } } },
    };
    // Every stage's amount and switch is zeroed before each case so nothing carries over from the
    // one before; the case's values then override only what they name.
    const char* const stageIds[] { "sub", "body", "clean", "att", "air", "subbyp", "bodybyp", "cleanbyp", "attbyp", "airbyp" };

    // As in the free equaliser's test: the chain runs in single precision, whose round-off
    // deep in a stop band or far below the rate is no part of the drawn sections.
    constexpr double kDeepestDb = -30.0;
    // Largest gap over all rates, cases and points, recorded as a test property once the loops
    // finish.
    double worst = 0.0;
    for (const double rate : { 32000.0, 44100.0, 96000.0 })
    {
        prepare (rate, 1);
        // Leaves only the tone stages and free bands to shape the impulse.
        toneOnly();
        // A quarter second rounded up to a power of two, e.g. 44100 → 11025 → 16384 samples.
        const int length = juce::nextPowerOfTwo ((int) (0.25 * rate));

        for (const auto& c : cases)
        {
            for (const char* id : stageIds)
                set (id, 0.0f);
            // Bands past the case's list stay off, so only the case's bands reach the curve.
            for (int index = 0; index < cdl::FreeEq::kBands; ++index)
                setBandValue (index, "on", 0.0f);
            for (const auto& [id, v] : c.values)
                set (id, v);
            for (size_t index = 0; index < c.bands.size(); ++index)
                setBand ((int) index, (int) c.bands[index][0], c.bands[index][1], c.bands[index][2], c.bands[index][3]);

            // Silence runs first so the impulse meets the chain after the new parameter values
            // have passed through it.
            processSilence (4096, 1);
            std::vector<float> impulse ((size_t) length, 0.0f);
            impulse[0] = 1.0f;
            const auto measuredResponse = run (impulse);

            for (int i = 0; i < cdl::GraphGeometry::kPoints; ++i)
            {
                const double f = cdl::GraphGeometry::analysisFrequency (i);
                const double drawn = graph->totalDb (f);
                // Points are skipped if the curve is below −30 dB, below 0.1 % of the rate (44.1
                // Hz at 44100) or above 49 % (21609 Hz at 44100).
                if (drawn < kDeepestDb || f < 0.001 * rate || f > 0.49 * rate)
                    continue;
                const double measured = vortane::test::impulseResponseDb (measuredResponse, f, rate);
                worst = std::max (worst, std::abs (measured - drawn));
                // ASSERT stops the test at the first point more than 0.1 dB off, naming case, rate
                // and frequency.
                ASSERT_NEAR (measured, drawn, 0.1) << c.name << " at " << rate << " Hz, " << f << " Hz";
            }
        }
    }
    RecordProperty ("worstDifferenceDb", juce::String (worst, 5).toStdString());
}

TEST_F (DrumEqGraphFixture, NodesFollowTheirParameters)
{
    set ("type", 0);
    set ("note", 100);
    set ("bend", 1.44f);
    set ("clean", 5);
    set ("airf", 16000);
    auto n = graph->nodes();
    // Type 0 is the kick, whose body frequency is the note unchanged.
    EXPECT_FLOAT_EQ (n[body].freqHz, 100.0f) << "a kick's body sits on the note";
    EXPECT_FLOAT_EQ (n[clean].gainDb, -5.0f);
    // A cut parameter of 5 is drawn as −5 dB and flagged as negated.
    EXPECT_TRUE (n[clean].negated);
    EXPECT_STREQ (n[clean].freqId, "cleanf");
    // Sub and body name no frequency parameter, unlike clean, which names cleanf.
    EXPECT_EQ (n[sub].freqId, nullptr);
    EXPECT_EQ (n[body].freqId, nullptr);

    set ("type", 1);
    n = graph->nodes();
    // Half the bend in log terms: 100 × √1.44 = 100 × 1.2 = 120 Hz.
    EXPECT_NEAR (n[body].freqHz, 120.0f, 1e-3f) << "a snare's body is raised by half the bend";
    EXPECT_FLOAT_EQ (n[air].freqHz, 16000.0f) << "drawn at the parameter, the shelf limited inside";

    set ("sub", 0.1f);
    set ("subbyp", 1);
    n = graph->nodes();
    EXPECT_TRUE (n[sub].bypassed);
    // A stage that is switched off is inactive even with a non-zero amount.
    EXPECT_FALSE (graph->filters (n).active[sub]);
    set ("subbyp", 0);
    // Switched back on, 0.1 dB is enough for the stage to count as active.
    EXPECT_TRUE (graph->filters (graph->nodes()).active[sub]) << "0.1 dB counts";
}

TEST_F (DrumEqGraphFixture, FreeBandsAreDrawnWhileTheEqualiserIsSwitchedOff)
{
    setBand (0, T::bell, 1000, 6, 1);
    const double drawn = graph->freeDb (1000.0);
    EXPECT_NEAR (drawn, 6.0, 1e-3);
    set ("fqbyp", 1);
    // The free bands are drawn the same whether or not fqbyp switches the equaliser off.
    EXPECT_EQ (graph->freeDb (1000.0), drawn);

    const double before = graph->freeDb (300.0);
    setBand (1, T::bell, 300, 0, 1);
    EXPECT_EQ (graph->freeDb (300.0), before) << "a flat bell adds nothing";
    setBand (0, T::highPass, 500, 0, 1);
    // A high-pass is drawn even at 0 dB gain; at its corner it reads about −3.01 dB.
    EXPECT_NEAR (graph->freeDb (500.0), -3.01, 0.02) << "a pass band counts at 0 dB gain";
}

TEST_F (DrumEqGraphFixture, NodeSoloAuditionsOnlyItsBandThroughTheProcessor)
{
    struct Case
    {
        const char* name;
        int node;
        std::vector<std::pair<const char*, float>> values;
        float frequency, q;
        // 0 is a band-pass audition and 1 a high-pass, as the case names say; −1, checked later,
        // means none.
        int mode;
        double inside, outside; // test tones, Hz
    };
    // The Q of a band 1.5 octaves wide: 2^1.5 ≈ 2.828, √2.828 ≈ 1.682, 1.682 / 1.828 ≈ 0.920.
    const double bodyQ = std::sqrt (std::pow (2.0, 1.5)) / (std::pow (2.0, 1.5) - 1.0);
    const Case cases[] {
        { "sub", sub, { { "subf", 60 } }, 60, 0.9f, 0, 60, 2000 },
        { "body on a snare", body, { { "type", 1 }, { "note", 200 }, { "bend", 1.21f }, { "bodyw", 1.5f } }, 220, (float) bodyQ, 0, 220, 4000 },
        { "clean", clean, { { "cleanf", 400 }, { "cleanq", 2 } }, 400, 2, 0, 400, 6000 },
        // The parameter snaps 0.35 to just above 0.35f, where the stage is a bell.
        { "attack at Q 0.34 as a high-pass", attack, { { "attf", 4500 }, { "attq", 0.34f } }, 4500, 0.34f, 1, 9000, 300 },
        { "attack at Q 0.35 as a band-pass", attack, { { "attf", 4500 }, { "attq", 0.35f } }, 4500, 0.35f, 0, 4500, 200 },
        { "attack at Q 0.36 as a band-pass", attack, { { "attf", 3000 }, { "attq", 0.36f } }, 3000, 0.36f, 0, 3000, 100 },
        { "air reads the attack's Q", air, { { "airf", 8000 }, { "attq", 1.3f } }, 8000, 1.3f, 1, 12000, 400 },
    };

    prepare (48000.0, 1);
    toneOnly();
    graph->setVisible (true);

    // Level in dB of a 0.1-amplitude tone after the processor, relative to its input amplitude.
    const auto gainDb = [this] (double f)
    {
        auto signal = vortane::test::constant (19200);
        vortane::test::addTone (signal, 48000.0, 0, f, 0.1);
        const auto out = run (signal);
        return 20.0 * std::log10 (vortane::test::sineAmplitude (out, f, 48000.0, 14400) / 0.1);
    };

    for (const auto& c : cases)
    {
        for (const auto& [id, v] : c.values)
            set (id, v);

        // The pill's position is derived from the node's handle, and the pointer hovers the handle
        // before the pill is clicked.
        const auto pill = soloPillOf (nodeHandle (c.node));
        mouse.move (nodeHandle (c.node));
        mouse.click (pill);
        EXPECT_EQ (graph->soloedNode(), c.node) << c.name;
        // The snare body case yields 200 × √1.21 = 220 Hz, matching the case's frequency.
        EXPECT_NEAR (processor->auditionFreq.load(), c.frequency, 1e-3f) << c.name;
        EXPECT_NEAR (processor->auditionQ.load(), c.q, 1e-5f) << c.name;
        EXPECT_EQ (processor->auditionMode.load(), c.mode) << c.name;

        EXPECT_GT (gainDb (c.inside), -4.0) << c.name << ": the stage's band is heard";
        // Outside the soloed band the output must fall more than 20 dB.
        EXPECT_LT (gainDb (c.outside), -20.0) << c.name << ": the rest is not";

        // Clicking the same pill again toggles the solo off, and the outside tone returns to near
        // unity.
        mouse.click (pill);
        EXPECT_EQ (processor->auditionMode.load(), -1) << c.name << ": a second click ends the audition";
        EXPECT_GT (gainDb (c.outside), -1.0) << c.name;
    }
    // Every gesture opened by the clicks must have been closed.
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (",");
}

TEST_F (DrumEqGraphFixture, HidingOrDestroyingEndsEverySolo)
{
    graph->setVisible (true);
    graph->setNodeSolo (sub);
    // The free-band solo is set directly on the processor so hiding can be shown to clear it too.
    processor->freeEq.soloBand = 2;
    graph->setVisible (false);
    EXPECT_EQ (graph->soloedNode(), -1);
    EXPECT_EQ (soloBand(), -1);
    EXPECT_EQ (processor->auditionMode.load(), -1);

    graph->setVisible (true);
    // The solo is not remembered across hiding.
    EXPECT_EQ (processor->auditionMode.load(), -1) << "showing again restores nothing";

    graph->setNodeSolo (air);
    processor->freeEq.soloBand = 2;
    // Destroying the graph clears both solos just as hiding does.
    graph.reset();
    EXPECT_EQ (soloBand(), -1);
    EXPECT_EQ (processor->auditionMode.load(), -1);
}

TEST_F (DrumEqGraphFixture, AValueThatNamesNoNodeStopsTheAudition)
{
    // Node indices run up to air, so 5 and above, and anything below −1, name no node; the int
    // extremes check there is no overflow.
    for (const int node : { 5, 1000, std::numeric_limits<int>::max(), -2, std::numeric_limits<int>::min() })
    {
        // Soloing clean first puts the audition in mode 0, so each bad value has a live audition
        // to stop.
        graph->setNodeSolo (clean);
        ASSERT_EQ (processor->auditionMode.load(), 0);
        graph->setNodeSolo (node);
        EXPECT_EQ (graph->soloedNode(), -1) << node;
        EXPECT_EQ (processor->auditionMode.load(), -1) << node;
    }
}

TEST_F (DrumEqGraphFixture, TheTimerEndsASoloOfABandSwitchedOffAndFollowsTheSoloedNode)
{
    setBand (0, T::bell, 1000, 6, 1);
    processor->freeEq.soloBand = 0;
    setBandValue (0, "on", 0.0f);
    // The timer sees the soloed band switched off and resets the solo to −1.
    EXPECT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return soloBand() == -1; }));

    graph->setNodeSolo (clean);
    set ("cleanf", 700);
    // While clean is soloed, a new cleanf reaches auditionFreq on a later tick.
    EXPECT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return processor->auditionFreq.load() == 700.0f; }));
}

TEST_F (DrumEqGraphFixture, GeometryOfTheDrumGraph)
{
    const auto g = geo();
    // The plot is 70 px narrower and 40 px shorter than the component: 830 × 210 here.
    EXPECT_FLOAT_EQ (g.plotW, kWidth - 70.0f);
    EXPECT_FLOAT_EQ (g.plotH, kHeight - 40.0f);
    EXPECT_FLOAT_EQ (graph->yOf (15.0f), 16.0f);
    // Gains below the plot's range clamp to its bottom edge.
    EXPECT_FLOAT_EQ (graph->yOf (-20.0f), g.plotBottom()) << "pinned to the plot";
    // fOf inverts x, so a frequency survives the round trip to within 0.01 Hz.
    EXPECT_NEAR (graph->fOf (g.x (1234.0)), 1234.0, 0.01);

    struct Case
    {
        float x;
        int edge, type;
    };
    // x 58 lies left of the plot (edge −1); from 58.5 it is inside; the last case sits 12 px from
    // the right edge, which counts as edge 1.
    const Case cases[] {
        { 58.0f, -1, T::lowShelf },
        { 58.5f, 0, T::lowShelf }, // below 80 Hz
        { g.x (1000.0), 0, T::bell },
        { g.x (9000.0), 0, T::highShelf },
        { g.plotRight() - 12.0f, 1, T::highShelf },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (graph->edge ({ c.x, 100.0f }), c.edge) << c.x;
        EXPECT_EQ (graph->createType ({ c.x, 100.0f }), c.type) << c.x;
    }

    // A component smaller than the margins gives a zero-sized plot rather than a negative one.
    graph->setSize (60, 30);
    EXPECT_EQ (graph->plot().plotW, 0.0f);
    EXPECT_EQ (graph->plot().plotH, 0.0f);
}

TEST_F (DrumEqGraphFixture, SpectraStartAtTheFloorAndUnusableRatesFallBackTo48k)
{
    for (int i = 0; i < cdl::GraphGeometry::kPoints; ++i)
        ASSERT_EQ (graph->outputSpectrum().level (i), -120.0f);

    set ("sub", 6);
    const double at48k = graph->totalDb (90.0);
    // A zero rate leaves the curve as it was at 48 kHz.
    prepare (0.0);
    EXPECT_EQ (graph->totalDb (90.0), at48k);
    // One analysis at the fallback rate must give only finite levels.
    graph->compute();
    for (int i = 0; i < cdl::GraphGeometry::kPoints; ++i)
        ASSERT_TRUE (std::isfinite (graph->outputSpectrum().level (i)));
}
