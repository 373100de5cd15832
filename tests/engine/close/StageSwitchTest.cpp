// Every close stage leaves the signal bit-exact, and its ring silent, while it is switched off
// or at zero; the same signal through the stage switched on shows that the case would see it.
#include "engine/state/DrumPresets.h"
#include "support/CloseChainHarness.h"

#include <gtest/gtest.h>

using namespace vortane::test;

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// The body compressor on a drum type, tuned to the type's preset note.
Settings bodyParallel (vortane::drum::Type type, float stageSwitch)
{
    return { { "type", (float) type },
             { "note", vortane::presetValue (type, "note") },
             { "bend", vortane::presetValue (type, "bend") },
             { "strong", -18.0f },
             { "bodyc", 100.0f },
             { "bodycbyp", stageSwitch } };
}
} // namespace

TEST (CloseStages, LeaveTheSignalBitExactOnlyWhileSwitchedOffOrAtZero)
{
    struct Case
    {
        const char* name;
        Settings settings;
        bool acts;
    };
    const Case cases[] {
        { "clean at 0.05 dB", { { "clean", 0.05f } }, false },
        { "clean at 0.06 dB", { { "clean", 0.06f } }, true },
        { "body switched off", { { "body", 6.0f }, { "bodybyp", 1.0f } }, false },
        { "body on", { { "body", 6.0f } }, true },
        { "sub switched off", { { "sub", 6.0f }, { "subbyp", 1.0f } }, false },
        { "sub on", { { "sub", 6.0f } }, true },
        { "attack switched off", { { "att", 6.0f }, { "attbyp", 1.0f } }, false },
        { "attack on", { { "att", 6.0f } }, true },
        { "air switched off", { { "air", 6.0f }, { "airbyp", 1.0f } }, false },
        { "air on", { { "air", 6.0f } }, true },
        { "punch at 0.05 dB", { { "punch", 0.05f } }, false },
        { "punch switched off", { { "punch", 12.0f }, { "punchbyp", 1.0f } }, false },
        { "punch on", { { "punch", 12.0f } }, true },
        { "power at 0", { { "power", 0.0f } }, false },
        { "power switched off", { { "power", 100.0f }, { "powerbyp", 1.0f } }, false },
        { "power on", { { "power", 100.0f } }, true },
        { "kick body compressor switched off", bodyParallel (vortane::drum::kick, 1.0f), false },
        { "snare body compressor switched off", bodyParallel (vortane::drum::snare, 1.0f), false },
        { "tom body compressor switched off", bodyParallel (vortane::drum::tom, 1.0f), false },
        { "kick body compressor on", bodyParallel (vortane::drum::kick, 0.0f), true },
    };

    // A hit over a steady high tone after a little silence: material for every filter, the
    // punch's step, the power stage's quiet tail and the body's tap.
    Signal x = constant (9600);
    addHit (x, 48000.0, 100, 200.0, 0.8, 0.02);
    addTone (x, 48000.0, 100, 7000.0, 0.2);

    for (const auto& c : cases)
    {
        CloseChainHarness h;
        for (const auto& [id, value] : c.settings)
            h.set (id, value);
        const auto run = h.run ({ x });

        EXPECT_EQ (run.out[0] != x, c.acts) << c.name;
        if (! c.acts)
        {
            EXPECT_EQ (run.powerRing, constant ((int) x.size())) << c.name;
            EXPECT_EQ (run.bodyRing, constant ((int) x.size())) << c.name;
            EXPECT_EQ (h.published.powerGrDb.load(), 0.0f) << c.name;
        }
    }
}
