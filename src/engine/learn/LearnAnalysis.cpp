// Chooses and applies the learn analysis for the drum type. Message thread.
#include "engine/learn/LearnAnalysis.h"

#include "engine/learn/AmbienceAnalysis.h"
#include "engine/learn/DrumAnalysis.h"

#include <algorithm>

namespace vortane
{
LearnResult analyseLearn (const float* values, int count, double sampleRate, int type, float cratio, float rratio)
{
    LearnResult result;

    if (type < 3)
    {
        const auto drum = analyseDrum (values, count, sampleRate, std::clamp (type, 0, 2));
        result.hitCount = drum.hitCount;
        result.learned = drum.succeeded;
        if (drum.succeeded)
            result.writes = { { "note", drum.note }, { "bend", drum.bend }, { "decay", drum.decay }, { "strong", drum.strong }, { "subf", drum.subf }, { "bprel", drum.bprel }, { "pwrel", drum.pwrel } };
        return result;
    }

    const bool room = type >= 4;
    const auto ambience = analyseAmbience (values, count, sampleRate, room, room ? rratio : cratio);
    result.hitCount = ambience.hitCount;
    if (ambience.succeeded)
        result.writes = { { "cthr", ambience.cthr }, { "crel", ambience.crel } };
    return result;
}
} // namespace vortane
