// Cost of the audio thread's decibel conversions (cdl/dsp/FastDecibels.h) against the
// std-library forms they replace, per value over one block: chained:0 converts each value of an
// array on its own (the cost inside a per-sample loop with other work), chained:1 feeds each
// result into the next input (the delay inside a feedback loop). vs_std is the fast form's cost
// over the std form's.
#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kValues = 512;

/** kValues decibel values spread evenly over [lowest, highest], in a scrambled order. */
std::vector<float> decibels (double lowest, double highest)
{
    std::vector<float> values (kValues);
    for (int i = 0; i < kValues; ++i)
    {
        const int position = (i * 337) % kValues;
        values[(size_t) i] = (float) (lowest + (highest - lowest) * position / (kValues - 1));
    }
    return values;
}

/** Detector levels from -180 dB (the 1e-9 floor) to +12 dB. */
std::vector<float> levels()
{
    auto values = decibels (-180.0, 12.0);
    for (auto& value : values)
        value = (float) std::pow (10.0, value / 20.0);
    return values;
}

/** Gains in dB as a gain computer produces them. */
std::vector<float> gainsInDb()
{
    return decibels (-120.0, 24.0);
}

/** Converts a block one value at a time as a per-sample loop does (kept from vectorising, which
    a loop with state never allows), either each value on its own or chained, each result feeding
    the next input (1e-30 times a result never changes an input, but the compiler cannot know it). */
template <typename Convert>
void convertBlock (const std::vector<float>& input, std::vector<float>& output, bool chained, Convert convert)
{
    if (chained)
    {
        float last = 0.0f;
        for (size_t i = 0; i < input.size(); ++i)
            last = convert (input[i] + 1.0e-30f * last);
        output[0] = last;
    }
    else
    {
        for (size_t i = 0; i < input.size(); ++i)
            benchmark::DoNotOptimize (output[i] = convert (input[i]));
    }
    benchmark::DoNotOptimize (output.data());
}

/** Nanoseconds per value of one way of converting the block: the best of several timed runs. */
template <typename Convert>
double nsPerValue (const std::vector<float>& input, bool chained, Convert convert)
{
    std::vector<float> output (input.size());
    const int blocks = 2000;
    double best = 1e30;
    for (int run = 0; run < 7; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b)
            convertBlock (input, output, chained, convert);
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min (best, elapsed.count() / (blocks * (double) input.size()));
    }
    return best;
}

/** Times the fast form over the benchmark's iterations and reports both forms' cost per value,
    each the best of the same number of runs, and their ratio. */
template <typename Fast, typename Std>
void compare (benchmark::State& state, const std::vector<float>& input, Fast fastForm, Std stdForm)
{
    const bool chained = state.range (0) != 0;
    std::vector<float> output (input.size());
    for (auto _ : state)
        convertBlock (input, output, chained, fastForm);

    const double fastNs = nsPerValue (input, chained, fastForm);
    const double stdNs = nsPerValue (input, chained, stdForm);
    state.counters["ns_per_value"] = fastNs;
    state.counters["std_ns_per_value"] = stdNs;
    state.counters["vs_std"] = fastNs / stdNs;
}

void gainToDb (benchmark::State& state)
{
    const auto fast = [] (float gain)
    { return cdl::fastGainToDb (gain); };
    const auto library = [] (float gain)
    { return cdl::gainToDb (gain); };
    compare (state, levels(), fast, library);
}

void dbToGain (benchmark::State& state)
{
    const auto fast = [] (float db)
    { return cdl::fastDbToGain (db); };
    const auto library = [] (float db)
    { return cdl::dbToGain (db); };
    compare (state, gainsInDb(), fast, library);
}
} // namespace

BENCHMARK (gainToDb)->ArgName ("chained")->Arg (0)->Arg (1);
BENCHMARK (dbToGain)->ArgName ("chained")->Arg (0)->Arg (1);
