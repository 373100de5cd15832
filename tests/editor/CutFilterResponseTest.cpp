// The cut-filter curve drawn under the free-equaliser graph, against the fourth-order
// Butterworth response and the rules that switch the filters off.
#include "editor/CutFilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vortane::AmbienceSettings;

AmbienceSettings settings (vortane::drum::Type type, float hpf, bool hpfBypass, float lpf, bool lpfBypass)
{
    AmbienceSettings s;
    s.type = type;
    s.hpf = hpf;
    s.hpfBypass = hpfBypass;
    s.lpf = lpf;
    s.lpfBypass = lpfBypass;
    return s;
}

TEST (CutFilterResponse, MatchesTheFourthOrderButterworthPairs)
{
    struct Case
    {
        const char* name;
        AmbienceSettings s;
        double fs, f, expectedDb, tolerance;
    };
    const Case cases[] {
        { "high-pass at its corner", settings (vortane::drum::overhead, 100, false, 20000, false), 48000, 100, -3.0, 0.05 },
        { "high-pass an octave below", settings (vortane::drum::overhead, 100, false, 20000, false), 48000, 50, -24.1, 0.05 },
        { "high-pass an octave above", settings (vortane::drum::overhead, 100, false, 20000, false), 48000, 200, -0.02, 0.01 },
        { "room low-pass at its corner", settings (vortane::drum::room, 20, false, 10000, false), 48000, 10000, -3.0, 0.05 },
        { "room low-pass an octave above", settings (vortane::drum::room, 20, false, 10000, false), 48000, 20000, -55.0, 0.1 },
        // Halfway between 500 and 1000 Hz each filter takes 10·log10(1 + 1/16) = 0.263 dB.
        { "both on the room page add up", settings (vortane::drum::room, 500, false, 1000, false), 48000, std::sqrt (500.0 * 1000.0), -0.527, 0.01 },
        { "overhead never low-passes", settings (vortane::drum::overhead, 20, false, 1000, false), 48000, 10000, 0.0, 1e-9 },
        { "high-pass at its default 20 Hz is off", settings (vortane::drum::overhead, 20, false, 20000, false), 48000, 20, 0.0, 1e-9 },
        { "high-pass at 21 Hz is still off", settings (vortane::drum::overhead, 21, false, 20000, false), 48000, 21, 0.0, 1e-9 },
        { "bypassed high-pass adds nothing", settings (vortane::drum::room, 300, true, 20000, false), 48000, 30, 0.0, 1e-9 },
        { "room low-pass from 19900 Hz is off", settings (vortane::drum::room, 20, false, 19900, false), 48000, 19900, 0.0, 1e-9 },
        { "bypassed low-pass adds nothing", settings (vortane::drum::room, 20, false, 2000, true), 48000, 10000, 0.0, 1e-9 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (vortane::cutFilterDb (c.s, c.fs, c.f), c.expectedDb, c.tolerance) << c.name;
}

TEST (CutFilterResponse, LowPassStaysBelowNyquist)
{
    // At 32 kHz a 15 kHz setting would sit above 0.45 fs, so the pair sits at 14.4 kHz: -3 dB
    // there, and already well down at 15 kHz.
    const auto s = settings (vortane::drum::room, 20, false, 15000, false);
    EXPECT_NEAR (vortane::cutFilterDb (s, 32000, 14400), -3.0, 0.2);
    EXPECT_LT (vortane::cutFilterDb (s, 32000, 15000), -4.0);
}
} // namespace
