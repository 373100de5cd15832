// Cost of the close-microphone chain per stereo sample frame at 48 kHz in blocks of 512: at
// Snare defaults, with the gate on, and with every stage and all eight free bands on. Each is
// also given as a ratio to one stereo biquad section (transposed direct form II, float) run
// over the same audio, so that the figures compare across machines.
#include "cdl/dsp/SectionDesign.h"
#include "support/CloseChainHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using namespace vortane::test;
using Clock = std::chrono::steady_clock;
using Settings = std::vector<std::pair<std::string, float>>;

constexpr double kFs = 48000.0;
constexpr int kBlock = 512;
constexpr int kBlocks = 940; // about 10 s of audio, played in a loop

// Snare hits every 250 ms, alternately loud and soft, over a little noise.
const std::vector<Signal>& drumAudio()
{
    static const auto audio = []
    {
        std::vector<Signal> channels (2, constant (kBlock * kBlocks));
        juce::Random random (1);
        for (auto& channel : channels)
        {
            for (int hit = 0; hit * 12000 < (int) channel.size(); ++hit)
                addHit (channel, kFs, hit * 12000, 185.0, hit % 2 == 0 ? 0.8 : 0.2, 0.06);
            for (auto& v : channel)
                v += 0.002f * (random.nextFloat() - 0.5f);
        }
        return channels;
    }();
    return audio;
}

// Stereo work buffers: each block of the audio is copied in and processed in place.
struct Work
{
    float left[kBlock] {}, right[kBlock] {};
    float* channels[2] { left, right };

    template <typename Process>
    void block (int index, Process& process)
    {
        const auto& audio = drumAudio();
        std::copy_n (audio[0].data() + index * kBlock, kBlock, left);
        std::copy_n (audio[1].data() + index * kBlock, kBlock, right);
        process (channels);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }
};

// The unit of every ratio: one section per channel, a 1 kHz bell.
struct StereoBiquad
{
    cdl::Biquad sections[2];

    StereoBiquad()
    {
        cdl::section::peaking (sections[0], kFs, 1000.0, 1.0, 6.0);
        sections[1].copyCoefficients (sections[0]);
    }

    void operator() (float* const* channels) noexcept
    {
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < kBlock; ++i)
                channels[k][i] = sections[k].process (channels[k][i]);
    }
};

double nanosecondsPerFrame (Clock::duration elapsed, int64_t blocks)
{
    return std::chrono::duration<double, std::nano> (elapsed).count() / ((double) blocks * kBlock);
}

// Measured once, as the best of five passes over the whole audio.
double biquadNanosecondsPerFrame()
{
    static const double best = []
    {
        const juce::ScopedNoDenormals noDenormals;
        double fastest = 1e30;
        for (int pass = 0; pass < 5; ++pass)
        {
            Work work;
            StereoBiquad biquad;
            const auto start = Clock::now();
            for (int b = 0; b < kBlocks; ++b)
                work.block (b, biquad);
            fastest = std::min (fastest, nanosecondsPerFrame (Clock::now() - start, kBlocks));
        }
        return fastest;
    }();
    return best;
}

template <typename Process>
void measure (benchmark::State& state, Process& process)
{
    const juce::ScopedNoDenormals noDenormals;
    Work work;
    int b = 0;

    const auto start = Clock::now();
    for (auto _ : state)
    {
        work.block (b, process);
        b = (b + 1) % kBlocks;
    }
    const double perFrame = nanosecondsPerFrame (Clock::now() - start, state.iterations());

    state.SetItemsProcessed (state.iterations() * kBlock);
    state.counters["ns_per_frame"] = perFrame;
    state.counters["biquads"] = perFrame / biquadNanosecondsPerFrame();
}

void stereoBiquad (benchmark::State& state)
{
    StereoBiquad biquad;
    measure (state, biquad);
}

void closeChain (benchmark::State& state, const Settings& settings)
{
    CloseChainHarness h (kFs);
    for (const auto& [id, value] : settings)
        h.set (id.c_str(), value);
    h.prepare (kFs);

    auto process = [&h] (float* const* channels)
    { h.process (channels, 2, kBlock); };
    measure (state, process);
}

Settings everyStage()
{
    Settings s { { "gatebyp", 0.0f }, { "clean", 4.0f }, { "body", 4.0f }, { "sub", 4.0f }, { "att", 4.0f }, { "air", 4.0f }, { "bodyc", 50.0f }, { "power", 50.0f }, { "punch", 4.0f }, { "out", -3.0f } };
    for (int band = 0; band < cdl::FreeEq::kBands; ++band)
    {
        s.push_back ({ cdl::FreeEq::pid (band, "on").toStdString(), 1.0f });
        s.push_back ({ cdl::FreeEq::pid (band, "f").toStdString(), 60.0f * std::pow (2.0f, (float) band) });
        s.push_back ({ cdl::FreeEq::pid (band, "g").toStdString(), band % 2 == 0 ? 3.0f : -3.0f });
    }
    return s;
}
} // namespace

BENCHMARK (stereoBiquad);
BENCHMARK_CAPTURE (closeChain, snareDefaults, Settings {});
BENCHMARK_CAPTURE (closeChain, gateOn, Settings { { "gatebyp", 0.0f } });
BENCHMARK_CAPTURE (closeChain, everyStageAndEightBells, everyStage());
