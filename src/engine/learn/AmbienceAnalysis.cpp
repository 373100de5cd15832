// Learn analysis of an ambience recording. Message thread: it runs synchronously after a
// recording ends and allocates its level curve per call.
#include "engine/learn/AmbienceAnalysis.h"

#include "cdl/dsp/DspMath.h"
#include "engine/ambience/AmbienceRatios.h"
#include "engine/learn/Median.h"

#include <vector>

namespace vortane
{
namespace
{
    constexpr int kNeighbourhood = 75; // blocks on each side in which a level peak must be the largest

    // A peak is the largest level of its neighbourhood, the first one of equal levels.
    bool isPeak (const std::vector<float>& level, int j)
    {
        const int n = (int) level.size();
        for (int k = std::max (0, j - kNeighbourhood); k <= std::min (j + kNeighbourhood, n - 1); ++k)
            if (level[(size_t) k] > level[(size_t) j] || (k < j && level[(size_t) k] == level[(size_t) j]))
                return false;
        return true;
    }

    // Time until the level stays more than 12 dB under the peak for 9 blocks, looked for up to
    // 10 blocks before the next peak; -1 when it never does.
    float recoveryMs (const std::vector<float>& level, int p, int end)
    {
        const int n = (int) level.size();
        for (int m = p + 1; m < end; ++m)
        {
            const auto stretch = level.begin() + m;
            if (level[(size_t) p] - 12.0f > *std::max_element (stretch, level.begin() + std::min (m + 8, n)))
                return 2.0f * (float) (m - p);
        }
        return -1.0f;
    }
} // namespace

AmbienceLearnResult analyseAmbience (const float* values, int count, double fs, bool room, float ratioChoice)
{
    AmbienceLearnResult result;
    const int b = std::max (1, cdl::roundHalfEven (0.002 * fs));
    const int n = count / b;
    if (n < 100)
        return result;

    // Levels of 2 ms blocks; a value that is not a number is passed over.
    std::vector<float> level ((size_t) n);
    for (int j = 0; j < n; ++j)
    {
        float loudest = 0.0f;
        for (int i = j * b; i < (j + 1) * b; ++i)
            if (values[i] > loudest)
                loudest = values[i];
        level[(size_t) j] = cdl::gainToDb (loudest + 1e-9f);
    }

    auto sorted = level;
    const auto reference = sorted.begin() + std::min ((int) (0.999 * n), n - 1);
    std::nth_element (sorted.begin(), reference, sorted.end());
    if (*reference < -70.0f)
        return result;

    std::vector<int> peaks;
    for (int j = 1; j <= n - 2; ++j)
        if (level[(size_t) j] >= *reference - 12.0f && isPeak (level, j))
            peaks.push_back (j);
    if (peaks.size() < 3)
        return result;

    std::vector<float> peakLevels, recoveries;
    for (size_t i = 0; i < peaks.size(); ++i)
    {
        const int p = peaks[i];
        peakLevels.push_back (level[(size_t) p]);
        const float recovery = recoveryMs (level, p, i + 1 < peaks.size() ? peaks[i + 1] - 10 : n);
        if (recovery > 0.0f)
            recoveries.push_back (recovery);
    }

    const float recovery = recoveries.size() < 3 ? 160.0f : median (recoveries);
    const float ratio = (room ? kRoomRatios : kOverheadRatios)[cdl::roundedIndex (ratioChoice, 0, 2)];
    const float reduction = room ? 12.0f : 8.0f;

    result.succeeded = true;
    result.hitCount = (int) peaks.size();
    result.cthr = std::clamp (median (peakLevels) - reduction * ratio / (ratio - 1.0f), -40.0f, 0.0f);
    result.crel = std::clamp (0.0004f * recovery, 0.02f, 0.25f);
    return result;
}
} // namespace vortane
