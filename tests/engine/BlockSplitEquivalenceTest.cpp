// Both chains run each stage over short runs of frames rather than sample by sample; how a
// stream is cut into blocks (and blocks into runs) must never change a single output sample.
#include "AmbienceChainRig.h"
#include "support/CloseChainHarness.h"
#include "support/DrumSignals.h"

#include <gtest/gtest.h>

using namespace vortane;
using namespace vortane::test;

namespace
{
constexpr double kFs = 48000.0;

// Snare-like hits every 150 ms at falling levels over a quiet tone, on both channels.
std::vector<Signal> hits (int channels)
{
    std::vector<Signal> signal;
    for (int k = 0; k < channels; ++k)
    {
        Signal s = constant (48000);
        addTone (s, kFs, 0, 97.0 + 40.0 * k, 0.002);
        for (int h = 0; h < 6; ++h)
            addHit (s, kFs, 1000 + 7200 * h + 3 * k, 180.0, 0.9 / (1 + h), 0.08);
        signal.push_back (std::move (s));
    }
    return signal;
}
} // namespace

TEST (BlockSplitEquivalence, CloseChainGivesTheSameSamplesWhateverTheBlockSize)
{
    // The "Hi Close" cutoff moves every 16 samples of a block, so the block sizes compared are
    // multiples of 16; runs of frames are cut inside the larger blocks.
    for (const int channels : { 1, 2 })
    {
        std::vector<CloseChainHarness::Run> runs;
        for (const int blockSize : { 64, 16, 48, 80, 528, 4096 })
        {
            CloseChainHarness h (kFs);
            for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                     { "gatebyp", 0.0f }, { "clean", 4.0f }, { "body", 4.0f }, { "sub", 4.0f }, { "att", 4.0f }, { "air", 4.0f }, { "bodyc", 50.0f }, { "power", 50.0f }, { "punch", 4.0f }, { "fq1on", 1.0f }, { "fq1g", 5.0f }, { "fq2on", 1.0f }, { "fq2t", 3.0f }, { "fq2q", 3.0f }, { "fq2f", 60.0f } })
                h.set (id, value);
            h.prepare (kFs);
            runs.push_back (h.run (hits (channels), blockSize));

            const auto& first = runs.front();
            const auto& run = runs.back();
            for (int k = 0; k < channels; ++k)
                ASSERT_EQ (run.out[(size_t) k], first.out[(size_t) k]) << "channel " << k << ", blocks of " << blockSize;
            ASSERT_EQ (run.powerRing, first.powerRing) << "blocks of " << blockSize;
            ASSERT_EQ (run.bodyRing, first.bodyRing) << "blocks of " << blockSize;
        }
    }
}

TEST (BlockSplitEquivalence, AmbienceChainGivesTheSameSamplesWhateverTheBlockSize)
{
    for (const int type : { AmbienceSettings::kOverhead, AmbienceSettings::kRoom })
    {
        for (const int channels : { 1, 2 })
        {
            std::vector<Signal> first;
            for (const int blockSize : { 64, 1, 7, 63, 65, 512, 8192 })
            {
                AmbienceChainRig rig;
                rig.settings.type = type;
                rig.settings.hpf = 80.0f;
                rig.settings.lpf = 9000.0f;
                rig.settings.threshold = -30.0f;
                rig.settings.eqLow = 3.0f;
                rig.settings.eqMid = -2.0f;
                rig.settings.eqHigh = 4.0f;
                rig.freeEqValues.setBand (0, cdl::FreeEq::bell, 500.0f, 6.0f, 1.0f);
                rig.prepare (kFs);

                auto signal = hits (channels);
                rig.run (signal.data(), channels, blockSize);
                if (first.empty())
                    first = signal;

                for (int k = 0; k < channels; ++k)
                    ASSERT_EQ (signal[(size_t) k], first[(size_t) k])
                        << "type " << type << ", channel " << k << ", blocks of " << blockSize;
            }
        }
    }
}
