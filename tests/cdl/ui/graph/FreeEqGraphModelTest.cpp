/*
 * Checks the free-equaliser graph's model by driving it through parameter writes and reading back
 * its curve, spectrum levels, handle positions and parameter values. The curve is compared at four
 * sample rates with the measured impulse response of the processor's own equaliser. Other tests
 * cover which bands the curve includes, the fallback for unusable sample rates, where a sine's
 * spectrum peaks, how the spectrum is smoothed, the plot geometry and hit-testing, band removal,
 * the three ways a solo ends, and the undo button. Graph timers are stepped by calling
 * timerCallback directly, and asynchronous parameter effects are awaited on the message loop.
 */
#include "FreeEqGraphFixture.h"
#include "support/MessageLoop.h"
#include "support/Response.h"

using vortane::test::FreeEqGraphFixture;

namespace
{
// Channel 0's response of the processor's own free equaliser to a unit impulse.
std::vector<float> impulseResponse (cdl::FreeEq& eq, double sampleRate, int length)
{
    // The equaliser is prepared at the measured rate and updated before the first block, so its
    // sections run with the bands the test has just set rather than any earlier ones.
    eq.prepare (sampleRate);
    eq.update();

    std::vector<float> out ((size_t) length);
    cdl::LaneBlock block;
    // The impulse is cut into blocks of at most kMaxFrames. The 1.0 goes only at overall frame 0,
    // so later blocks carry silence and record the tail.
    for (int done = 0; done < length; done += block.numFrames)
    {
        block.numFrames = std::min (cdl::LaneBlock::kMaxFrames, length - done);
        for (int i = 0; i < block.numFrames; ++i)
            block.set (i, done + i == 0 ? 1.0f : 0.0f, 0.0f);
        eq.process (block);
        // Only the first value of each frame is kept as channel 0's output.
        for (int i = 0; i < block.numFrames; ++i)
            out[(size_t) (done + i)] = block.frames[i][0];
    }
    return out;
}
} // namespace

TEST_F (FreeEqGraphFixture, CurveEqualsTheEqualisersMeasuredResponse)
{
    struct Band
    {
        int type;
        float frequency, gain, q;
    };
    struct Case
    {
        const char* name;
        std::vector<Band> bands;
    };
    using T = cdl::FreeEq::BandType;
    const Case cases[] {
        { "bell boost", { { T::bell, 1000, 9, 2 } } },
        { "bell cut narrow", { { T::bell, 3000, -12, 8 } } },
        { "low shelf boost", { { T::lowShelf, 120, 6, 1 } } },
        { "high shelf cut", { { T::highShelf, 6000, -7.5f, 1 } } },
        { "air boost", { { T::air, 12000, 5, 1 } } },
        { "air cut", { { T::air, 8000, -4, 1 } } },
        { "high pass 12", { { T::highPass, 80, 0, 1 } } },
        { "high pass 24", { { T::highPass, 150, 0, 2 } } },
        { "low pass 36", { { T::lowPass, 9000, 0, 3 } } },
        { "low pass 48 above Nyquist limit", { { T::lowPass, 19000, 0, 4 } } },
        { "mixed", { { T::highPass, 40, 0, 4 }, { T::bell, 400, -3.3f, 0.7f }, { T::highShelf, 4000, 2, 1 }, { T::air, 15000, 3, 1 } } },
    };

    // The equaliser runs its sections in single precision, and their round-off, amplified by
    // poles close to z = 1, becomes a measurable part of the response deep in a stop band and
    // far below a tenth of a percent of the sample rate (0.6 dB at 30 Hz for a 12 dB/oct high
    // pass at 80 Hz at 192 kHz). The drawn curve is the response of the sections themselves.
    constexpr double kDeepestDb = -30.0;
    // At 44.1 kHz this skips analysis points below 44.1 Hz. At 192 kHz it skips those below 192
    // Hz.
    constexpr double kLowestFractionOfRate = 0.001;
    double worst = 0.0;
    // Each rate gets its own graph, whose rate lambda captures currentRate by reference, so the
    // curve is computed for that rate and not for the processor's.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto currentRate = rate;
        cdl::FreeEqGraph atRate (
            processor->apvts, processor->scope, [&]
            { return currentRate; },
            "fq");
        // A quarter second rounded up to a power of two: 48 kHz gives 12000, so 16384 samples, and
        // 192 kHz gives 48000, so 65536 samples.
        const int length = juce::nextPowerOfTwo ((int) (0.25 * rate));

        for (const auto& c : cases)
        {
            // Every band is switched off first so that only the current case's bands shape both
            // the curve and the measured response.
            for (int band = 0; band < cdl::FreeEq::kBands; ++band)
                set (band, "on", 0.0f);
            for (size_t b = 0; b < c.bands.size(); ++b)
                setBand ((int) b, c.bands[b].type, c.bands[b].frequency, c.bands[b].gain, c.bands[b].q);

            const auto impulse = impulseResponse (processor->freeEq, rate, length);
            for (int i = 0; i < cdl::GraphGeometry::kPoints; ++i)
            {
                const double f = cdl::GraphGeometry::analysisFrequency (i);
                const double drawn = atRate.curveDb (f);
                // Points are skipped where the drawn curve is below -30 dB, below 0.1 % of the
                // rate, or above 0.49 of the rate, close to Nyquist.
                if (drawn < kDeepestDb || f < kLowestFractionOfRate * rate || f > 0.49 * rate)
                    continue;
                const double measured = vortane::test::impulseResponseDb (impulse, f, rate);
                worst = std::max (worst, std::abs (measured - drawn));
                // The drawn and measured responses must agree within 0.05 dB at every point that
                // is kept.
                ASSERT_NEAR (measured, drawn, 0.05) << c.name << " at " << rate << " Hz, " << f << " Hz";
            }
        }
    }
    // The largest difference over all rates and cases is recorded as a test property, to five
    // decimals.
    RecordProperty ("worstDifferenceDb", juce::String (worst, 5).toStdString());
}

