// Decibel conversions for the per-sample paths of the audio thread: a few float ulps from
// 20 * log10 (gain) and 10^(dB / 20), cheaper than log10f and powf and shorter in latency
// (bench/DecibelBenchmarks.cpp). No tables, no library calls, no branch but the clamps. Pure
// functions, safe on any thread. Both rely on IEEE float arithmetic in round-to-nearest (no
// -ffast-math), as the build has. The polynomials follow Estrin's scheme: a shorter dependency
// chain than Horner's at the same cost. The four-lane forms run the same operations in the same
// order in each lane, so they give the same bits as the scalar ones, four values at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace cdl
{
namespace decibels
{
    constexpr std::uint32_t kOneBits = 0x3f800000u;
    constexpr std::uint32_t kSqrtHalfBits = 0x3f3504f3u;

    // 20 log10 (2) split so that octaves * kDbPerOctaveHigh is exact: a single rounded constant
    // would let the result step down across octaves above 500 dB.
    constexpr float kDbPerOctaveHigh = 6.0205078125f;
    constexpr float kDbPerOctaveLow = 9.21007796e-05f;

    // Minimax fit of 2 atanh (t) / t in t^2 over |t| <= 0.1716, times 20 / ln 10.
    constexpr float kC0 = 17.3717785f;
    constexpr float kC1 = 5.79060602f;
    constexpr float kC2 = 3.47216606f;
    constexpr float kC3 = 2.59932113f;

    // Limits where 2^n * 2^f below stays normal and finite: n runs from -125 to 127.
    constexpr float kLowestDb = -752.0f;
    constexpr float kHighestDb = 764.0f;
    constexpr double kOctavesPerDb = 0.1660964047443681;  // log2 (10) / 20
    constexpr double kRoundingShift = 6755399441055744.0; // 1.5 * 2^52

    // Minimax fit of 2^f over [-0.5, 0.5] with the constant term held at 1.
    constexpr double kE1 = 0.6931472149680382;
    constexpr double kE2 = 0.24022652782875653;
    constexpr double kE3 = 0.05550310550998075;
    constexpr double kE4 = 0.009617692974956139;
    constexpr double kE5 = 0.001340664390432974;
    constexpr double kE6 = 0.0001559467752950611;
} // namespace decibels

/** 20 * log10 (gain) for a positive normal gain, within 4.5 float ulps of the exact value
    (absolute error below 4e-7 dB where the result is under 1 dB in size, relative error below
    4e-7 elsewhere), exactly 0 at a gain of 1 and rising monotonically over every normal gain.
    Zero and subnormal gains give a finite value between -765 and -758 dB rather than -inf. */
inline float fastGainToDb (float gain) noexcept
{
    using namespace decibels;

    // gain = 2^octaves * m with m in [sqrt 0.5, sqrt 2): adding 1 - sqrt 0.5 to the bits carries
    // into the exponent exactly when the mantissa reaches sqrt 2, so no comparison is needed.
    std::uint32_t bits;
    std::memcpy (&bits, &gain, sizeof (bits));
    const std::uint32_t shifted = bits + (kOneBits - kSqrtHalfBits);
    const int octaves = (int) (shifted >> 23) - 127;
    const std::uint32_t mantissaBits = (shifted & 0x007fffffu) + kSqrtHalfBits;
    float m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    // ln m = 2 atanh (t) with t = (m - 1) / (m + 1); m - 1 is exact, so the result stays
    // accurate relative to its own size near a gain of 1.
    const float t = (m - 1.0f) / (m + 1.0f);
    const float s = t * t;
    const float s2 = s * s;
    const float mantissaDb = t * ((kC0 + s * kC1) + s2 * (kC2 + s * kC3));
    return (float) octaves * kDbPerOctaveHigh + ((float) octaves * kDbPerOctaveLow + mantissaDb);
}

/** 10^(dB / 20) within 1 float ulp (relative error below 6e-8); exactly 1 at 0 dB. dB is
    clamped to [-752, 764], so every input, infinities included, gives a finite positive
    normal float; NaN gives the bottom of that range. */
inline float fastDbToGain (float db) noexcept
{
    using namespace decibels;

    // 10^(dB / 20) = 2^y = 2^n * 2^f with n the nearest integer to y. y is formed in double: the
    // rounding of a float product alone would cost up to 2.6e-6 of the gain at 760 dB. Adding
    // the shift rounds y to an integer that the low bits of the sum hold.
    const double y = (double) std::max (kLowestDb, std::min (db, kHighestDb)) * kOctavesPerDb;
    const double shifted = y + kRoundingShift;
    const double f = y - (shifted - kRoundingShift);

    const double f2 = f * f;
    const double f4 = f2 * f2;
    const double p = ((1.0 + f * kE1) + f2 * (kE2 + f * kE3)) + f4 * ((kE4 + f * kE5) + f2 * kE6);

    // 2^n from the exponent bits: shifting n + 127 to the exponent field drops the shift's bits.
    std::uint64_t shiftedBits;
    std::memcpy (&shiftedBits, &shifted, sizeof (shiftedBits));
    const std::uint32_t scaleBits = ((std::uint32_t) shiftedBits + 127u) << 23;
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    return (float) p * scale;
}

/** fastGainToDb of each lane, bit for bit. */
inline __m128 fastGainToDb (__m128 gain) noexcept
{
    using namespace decibels;

    const __m128i shifted = _mm_add_epi32 (_mm_castps_si128 (gain), _mm_set1_epi32 ((int) (kOneBits - kSqrtHalfBits)));
    const __m128 octaves = _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_srli_epi32 (shifted, 23), _mm_set1_epi32 (127)));
    const __m128i mantissaBits = _mm_add_epi32 (_mm_and_si128 (shifted, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 ((int) kSqrtHalfBits));
    const __m128 m = _mm_castsi128_ps (mantissaBits);

    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 t = _mm_div_ps (_mm_sub_ps (m, one), _mm_add_ps (m, one));
    const __m128 s = _mm_mul_ps (t, t);
    const __m128 s2 = _mm_mul_ps (s, s);
    const __m128 low = _mm_add_ps (_mm_set1_ps (kC0), _mm_mul_ps (s, _mm_set1_ps (kC1)));
    const __m128 high = _mm_add_ps (_mm_set1_ps (kC2), _mm_mul_ps (s, _mm_set1_ps (kC3)));
    const __m128 mantissaDb = _mm_mul_ps (t, _mm_add_ps (low, _mm_mul_ps (s2, high)));
    return _mm_add_ps (_mm_mul_ps (octaves, _mm_set1_ps (kDbPerOctaveHigh)),
                       _mm_add_ps (_mm_mul_ps (octaves, _mm_set1_ps (kDbPerOctaveLow)), mantissaDb));
}

