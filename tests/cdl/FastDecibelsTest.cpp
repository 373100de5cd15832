#include "cdl/dsp/FastDecibels.h"
#include "cdl/dsp/SoftKnee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kDbPerOctave = 6.020599913279624; // 20 log10 (2)

/** Calls visit on the 2 * count + 1 consecutive floats centred on centre, in rising order. */
template <typename Visit>
void forNeighbours (float centre, int count, Visit&& visit)
{
    float x = centre;
    for (int i = 0; i < count; ++i)
        x = std::nextafter (x, -kInfinity);
    for (int i = 0; i <= 2 * count; ++i, x = std::nextafter (x, kInfinity))
        visit (x);
}

/** True when convert never falls from one float to the next across centre's neighbours. */
bool risesThrough (float (*convert) (float), float centre)
{
    float last = -kInfinity;
    bool rises = true;
    forNeighbours (centre, 2000, [&] (float x)
                   {
        const float value = convert (x);
        rises = rises && value >= last;
        last = value; });
    return rises;
}

/** The worst error over the values visited, with the value where it occurred; a NaN error
    counts as the worst. */
struct Worst
{
    double error = 0.0;
    float at = 0.0f;

    void take (double e, float x)
    {
        if (! (e <= error))
        {
            error = e;
            at = x;
        }
    }
};
} // namespace

TEST (FastDecibels, GainToDbIsWithinTwoMillionthsOfTheLogarithm)
{
    Worst worst;
    auto check = [&] (float gain)
    {
        const double exact = 20.0 * std::log10 ((double) gain);
        worst.take (std::abs (cdl::fastGainToDb (gain) - exact) / std::max (1.0, std::abs (exact)), gain);
    };

    // Every 127th normal float: about 16 million gains spread evenly in dB over the whole range.
    const std::uint32_t lowest = 0x00800000u, highest = 0x7f7fffffu;
    for (std::uint32_t bits = lowest; bits <= highest - 127u; bits += 127u)
    {
        float gain;
        std::memcpy (&gain, &bits, sizeof (gain));
        check (gain);
    }
    for (int octave = -126; octave <= 127; ++octave)
    {
        check (std::ldexp (1.0f, octave));
        forNeighbours (std::ldexp (std::sqrt (2.0f), octave), 100, check);
    }

    // Near a gain of 1 the error must stay small against the result itself, so that the sign
    // of a level against a threshold comes out right.
    Worst nearUnity;
    forNeighbours (1.0f, 100000, [&] (float gain)
                   {
        check (gain);
        if (gain != 1.0f)
            nearUnity.take (std::abs (cdl::fastGainToDb (gain) / (20.0 * std::log10 ((double) gain)) - 1.0), gain); });

    EXPECT_LE (worst.error, 2e-6) << "worst at gain " << worst.at;
    EXPECT_LE (nearUnity.error, 1e-6) << "relative error near 1, worst at gain " << nearUnity.at;
    EXPECT_EQ (cdl::fastGainToDb (1.0f), 0.0f);
}

TEST (FastDecibels, DbToGainIsWithinTwoMillionthsOfThePower)
{
    Worst worst;
    const int steps = 6000000;
    for (int i = 0; i <= steps; ++i)
    {
        const float db = (float) (-752.0 + 1516.0 * i / steps);
        const double exact = std::pow (10.0, db / 20.0);
        worst.take (std::abs (cdl::fastDbToGain (db) - exact) / exact, db);
    }

    EXPECT_LE (worst.error, 2e-6) << "worst at " << worst.at << " dB";
    EXPECT_EQ (cdl::fastDbToGain (0.0f), 1.0f);
}