TEST_F (FreeEqGraphFixture, CurveLeavesOutNearlyFlatAndSwitchedOffBands)
{
    // Band 0 is a bell at 0 dB gain, band 1 is bypassed through its own "byp" parameter, and band
    // 2 is switched off. None of them may move the curve from exactly 0 dB.
    setBand (0, cdl::FreeEq::bell, 1000, 0.0f, 1);
    setBand (1, cdl::FreeEq::highShelf, 5000, 6.0f, 1);
    set (1, "byp", 1.0f);
    setBand (2, cdl::FreeEq::bell, 300, 6.0f, 1, false);
    EXPECT_EQ (graph->curveDb (1000.0), 0.0);
    EXPECT_EQ (graph->curveDb (10000.0), 0.0);

    setBand (3, cdl::FreeEq::highPass, 500, 0.0f, 1);
    // Unlike a bell, a high pass at 0 dB gain still shapes the curve: at its 500 Hz cutoff it
    // reads -3.01 dB.
    EXPECT_NEAR (graph->curveDb (500.0), -3.01, 0.02) << "a pass band counts at 0 dB gain";

    graph->baseCurveDb = [] (double f)
    { return f < 100.0 ? -10.0 : 0.0; };
    // Band 3 is switched off so that only the base curve remains: at 50 Hz it gives -10 dB.
    set (3, "on", 0.0f);
    EXPECT_EQ (graph->curveDb (50.0), -10.0) << "the owner's base curve is added";
}

TEST_F (FreeEqGraphFixture, UnusableSampleRatesFallBackTo48k)
{
    setBand (0, cdl::FreeEq::bell, 15000, 9.0f, 2);
    // The expected value comes from the fixture's graph, which reads the processor's own sample
    // rate.
    const double expected = graph->curveDb (15000.0);

    // Zero, negative, NaN and infinite rates must each give exactly that curve value and finite
    // spectrum levels after a compute.
    for (const double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        cdl::FreeEqGraph atRate (
            processor->apvts, processor->scope, [rate]
            { return rate; },
            "fq");
        EXPECT_EQ (atRate.curveDb (15000.0), expected) << rate;
        atRate.compute();
        for (int i = 0; i < cdl::GraphGeometry::kPoints; ++i)
            ASSERT_TRUE (std::isfinite (atRate.spectrumLevel (i))) << rate;
    }
}

