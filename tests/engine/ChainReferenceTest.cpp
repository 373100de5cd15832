// The chains against the outputs they gave when every stage ran sample by sample with the
// library's logarithms and powers (tests/fixtures/chain-outputs.f32, made by the runs in
// support/ReferenceChainRuns.h). The passes over runs of frames keep every operation, and with
// the library's forms the outputs are bit-identical; the fast decibel forms move a compressor's
// gain by under 1e-6, and the low-frequency filters after it carry such a change in their
// states as float rounding, so that whole runs differ by up to about 1e-4 of their peak
// (-80 dB). A real fault moves them by far more. After an intended change of the sound, run
// this test with VORTANE_RECORD_CHAIN_OUTPUTS=1 in the environment to record the fixture anew.
#include "support/ReferenceChainRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

TEST (ChainReference, OutputsStayWithinFloatRoundingOfTheSampleBySampleForms)
{
    const char* path = VORTANE_FIXTURES_DIR "/chain-outputs.f32";
    const auto now = vortane::test::referenceChainOutputs();
    if (std::getenv ("VORTANE_RECORD_CHAIN_OUTPUTS") != nullptr)
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (now.data()), (std::streamsize) (now.size() * sizeof (float)));
        ASSERT_TRUE (out.good());
        GTEST_SKIP() << "recorded " << path;
    }

    std::ifstream file (path, std::ios::binary);
    ASSERT_TRUE (file.good());
    std::vector<float> before (now.size() + 1);
    file.read (reinterpret_cast<char*> (before.data()), (std::streamsize) (before.size() * sizeof (float)));
    ASSERT_EQ ((size_t) file.gcount(), now.size() * sizeof (float)) << "the fixture holds another layout";

    const char* names[] { "close chain, every stage", "Kick, gate and parallel stages", "Room", "Overhead" };
    const size_t perRun = now.size() / std::size (names);
    for (size_t run = 0; run < std::size (names); ++run)
    {
        const auto first = before.begin() + (std::ptrdiff_t) (run * perRun);
        float peak = 0.0f;
        std::for_each (first, first + (std::ptrdiff_t) perRun, [&] (float v)
                       { peak = std::max (peak, std::abs (v)); });
        ASSERT_GT (peak, 0.01f) << names[run];

        for (size_t i = run * perRun; i < (run + 1) * perRun; ++i)
            ASSERT_NEAR (now[i], before[i], 2e-4f * peak) << names[run] << ", value " << i - run * perRun;
    }
}
