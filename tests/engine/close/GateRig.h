// A close chain with the gate on and the "Hi Close" sweep off, for the detector and gate tests:
// channel 0 carries the drum, channel 1 a constant probe, so that channel 1's output divided by
// the probe is the gate gain of every sample.
#pragma once

#include "engine/state/DrumPresets.h"
#include "support/CloseChainHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vortane::test
{
struct GateRig
{
    static constexpr float kProbe = 1.0e-4f;

    double fs;
    CloseChainHarness h;
    CloseChainHarness::Run last;

    /** Kick (0), Snare (1) or Tom (2) with the note and bend of the drum's preset. */
    explicit GateRig (double sampleRate, int type = 1) :
        fs (sampleRate), h (sampleRate)
    {
        h.set ("type", (float) type);
        h.set ("note", presetValue ((drum::Type) type, "note"));
        h.set ("bend", presetValue ((drum::Type) type, "bend"));
        h.set ("gatebyp", 0.0f);
        h.set ("hibyp", 1.0f);
        h.set ("strong", 0.0f);
        h.set ("gate", 40.0f);
    }

    // Reference lengths, rounded half to even as the chain defines them.
    int samples (double seconds) const { return (int) std::nearbyint (seconds * fs); }
    int samplesPerMs() const { return std::max (1, samples (0.001)); }
    int lookahead() const { return samples (0.032); }

    /** Last sample of the 1 ms frame holding sample i; frames start at sample 0. */
    int frameEnd (int i) const { return (i / samplesPerMs() + 1) * samplesPerMs() - 1; }

    /** Runs the drum on channel 0 and returns the gate gain of every sample. */
    Signal gains (const Signal& drum, int blockSize = 512)
    {
        last = h.run ({ drum, constant ((int) drum.size(), kProbe) }, blockSize);
        Signal g (drum.size());
        for (size_t i = 0; i < g.size(); ++i)
            g[i] = last.out[1][i] / kProbe;
        return g;
    }

    /** The band-A peak (dB) of the drum under this rig's settings, read back from the mark
        that a fresh rig publishes. */
    float bandPeakDb (const Signal& drum) const
    {
        constexpr float kStrong = -16.0f;
        GateRig probe (fs);
        for (const auto& [id, value] : h.values)
            probe.h.set (id.c_str(), value.load());
        probe.h.set ("strong", kStrong);
        probe.h.set ("gate", 8.0f);
        probe.gains (drum);
        const float mark = probe.h.published.lastHitGate.load();
        EXPECT_GT (mark, 0.0f) << "the drum's peak must lie inside the mark's range";
        EXPECT_LT (mark, 40.0f) << "the drum's peak must lie inside the mark's range";
        return kStrong + 8.0f - mark;
    }
};

/** First index from `from` on at which the signal exceeds level, or -1. */
inline int firstAbove (const Signal& s, float level, int from = 0)
{
    for (int i = from; i < (int) s.size(); ++i)
        if (s[(size_t) i] > level)
            return i;
    return -1;
}

/** First index from `from` on at which the signal falls below its previous sample, or -1. */
inline int firstFall (const Signal& s, int from)
{
    for (int i = std::max (1, from); i < (int) s.size(); ++i)
        if (s[(size_t) i] < s[(size_t) i - 1])
            return i;
    return -1;
}
} // namespace vortane::test
