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

    cdl::SpectrumAnalyser analyser { cdl::spectra::kPoints, &cdl::SpectrumShare::pointFrequency };

    for (auto _ : state)
    {
        analyser.analyse (scope, cdl::Scope::output, 48000.0);
        benchmark::DoNotOptimize (analyser.allLevels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (spectrumOfOneTick)->Unit (benchmark::kMicrosecond);
