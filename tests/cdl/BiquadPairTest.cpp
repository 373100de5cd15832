#include "cdl/dsp/BiquadPair.h"
#include "cdl/dsp/SectionDesign.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (BiquadPair, EachLaneGivesExactlyWhatItsSectionGives)
{
    // Two different sections per pair in a cascade, fed different signals, redesigned midway
    // with the states kept: every lane must stay bit-identical to the scalar section.
    cdl::Biquad scalar[2][2];
    cdl::BiquadPair pairs[2];
    const auto design = [&] (double f0, double f1)
    {
        cdl::section::highPass (scalar[0][0], 48000.0, f0, 0.54);
        cdl::section::peaking (scalar[0][1], 48000.0, 3.0 * f0, 2.0, 6.0);
        cdl::section::lowPass (scalar[1][0], 48000.0, f1, 1.31);
        cdl::section::highShelf (scalar[1][1], 48000.0, 0.5 * f1, -4.0);
        for (int i = 0; i < 2; ++i)
            pairs[i].setCoefficients (scalar[0][i], scalar[1][i]);
    };

    design (60.0, 400.0);
    for (int n = 0; n < 20000; ++n)
    {
        if (n == 10000)
            design (200.0, 3000.0);

        const float x0 = std::sin (0.013f * (float) n) * (n % 97 == 0 ? 4.0f : 0.5f);
        const float x1 = (float) ((n * 7919) % 2001 - 1000) / 1000.0f;
        float y0, y1;
        cdl::lanes (cdl::processCascade (pairs, 2, _mm_setr_ps (x0, x1, 0.0f, 0.0f)), y0, y1);

        ASSERT_EQ (y0, cdl::processCascade (scalar[0], 2, x0)) << "lane 0, sample " << n;
        ASSERT_EQ (y1, cdl::processCascade (scalar[1], 2, x1)) << "lane 1, sample " << n;
    }
}
