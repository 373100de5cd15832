#include "cdl/dsp/BiquadPair.h"
#include "cdl/dsp/SectionDesign.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (BiquadPair, EachLaneGivesExactlyWhatItsSectionGives)
{
    // Cascades of 1 to 9 different sections per lane (pipelined passes of four and the rest),
    // fed different signals in runs of every length from 1 frame, shorter than the pipeline,
    // to 64, and redesigned midway with the states kept: every lane must stay bit-identical to
    // the scalar sections, and the unused lanes 0.
    for (int count = 1; count <= 9; ++count)
    {
        cdl::Biquad scalar[2][9];
        cdl::BiquadPair pairs[9];
        cdl::BiquadPair* cascade[9];
        const auto design = [&] (double f0, double f1)
        {
            for (int i = 0; i < count; ++i)
            {
                cdl::section::peaking (scalar[0][i], 48000.0, f0 * (i + 1), 2.0, i % 2 == 0 ? 6.0 : -4.0);
                cdl::section::lowPass (scalar[1][i], 48000.0, f1 + 100.0 * i, 0.6 + 0.2 * i);
                pairs[i].setCoefficients (scalar[0][i], scalar[1][i]);
                cascade[i] = &pairs[i];
            }
        };

        design (60.0, 400.0);
        int n = 0;
        for (int run = 0; n < 6000; ++run)
        {
            if (run == 40)
                design (200.0, 3000.0);

            cdl::LaneBlock block;
            block.numFrames = std::min (1 + (run * 13) % cdl::LaneBlock::kMaxFrames, 6000 - n);
            float expected[cdl::LaneBlock::kMaxFrames][2];
            for (int i = 0; i < block.numFrames; ++i, ++n)
            {
                const float x0 = std::sin (0.013f * (float) n) * (n % 97 == 0 ? 4.0f : 0.5f);
                const float x1 = (float) ((n * 7919) % 2001 - 1000) / 1000.0f;
                block.set (i, x0, x1);
                expected[i][0] = cdl::processCascade (scalar[0], count, x0);
                expected[i][1] = cdl::processCascade (scalar[1], count, x1);
            }

            cdl::processCascade (cascade, count, block);

            for (int i = 0; i < block.numFrames; ++i)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ (block.frames[i][k], k < 2 ? expected[i][k] : 0.0f) << count << " sections, lane " << k << ", run " << run;
        }
    }
}
