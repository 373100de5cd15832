// Time of one learn analysis of a full 30-second recording, which the message thread spends
// between a recording's end and the new parameter values.
#include "engine/learn/LearnAnalysis.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kSnare = 1;
constexpr int kRoom = 4;

// Two hits a second for 30 s: a snare with wires, or for the room the magnitude the ambience
// chain records.
std::vector<float> recording (int type, double fs)
{
    vortane::test::DrumTone tone;
    tone.pitchHz = type == kRoom ? 1000.0 : 180.0;
    tone.decaySeconds = 0.1;
    tone.highHz = type == kRoom ? 0.0 : 8000.0;
    tone.highAmplitude = 0.3f;

    auto x = vortane::test::drumHits (fs, 30.0, 0.25, 0.5, tone);
    if (type == kRoom)
        for (auto& v : x)
            v = std::abs (v);
    return x;
}

void learnAnalysis (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const double fs = (double) state.range (1);
    const auto x = recording (type, fs);

    for (auto _ : state)
    {
        auto result = vortane::analyseLearn (x.data(), (int) x.size(), fs, type, 1.0f, 1.0f);
        benchmark::DoNotOptimize (result);
    }
}
} // namespace

BENCHMARK (learnAnalysis)
    ->ArgNames ({ "type", "fs" })
    ->Args ({ kSnare, 48000 })
    ->Args ({ kSnare, 96000 })
    ->Args ({ kRoom, 48000 })
    ->Args ({ kRoom, 96000 })
    ->Unit (benchmark::kMillisecond);
