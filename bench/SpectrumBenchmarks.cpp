// Cost of the spectrum that an instance publishes on a 50 ms tick while the companion viewer
// is present: one analysis of the output ring and its 160 points.
#include "cdl/dsp/SpectrumAnalyser.h"
#include "cdl/share/SpectrumShare.h"

#include <benchmark/benchmark.h>

#include <cmath>

static void spectrumOfOneTick (benchmark::State& state)
{
    cdl::Scope scope;
    for (int i = 0; i < cdl::Scope::kSize; ++i)
        scope.ring[0][(size_t) i] = 0.3f * std::sin (0.05f * (float) i);

    cdl::SpectrumAnalyser analyser;
    float levels[160];

    for (auto _ : state)
    {
        analyser.analyse (scope, cdl::Scope::output, 48000.0);
        for (int k = 0; k < 160; ++k)
            levels[k] = analyser.levelAt (cdl::SpectrumShare::pointFrequency (k));
        benchmark::DoNotOptimize (levels);
    }
}
BENCHMARK (spectrumOfOneTick)->Unit (benchmark::kMicrosecond);
