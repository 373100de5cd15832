// The close-microphone chain's look-ahead gate: both channels delayed by 32 ms, so that a gate
// opened by the hit detector is already rising when the hit leaves the delay; it holds, watches
// the band envelope, closes after the look-ahead and falls. Audio thread; prepare runs in
// prepareToPlay and is the only place that sizes the delay lines.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "engine/close/CloseSettings.h"

#include <algorithm>
#include <vector>

namespace vortane
{
class LookaheadGate
{
public:
    /** Sizes both delay lines to L = round (0.032 fs) zeros and closes the gate. */
    void prepare (double sampleRate);

    int lookahead() const noexcept { return moving.lookaheadSamples; }

    /** Per-block timings and floor; restarts the block's smallest gain. */
    void begin (const CloseSettings&) noexcept;

    /** The gate's state and the settings its steps read, sample by sample. The chain steps a
        copy held by value over a run of frames and keeps it afterwards: a local whose address
        nothing takes stays in registers, where a member would be stored and reloaded around
        every store of audio that might alias it. */
    struct Motion
    {
        /** An accepted hit (band peak, close-level floor) opens the gate or renews it. */
        void accept (float peak, float lowLevel) noexcept
        {
            gateOpen = true;
            hitPeak = peak;
            hitLowLevel = lowLevel;
            holdCount = holdSamples;
            openCount = openSamples;
            releaseCount = -1;
        }

        /** One sample of the gate from the undelayed band envelope; returns the gate gain. */
        float step (float bandEnvelope) noexcept
        {
            float target = 0.0f;

            if (gateOpen)
            {
                const int hold = holdCount--;
                const int open = openCount--;

                if (releaseCount < 0 && hold <= 1
                    && (std::max (hitLowLevel, hitPeak * closeRatio) > bandEnvelope || open < 2))
                    releaseCount = lookaheadSamples; // the delayed audio reaches this point L samples later

                target = 1.0f;
                if (releaseCount >= 0 && releaseCount-- == 0)
                {
                    gateOpen = false;
                    target = 0.0f;
                }
            }

            gateEnv = cdl::smooth (gateEnv, target, target > gateEnv ? rise : fall);

            const float gain = gateOn ? gateEnv * (1.0f - rangeFloor) + rangeFloor : 1.0f;
            smallestGain = std::min (smallestGain, gain);
            return gain;
        }

        bool gateOpen = false;
        float hitPeak = 0.0f, hitLowLevel = 0.0f;
        int holdCount = 0, openCount = 0, releaseCount = -1;
        float gateEnv = 0.0f;
        float smallestGain = 1.0f;

        // Per block.
        bool gateOn = false;
        int holdSamples = 0;
        float fall = 0.0f, closeRatio = 0.0f, rangeFloor = 0.0f;

        // Fixed by the sample rate.
        int lookaheadSamples = 0, openSamples = 0;
        float rise = 0.0f;
    };

    /** A copy of the gate's motion to step over a run of frames; keep takes it back. */
    Motion motion() const noexcept { return moving; }
    void keep (const Motion& m) noexcept { moving = m; }

    /** Writes count samples of each input channel into its line and gives in delayed what
        plug-in bypass outputs: the sample one look-ahead earlier while the gate is on, the
        input itself while it is off. */
    template <int C>
    void delay (const float* const* input, int count, float* const* delayed) noexcept
    {
        const int lookaheadSamples = moving.lookaheadSamples;
        if (lookaheadSamples == 0)
        {
            for (int k = 0; k < C; ++k)
                std::copy (input[k], input[k] + count, delayed[k]);
            return;
        }

        // The line is a ring: a run ends where the ring wraps or the frames end.
        const bool gateOn = moving.gateOn;
        int index = gateDelayIndex;
        for (int done = 0; done < count;)
        {
            const int n = std::min (count - done, lookaheadSamples - index);
            for (int k = 0; k < C; ++k)
            {
                float* line = lines[k] + index;
                const float* in = input[k] + done;
                float* out = delayed[k] + done;
                for (int j = 0; j < n; ++j)
                {
                    out[j] = gateOn ? line[j] : in[j];
                    line[j] = in[j];
                }
            }
            done += n;
            index = index + n == lookaheadSamples ? 0 : index + n;
        }
        gateDelayIndex = index;
    }

    /** The block's gate gain reduction in dB: 0 while the gain stayed 1, at most 100. */
    float reductionDb() const noexcept;

private:
    std::vector<float> gateDelay[2];
    float* lines[2] {};
    int gateDelayIndex = 0;

    Motion moving;

    // Fixed by the sample rate: the two modes' hold and fall.
    int holdNormal = 0, holdFast = 0;
    float fallNormal = 0.0f, fallFast = 0.0f;
};
} // namespace vortane
