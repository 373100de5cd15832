// Chooses and applies the learn analysis for the drum type. Message thread.
#include "engine/learn/LearnAnalysis.h"

#include "engine/DrumType.h"
#include "engine/learn/AmbienceAnalysis.h"
#include "engine/learn/DrumAnalysis.h"

#include <algorithm>

namespace vortane
{
LearnResult analyseLearn (const float* values, int count, double sampleRate, int type, float cratio, float rratio)
{
    LearnResult result;

    if (drum::isClose (type))
    {
        // std::max sends any type below drum::kick to the analysis as Kick.
        const auto analysis = analyseDrum (values, count, sampleRate, std::max (type, (int) drum::kick));
        result.hitCount = analysis.hitCount;
        // learned is set only on this path, so an ambience analysis leaves it false even when it
        // succeeds.
        result.learned = analysis.succeeded;
        // The seven writes go out in this order, one change gesture each; a failed analysis writes
        // nothing but still reports its hit count.
        if (analysis.succeeded)
            result.writes = { { "note", analysis.note }, { "bend", analysis.bend }, { "decay", analysis.decay }, { "strong", analysis.strong }, { "subf", analysis.subf }, { "bprel", analysis.bprel }, { "pwrel", analysis.pwrel } };
        return result;
    }

    const bool room = type >= drum::room;
    // From drum::room upward the rratio value is passed, below it (Overhead) the cratio value.
    const auto ambience = analyseAmbience (values, count, sampleRate, room, room ? rratio : cratio);
    result.hitCount = ambience.hitCount;
    if (ambience.succeeded)
        result.writes = { { "cthr", ambience.cthr }, { "crel", ambience.crel } };
    return result;
}
} // namespace vortane
