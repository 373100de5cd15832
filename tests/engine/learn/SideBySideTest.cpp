#include "engine/learn/SideBySide.h"
#include "cdl/dsp/SectionDesign.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using vortane::SideBySide;

TEST (SideBySide, EachLaneGivesExactlyWhatItsCascadeGivesAloneHoweverItIsCut)
{
    // Two different cascades over two signals of different lengths, cut into pieces of many
    // lengths (odd ones, across block edges, past the shorter signal's end): each lane must be
    // bit-identical to its scalar sections run once over the whole signal, read 0 after its
    // signal's end and write nothing there.
    cdl::Biquad sections[2][4];
    cdl::section::butterworth4Band (sections[0], 96000.0, 150.0, 220.0);
    cdl::section::butterworth4Band (sections[1], 96000.0, 5000.0, 12000.0);

    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    const int lengths[2] { 5000, 3217 };
    std::vector<float> in[2], out[2], expected[2];
    for (int k = 0; k < 2; ++k)
    {
        for (int i = 0; i < lengths[k]; ++i)
            in[k].push_back (uniform (random));
        out[k].assign ((size_t) lengths[k] + 1, -1.0f);

        auto cascade = sections[k];
        for (float v : in[k])
            expected[k].push_back (cdl::processCascade (cascade, 4, v));
    }

    SideBySide lanes (sections[0], sections[1]);
    int done = 0;
    for (int piece = 0; done < lengths[0]; ++piece)
    {
        const int count = std::min (1 + (piece * 37) % 150, lengths[0] - done);
        const auto lane = [&] (int k) -> SideBySide::Piece
        { return { in[k].data() + done, out[k].data() + done, lengths[k] - done }; };
        lanes.run ({ lane (0), lane (1) }, count);
        done += count;
    }

    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE ("lane " + std::to_string (k));
        for (int i = 0; i < lengths[k]; ++i)
            ASSERT_EQ (out[k][(size_t) i], expected[k][(size_t) i]) << "sample " << i;
        EXPECT_EQ (out[k].back(), -1.0f);
    }
}
