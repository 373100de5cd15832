// The learn analysis as the processor applies it: chooses the drum or ambience analysis by the
// drum type and lists the parameter values to write. Message thread.
#pragma once

#include <vector>

namespace vortane
{
struct LearnResult
{
    struct Write
    {
        const char* id;
        float value;
    };

    std::vector<Write> writes; // in the order they are written, each as its own change gesture
    int hitCount = 0;          // strong hits or level peaks; 0 when the analysis failed
    bool learned = false;      // a close-microphone analysis succeeded
};

/** Analyses a recording of count values at sampleRate for the rounded drum type (below 3 the
    close-microphone analysis, else Overhead (3) or Room). cratio and rratio are the raw values
    of those ratio choices. */
LearnResult analyseLearn (const float* values, int count, double sampleRate, int type, float cratio, float rratio);
} // namespace vortane