namespace decibels
{
    // 2^y for two lanes in double: the polynomial p and the scale's exponent bits in the low
    // 32 bits of each lane of shifted.
    inline __m128d powerOfTwo (__m128d y, __m128d& shifted) noexcept
    {
        const __m128d shift = _mm_set1_pd (kRoundingShift);
        shifted = _mm_add_pd (y, shift);
        const __m128d f = _mm_sub_pd (y, _mm_sub_pd (shifted, shift));

        const __m128d f2 = _mm_mul_pd (f, f);
        const __m128d f4 = _mm_mul_pd (f2, f2);
        const __m128d a = _mm_add_pd (_mm_add_pd (_mm_set1_pd (1.0), _mm_mul_pd (f, _mm_set1_pd (kE1))),
                                      _mm_mul_pd (f2, _mm_add_pd (_mm_set1_pd (kE2), _mm_mul_pd (f, _mm_set1_pd (kE3)))));
        const __m128d b = _mm_add_pd (_mm_add_pd (_mm_set1_pd (kE4), _mm_mul_pd (f, _mm_set1_pd (kE5))), _mm_mul_pd (f2, _mm_set1_pd (kE6)));
        return _mm_add_pd (a, _mm_mul_pd (f4, b));
    }
} // namespace decibels

/** fastDbToGain of each lane, bit for bit (NaN included). */
inline __m128 fastDbToGain (__m128 db) noexcept
{
    using namespace decibels;

    // The operand order keeps std::max (lowest, std::min (db, highest)) for NaN too.
    const __m128 clamped = _mm_max_ps (_mm_min_ps (_mm_set1_ps (kHighestDb), db), _mm_set1_ps (kLowestDb));
    const __m128d octavesPerDb = _mm_set1_pd (kOctavesPerDb);
    __m128d shiftedLow, shiftedHigh;
    const __m128d pLow = powerOfTwo (_mm_mul_pd (_mm_cvtps_pd (clamped), octavesPerDb), shiftedLow);
    const __m128d pHigh = powerOfTwo (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (clamped, clamped)), octavesPerDb), shiftedHigh);

    const __m128 p = _mm_movelh_ps (_mm_cvtpd_ps (pLow), _mm_cvtpd_ps (pHigh));
    const __m128i nLow = _mm_shuffle_epi32 (_mm_castpd_si128 (shiftedLow), _MM_SHUFFLE (2, 0, 2, 0));
    const __m128i nHigh = _mm_shuffle_epi32 (_mm_castpd_si128 (shiftedHigh), _MM_SHUFFLE (2, 0, 2, 0));
    const __m128i n = _mm_unpacklo_epi64 (nLow, nHigh);
    const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
    return _mm_mul_ps (p, scale);
}
} // namespace cdl
