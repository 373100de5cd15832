// The learn analysis' peak search over a magnitude spectrum. Message thread.
#include "engine/learn/SpectrumPeak.h"

#include <algorithm>
#include <cmath>

namespace vortane
{
float spectrumPeakHz (const float* m, int lo, int hi, bool pickLocalMaximum, double hzPerBin) noexcept
{
    int best = -1;
    for (int k = lo; k <= hi; ++k)
    {
        // A bin counts only if it is not below its left neighbour and is above its right one, so a
        // flat top yields its rightmost bin.
        if (pickLocalMaximum && ! (m[k] >= m[k - 1] && m[k] > m[k + 1]))
            continue;
        if (best < 0 || m[k] > m[best])
            best = k;
    }

    if (best < 0 || ! (m[best] > 0.0f))
        return 0.0f;

    const float a = m[best - 1];
    const float c = m[best + 1];
    const float den = a - 2.0f * m[best] + c;
    // This is the offset of the parabola's vertex. With a = 2, peak 3 and c = 1, den is -3 and
    // delta is -1/6, which moves toward the louder lower neighbour. Three equal bins give den 0
    // and so delta 0.
    const float delta = std::abs (den) > 1e-12f ? 0.5f * (a - c) / den : 0.0f;
    return (float) (hzPerBin * ((float) best + std::clamp (delta, -0.5f, 0.5f)));
}
} // namespace vortane
