// Both chains run each stage over short runs of frames rather than sample by sample; how a
// stream is cut into blocks (and blocks into runs) must never change a single output sample.
#include "support/ReferenceChainRuns.h"

#include <gtest/gtest.h>

using namespace vortane;
using namespace vortane::test;

TEST (BlockSplitEquivalence, CloseChainGivesTheSameSamplesWhateverTheBlockSize)
{
    // The "Hi Close" cutoff moves every 16 samples of a block, so the block sizes compared are
    // multiples of 16; runs of frames are cut inside the larger blocks.
    for (const int channels : { 1, 2 })
    {
        const auto first = closeChainRun (everyCloseStage, channels, 64);
        for (const int blockSize : { 16, 48, 80, 528, 4096 })
        {
            const auto run = closeChainRun (everyCloseStage, channels, blockSize);
            ASSERT_EQ (run.out, first.out) << channels << " channels, blocks of " << blockSize;
            ASSERT_EQ (run.powerRing, first.powerRing) << channels << " channels, blocks of " << blockSize;
            ASSERT_EQ (run.bodyRing, first.bodyRing) << channels << " channels, blocks of " << blockSize;
        }
    }
}

TEST (BlockSplitEquivalence, AmbienceChainGivesTheSameSamplesWhateverTheBlockSize)
{
    for (const auto type : { drum::overhead, drum::room })
        for (const int channels : { 1, 2 })
        {
            const auto first = ambienceChainRun (type, channels, 64);
            for (const int blockSize : { 1, 7, 63, 65, 512, 8192 })
                ASSERT_EQ (ambienceChainRun (type, channels, blockSize), first)
                    << "type " << type << ", " << channels << " channels, blocks of " << blockSize;
        }
}