TEST (FastDecibels, BothRiseMonotonicallyAcrossTheirRangeReductionSeams)
{
    // gainToDb splits the gain at powers of two and at sqrt 2 times them; dbToGain splits the
    // dB value halfway between multiples of one octave.
    for (int octave = -125; octave <= 127; ++octave)
    {
        const float powerOfTwo = std::ldexp (1.0f, octave);
        EXPECT_TRUE (risesThrough (cdl::fastGainToDb, powerOfTwo)) << "gain " << powerOfTwo;
        EXPECT_TRUE (risesThrough (cdl::fastGainToDb, std::sqrt (2.0f) * powerOfTwo)) << "gain sqrt 2 * " << powerOfTwo;
    }
    for (int octave = -125; octave <= 126; ++octave)
    {
        const float db = (float) ((octave + 0.5) * kDbPerOctave);
        EXPECT_TRUE (risesThrough (cdl::fastDbToGain, db)) << db << " dB";
    }
}

TEST (FastDecibels, DbToGainGivesAFinitePositiveNormalGainForAnyInput)
{
    struct Case
    {
        float db;
        bool loud;
    };
    const Case cases[] {
        { 760.0f, true },
        { 1000.0f, true },
        { 3.0e38f, true },
        { kInfinity, true },
        { -755.0f, false },
        { -1000.0f, false },
        { -3.0e38f, false },
        { -kInfinity, false },
        { std::numeric_limits<float>::quiet_NaN(), false },
    };

    for (const auto& c : cases)
    {
        const float gain = cdl::fastDbToGain (c.db);
        EXPECT_TRUE (std::isfinite (gain) && gain >= std::numeric_limits<float>::min()) << c.db << " dB gives " << gain;
        EXPECT_EQ (gain > 1.0f, c.loud) << c.db << " dB gives " << gain;
    }
}

TEST (FastDecibels, RoundTripGivesBackTheGain)
{
    Worst worst;
    const int steps = 200000;
    for (int i = 0; i <= steps; ++i)
    {
        const float gain = (float) std::pow (10.0, -9.0 + 15.0 * i / steps);
        worst.take (std::abs (cdl::fastDbToGain (cdl::fastGainToDb (gain)) / gain - 1.0), gain);
    }

    EXPECT_LE (worst.error, 1e-5) << "worst at gain " << worst.at;
}

// The compressors take their curves four lanes at a time: each lane must give the scalar bits,
// for every input the scalar form accepts and for the ones it does not (NaN, infinities,
// negative and subnormal values), in every lane position.
TEST (FastDecibels, FourLaneFormsGiveTheScalarFormsBits)
{
    const auto bitsOf = [] (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    };
    const auto check = [&] (const char* name, float (*scalar) (float), __m128 (*lanes) (__m128), std::uint32_t step)
    {
        int mismatches = 0;
        for (std::uint64_t b = 0; b <= 0xffffffffu && mismatches < 5; b += step)
        {
            alignas (16) float in[4], out[4];
            for (std::uint32_t k = 0; k < 4; ++k)
            {
                const auto bits = (std::uint32_t) b + k * 0x01000193u;
                std::memcpy (&in[k], &bits, sizeof (float));
            }
            _mm_store_ps (out, lanes (_mm_load_ps (in)));
            for (int k = 0; k < 4; ++k)
                if (bitsOf (out[k]) != bitsOf (scalar (in[k])))
                {
                    ++mismatches;
                    ADD_FAILURE() << name << " of bits " << std::hex << bitsOf (in[k]) << " in lane " << k;
                }
        }
    };
    check ("gain to dB", cdl::fastGainToDb, cdl::fastGainToDb, 997);
    check ("dB to gain", cdl::fastDbToGain, cdl::fastDbToGain, 997);
}

TEST (SoftKnee, FourLaneFormGivesTheScalarFormsBits)
{
    for (const auto& [slope, knee] : { std::pair { 0.8333f, 6.0f }, std::pair { 0.875f, 6.0f }, std::pair { 0.5f, 10.0f } })
        for (float over = -12.0f; over < 12.0f; over += 0.0037f)
        {
            alignas (16) float in[4] { over, -over, std::nextafter (over, 0.0f), 0.5f * knee + over * 1e-3f }, out[4];
            _mm_store_ps (out, cdl::kneeGainReduction (_mm_load_ps (in), slope, knee));
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ (out[k], cdl::kneeGainReduction (in[k], slope, knee)) << in[k] << " dB over, slope " << slope << ", knee " << knee;
        }
}
