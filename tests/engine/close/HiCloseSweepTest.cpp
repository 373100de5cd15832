#include "engine/close/GateRig.h"

using namespace vortane::test;

// Channel 1 carries a tone at the Nyquist frequency, where the sweep's low-pass has a zero: its
// output is the probe times (1 - the low-passed share), so it shows when the sweep fades in.
TEST (HiCloseSweep, FadesInAfterEachHitWithTheDrumsDelay)
{
    constexpr float kProbe = 0.01f;

    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int type : { 0, 1, 2 })
        {
            const auto name = std::to_string (type) + " at " + std::to_string ((int) fs);
            GateRig rig (fs, type);
            rig.h.set ("hibyp", 0.0f);
            rig.h.set ("range", 0.0f); // gate gain 1, so only the sweep acts on the probe
            rig.h.set ("strong", -10.0f);

            const int length = rig.samples (0.5);
            Signal drum = constant (length), probe = constant (length);
            constexpr double kPitch[] { 60.0, 180.0, 102.0 };
            addHit (drum, fs, rig.samples (0.2), kPitch[type], 0.9, 0.01);
            for (int i = 0; i < length; ++i)
                probe[(size_t) i] = i % 2 == 0 ? kProbe : -kProbe;

            const auto run = rig.h.run ({ drum, probe });
            Signal level (run.out[1].size());
            for (size_t i = 0; i < level.size(); ++i)
                level[i] = std::abs (run.out[1][i]) / kProbe;

            // Before the hit the probe is filtered away; the hit lifts the filter at once ...
            const int lifted = firstAbove (level, 0.01f, rig.samples (0.1));
            ASSERT_GT (lifted, 0) << name;
            EXPECT_LT (level[(size_t) lifted - 1], 1e-3f) << name;

            // ... and the low-pass fades in again after the drum's delay.
            const int delay = rig.samples (type == 1 ? 0.072 : 0.042);
            int returns = lifted + rig.samples (0.01);
            while (level[(size_t) returns] > 0.99f)
                ++returns;
            EXPECT_EQ (returns - lifted, delay) << name;
        }
    }
}