TEST_F (FreeEqGraphFixture, ASinesSpectrumPeaksAtItsFrequency)
{
    for (const double frequency : { 60.0, 440.0, 1000.0, 7000.0, 16000.0 })
    {
        // A 0.5-amplitude sine at a 48 kHz sampling rate fills channel 0's whole scope ring.
        for (int n = 0; n < cdl::Scope::kSize; ++n)
            processor->scope.ring[0][(size_t) n] = 0.5f * (float) std::sin (2.0 * M_PI * frequency * n / 48000.0);

        // Twelve ticks let the smoothed level settle. Rising by 0.6 of the gap each tick leaves
        // 0.4^12, about 1.7e-5, of the gap.
        for (int tick = 0; tick < 12; ++tick)
            graph->compute();

        int peak = 0;
        for (int i = 1; i < cdl::GraphGeometry::kPoints; ++i)
            if (graph->spectrumLevel (i) > graph->spectrumLevel (peak))
                peak = i;

        const float peakX = geo.x (cdl::GraphGeometry::analysisFrequency (peak));
        EXPECT_NEAR (peakX, geo.x (frequency), geo.plotW / 299.0f) << frequency << " Hz";
        // The comparison point is 16 analysis points below the peak, clamped at index 0 for low
        // frequencies such as 60 Hz.
        const int halfOctaveBelow = std::max (0, peak - 16);
        EXPECT_GT (graph->spectrumLevel (peak) - graph->spectrumLevel (halfOctaveBelow), 40.0f) << frequency << " Hz stands out";
    }
}

TEST_F (FreeEqGraphFixture, SpectrumRisesByThreeFifthsAndFallsSlowly)
{
    for (int n = 0; n < cdl::Scope::kSize; ++n)
        processor->scope.ring[0][(size_t) n] = 0.5f * (float) std::sin (2.0 * M_PI * 1000.0 * n / 48000.0);

    graph->compute();
    const int i = 173; // about 1 kHz
    const float first = graph->spectrumLevel (i);
    graph->compute();
    const float second = graph->spectrumLevel (i);
    // The target level is recovered from the first tick on the assumption that the level started
    // at -120 and rose by 0.6 of the gap. For a target of -30, the first tick gives -120 + 0.6 *
    // 90 = -66 and the second gives -66 + 0.6 * 36 = -44.4.
    const float level = -120.0f + (first + 120.0f) / 0.6f;
    EXPECT_NEAR (second, first + (level - first) * 0.6f, 0.01f);

    processor->scope.ring[0].fill (0.0f);
    graph->compute();
    // With silence the level falls toward -180 by 0.18 of the gap per tick: from -44.4 that gives
    // -44.4 + 0.18 * (-135.6), about -68.8.
    EXPECT_NEAR (graph->spectrumLevel (i), second + (-180.0f - second) * 0.18f, 1.0f) << "silence falls by 0.18 of the difference";
}

TEST_F (FreeEqGraphFixture, GeometryAndHandles)
{
    // Frequencies at or below 30 Hz map to the plot's left edge at x = 46. The top, 18 dB, maps to
    // y = 16, and gainAt extrapolates y = 0 to 18 dB.
    EXPECT_FLOAT_EQ (geo.x (30.0), 46.0f);
    EXPECT_FLOAT_EQ (geo.x (10.0), 46.0f) << "below 30 Hz on the left edge";
    EXPECT_FLOAT_EQ (geo.x (0.0), 46.0f);
    EXPECT_FLOAT_EQ (geo.x (25000.0), geo.plotRight());
    EXPECT_NEAR (geo.frequencyAt (geo.x (1234.0)), 1234.0f, 0.01f);
    EXPECT_FLOAT_EQ (geo.y (18.0f), 16.0f);
    EXPECT_FLOAT_EQ (geo.y (-30.0f), geo.plotBottom());
    EXPECT_FLOAT_EQ (geo.gainAt (geo.y (-4.5f)), -4.5f);
    EXPECT_FLOAT_EQ (geo.gainAt (0.0f), 18.0f);

    setBand (0, cdl::FreeEq::highPass, 100, 9.0f, 2);
    setBand (1, cdl::FreeEq::bell, 20, 6.0f, 1);
    // A high pass handle sits on the 0 dB line whatever its gain, here 9 dB. A 20 Hz bell is
    // clamped to the left edge.
    EXPECT_EQ (graph->centre (0), juce::Point<float> (geo.x (100.0), geo.y (0.0f))) << "a pass band sits on 0 dB";
    EXPECT_EQ (graph->centre (1), juce::Point<float> (46.0f, geo.y (6.0f)));

    const float curveY = geo.y ((float) graph->curveDb (geo.frequencyAt (geo.x (1000.0))));
    // A point 12 px below the curve still hits it (0), and a point 12.5 px above misses it (-1).
    EXPECT_EQ (graph->lineAt ({ geo.x (1000.0), curveY + 12.0f }), 0);
    EXPECT_EQ (graph->lineAt ({ geo.x (1000.0), curveY - 12.5f }), -1);
}

