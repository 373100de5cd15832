#include "HiCloseSweep.h"

#include <algorithm>
#include <cmath>

namespace vortane
{
namespace
{
    constexpr float kPi = 3.14159265358979323846f;
}

void HiCloseSweep::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    sampleRateF = (float) sampleRate;
    fmax = (float) std::min (0.45 * sampleRate, 20000.0);
    piFmax = kPi * fmax;
    mixCoefficient = cdl::onePoleCoefficient (0.001, sampleRate);

    sinceHit = 1 << 30; // long after any hit: filtered at "hiclose" until the first one
    sweepMix = 0.0f;
    sweepG = 1.0f;
    inner.set (sweepG);
    outer.set (sweepG);
    for (auto& s : sweepState)
        s = cdl::PackedLanes {};
}

void HiCloseSweep::begin (const CloseSettings& s) noexcept
{
    sweepOn = s.gateOn && s.hiCloseOn;
    delaySamples = cdl::roundHalfEven ((s.drum == CloseSettings::snare ? 0.072 : 0.042) * sampleRate);
    lengthSamples = std::max (1, cdl::roundHalfEven (s.decay * sampleRate / 1000.0));
    rho = std::min (s.hiclose, fmax) / fmax;
}

void HiCloseSweep::process (cdl::LaneBlock& frames, std::uint64_t hits, int firstIndex) noexcept
{
    __m128 s[4];
    for (int k = 0; k < 4; ++k)
        s[k] = sweepState[k].load();

    float mix[cdl::LaneBlock::kMaxFrames];
    for (int begin = 0; begin < frames.numFrames;)
    {
        // The cutoff moves only at every 16th sample of the block, so the frames up to the
        // next such sample share one set of coefficients.
        const int end = std::min (frames.numFrames, begin + 16 - ((firstIndex + begin) & 15));
        for (int i = begin; i < end; ++i)
        {
            if ((hits >> i) & 1u)
                sinceHit = 0;
            step (firstIndex + i);
            mix[i] = sweepMix;
        }

        const StageLanes innerLanes (inner), outerLanes (outer);
        for (int i = begin; i < end; ++i)
        {
            const __m128 v = frames.get (i);
            const __m128 lp = outerLanes.run (s[2], s[3], innerLanes.run (s[0], s[1], v));
            frames.set (i, _mm_add_ps (v, _mm_mul_ps (_mm_sub_ps (lp, v), _mm_set1_ps (mix[i]))));
        }
        begin = end;
    }

    for (int k = 0; k < 4; ++k)
        sweepState[k].store (s[k]);
}

void HiCloseSweep::setCutoff (float t) noexcept
{
    sweepG = std::tan (piFmax * std::pow (rho, t) / sampleRateF);
    inner.set (sweepG);
    outer.set (sweepG);
}
} // namespace vortane
