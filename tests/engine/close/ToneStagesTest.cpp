/*
 * Runs the close chain harness with one stage set up per case and measures the steady sine gain at
 * probe frequencies around that stage's centre. It compares that gain with the bilinear
 * prototype's peaking or high-shelf response. A second test checks the body width from the boost
 * halfway out at each edge.
 */
#include "support/CloseChainHarness.h"
#include "support/Response.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vortane::test;

TEST (ToneStages, EachStageMatchesItsCookbookResponse)
{
    struct Setting
    {
        const char* id;
        float value;
    };
    struct Case
    {
        const char* name;
        double fs;
        std::vector<Setting> settings;
        double f0;
        // Takes the prototype for the case's rate and a probe frequency, and gives the expected
        // gain in dB.
        std::function<double (const Prototype&, double f)> expectedDb;
    };

    // The centre lies at the geometric mean of the note and the bent note, 180 and 185.4 Hz, which
    // gives about 182.7 Hz.
    const double snareBody = 180.0 * std::sqrt (1.03);
    const double widthRatio = std::pow (2.0, 1.5);
    // The Q for a 1.5-octave width: the edge ratio is 2^1.5 ≈ 2.83, so Q = 1.68 / 1.83 ≈ 0.92.
    const double bodyQ = std::sqrt (widthRatio) / (widthRatio - 1.0);

    const Case cases[] {
        { "clean cuts", 48000.0, { { "clean", 6.0f }, { "cleanf", 400.0f }, { "cleanq", 1.4f } }, 400.0, [] (const Prototype& p, double f)
          { return p.peakingDb (f, 400.0, 1.4, -6.0); } },
        { "snare body on the bent note", 48000.0, { { "body", 6.0f }, { "note", 180.0f }, { "bend", 1.03f }, { "bodyw", 1.5f } }, snareBody, [=] (const Prototype& p, double f)
          { return p.peakingDb (f, snareBody, bodyQ, 6.0); } },
        { "kick body ignores the bend", 48000.0, { { "type", 0.0f }, { "body", 6.0f }, { "note", 80.0f }, { "bend", 1.5f }, { "bodyw", 1.5f } }, 80.0, [=] (const Prototype& p, double f)
          { return p.peakingDb (f, 80.0, bodyQ, 6.0); } },
        { "sub", 48000.0, { { "sub", 9.0f }, { "subf", 60.0f } }, 60.0, [] (const Prototype& p, double f)
          { return p.peakingDb (f, 60.0, 0.9, 9.0); } },
        { "attack peaking at Q 0.36", 48000.0, { { "att", 6.0f }, { "attf", 4500.0f }, { "attq", 0.36f } }, 4500.0, [] (const Prototype& p, double f)
          { return p.peakingDb (f, 4500.0, 0.36, 6.0); } },
        { "attack shelf at Q 0.35", 48000.0, { { "att", 6.0f }, { "attf", 4500.0f }, { "attq", 0.35f } }, 4500.0, [] (const Prototype& p, double f)
          { return p.highShelfDb (f, 4500.0, 6.0); } },
        { "air", 96000.0, { { "air", 8.0f }, { "airf", 8000.0f } }, 8000.0, [] (const Prototype& p, double f)
          { return p.highShelfDb (f, 8000.0, 8.0); } },
        { "air limited to 0.4 fs", 32000.0, { { "air", 8.0f }, { "airf", 16000.0f } }, 12800.0, [] (const Prototype& p, double f)
          { return p.highShelfDb (f, 12800.0, 8.0); } },
    };

    for (const auto& c : cases)
    {
        CloseChainHarness h (c.fs);
        for (const auto& s : c.settings)
            h.set (s.id, s.value);

        const Prototype prototype { c.fs };
        for (const double ratio : { 0.25, 0.5, 1.0, 2.0 })
        {
            // Probes at a quarter, a half, one and two times the centre, capped at 0.45 fs to stay
            // below Nyquist; for example the 32 kHz air case caps 25.6 kHz to 14.4 kHz.
            const double f = std::min (c.f0 * ratio, 0.45 * c.fs);
            EXPECT_NEAR (h.sineGainDb (f), c.expectedDb (prototype, f), 0.02) << c.name << " at " << f << " Hz";
        }
    }
}

TEST (ToneStages, BodyWidthSpansHalfTheBoostBetweenItsEdges)
{
    for (const float width : { 0.5f, 1.5f, 3.0f })
    {
        CloseChainHarness h;
        h.set ("body", 8.0f);
        h.set ("bodyw", width);
        // Each edge lies half the width in octaves from the centre: a width of 1.5 puts them 0.75
        // octave away, a factor of 1.68.
        const double centre = 180.0 * std::sqrt (1.03);
        EXPECT_NEAR (h.sineGainDb (centre), 8.0, 0.02) << width;
        EXPECT_NEAR (h.sineGainDb (centre * std::pow (2.0, width / 2.0)), 4.0, 0.1) << width;
        EXPECT_NEAR (h.sineGainDb (centre / std::pow (2.0, width / 2.0)), 4.0, 0.1) << width;
    }
}