TEST_F (FreeEqGraphFixture, RemovingKeepsFrequencyAndQAndClearsTheRest)
{
    setBand (2, cdl::FreeEq::highShelf, 3000, 5.0f, 2.5f);
    set (2, "byp", 1.0f);
    // Removal keeps "f" and "q" and zeroes "g", "byp" and "t". Only the switch-off on band 2,
    // whose ID is "fq3on", begins a gesture; the gain reset begins none.
    graph->remove (2);
    EXPECT_FALSE (active (2));
    EXPECT_FLOAT_EQ (value (2, "f"), 3000.0f);
    EXPECT_FLOAT_EQ (value (2, "q"), 2.5f);
    EXPECT_EQ (value (2, "g"), 0.0f);
    EXPECT_EQ (value (2, "byp"), 0.0f);
    EXPECT_EQ (value (2, "t"), 0.0f);
    EXPECT_EQ (gestures.begun ("fq3on"), 1) << "switching off is one gesture";
    EXPECT_EQ (gestures.begun ("fq3g"), 0);
}

TEST_F (FreeEqGraphFixture, SoloEndsWhenHiddenDestroyedOrSwitchedOff)
{
    setBand (0, cdl::FreeEq::bell, 1000, 6.0f, 1);
    graph->setVisible (true);

    // The solo index is set straight on the processor's atomic before each case, and each case
    // must bring it back to -1.
    processor->freeEq.soloBand = 0;
    graph->setVisible (false);
    EXPECT_EQ (solo(), -1) << "hidden";

    processor->freeEq.soloBand = 0;
    // Replacing the graph destroys the old one, and that destruction alone must end the solo.
    graph.reset (makeGraph().release());
    EXPECT_EQ (solo(), -1) << "destroyed";

    processor->freeEq.soloBand = 0;
    set (0, "on", 0.0f);
    // The switch-off reaches the graph through the parameter, so the solo is waited for on the
    // message loop rather than checked at once.
    EXPECT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return solo() == -1; }))
        << "switched off";
}

TEST_F (FreeEqGraphFixture, UndoButtonIsEnabledOnlyWhenUndoWouldRestoreSomething)
{
    auto& undo = button ("UNDO");
    // The enabled state and alpha are refreshed only when the timer runs, so the test calls
    // timerCallback after each change.
    graph->timerCallback();
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FLOAT_EQ (undo.getAlpha(), 0.4f);

    setBand (0, cdl::FreeEq::bell, 1000, 0.0f, 1);
    // Dragging the handle 40 px right and 30 px up moves both frequency and gain, so a snapshot is
    // worth restoring.
    mouse.dragThrough (graph->centre (0), { graph->centre (0) + juce::Point<float> (40.0f, -30.0f) });
    graph->timerCallback();
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FLOAT_EQ (undo.getAlpha(), 1.0f);

    undo.triggerClick();
    // The undo's writes are awaited on the message loop before the values are checked.
    EXPECT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return value (0, "g") == 0.0f; }));
    EXPECT_FLOAT_EQ (value (0, "f"), 1000.0f);
    graph->timerCallback();
    EXPECT_FALSE (undo.isEnabled());
    // Every gesture begun by the drag and the undo must also have ended.
    EXPECT_TRUE (gestures.unbalanced().isEmpty()) << gestures.unbalanced().joinIntoString (",");
}
