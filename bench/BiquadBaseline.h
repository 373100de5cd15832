// The yardstick of every benchmark: one textbook stereo biquad section (float, transposed
// direct form II) over the same 48 kHz audio in blocks of 512. Figures are reported as
// multiples of its cost per stereo sample frame, so they hold on a noisy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace vortane::bench
{
constexpr int kBlockSize = 512;
constexpr double kSampleRate = 48000.0;

/** Deterministic drum-like test audio: decaying 180 Hz hits every 250 ms over soft noise. */
inline std::vector<float> testSignal (int numSamples, int channel)
{
    std::vector<float> samples ((size_t) numSamples);
    unsigned noise = 12345u + (unsigned) channel;
    for (int i = 0; i < numSamples; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const double t = (i % 12000) / kSampleRate;
        const double hit = 0.8 * std::exp (-t / 0.08) * std::sin (2.0 * M_PI * 180.0 * t);
        samples[(size_t) i] = (float) (hit + 0.01 * ((double) (noise >> 8) / 16777216.0 - 0.5));
    }
    return samples;
}

/** One stereo biquad section as a textbook writes it: float, transposed direct form II, with
    no fused multiply-add (the benchmark target is built with -ffp-contract=off). */
struct TextbookStereoBiquad
{
    struct Section
    {
        float b0 = 0.2f, b1 = 0.4f, b2 = 0.2f, a1 = -0.5f, a2 = 0.3f, z1 = 0.0f, z2 = 0.0f;
    } sections[2];

    void process (float* const* channels, int numSamples)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& s = sections[ch];
            float* x = channels[ch];
            for (int i = 0; i < numSamples; ++i)
            {
                const float y = s.b0 * x[i] + s.z1;
                s.z1 = s.b1 * x[i] - s.a1 * y + s.z2;
                s.z2 = s.b2 * x[i] - s.a2 * y;
                x[i] = y;
            }
        }
    }
};

/** The fastest of successive batches of blocks, in nanoseconds per stereo frame: a machine
    shared with other work only ever adds time, so the fastest batch is the one that measures
    the code. */
class FastestBatch
{
public:
    /** After each block. */
    void blockDone() noexcept
    {
        if (++blocksInBatch < kBlocksPerBatch)
            return;

        const auto now = Clock::now();
        const std::chrono::duration<double, std::nano> batch = now - batchStart;
        const double nsPerFrame = batch.count() / (kBlocksPerBatch * kBlockSize);
        best = best > 0.0 ? std::min (best, nsPerFrame) : nsPerFrame;
        batchStart = now;
        blocksInBatch = 0;
    }

    /** The fastest batch; 0 before the first batch ends. */
    double nsPerFrame() const noexcept { return best; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kBlocksPerBatch = 32;

    Clock::time_point batchStart = Clock::now();
    int blocksInBatch = 0;
    double best = 0.0;
};

/** Nanoseconds per stereo frame of the textbook section, timed like the benchmarks for a fifth
    of a second just before each one, so that both run on the machine in the same state. */
inline double textbookBiquadNsPerFrame()
{
    TextbookStereoBiquad biquad;
    auto left = testSignal (kBlockSize, 0), right = testSignal (kBlockSize, 1);
    float* channels[] { left.data(), right.data() };
    FastestBatch timer;

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (200);
    while (std::chrono::steady_clock::now() < end)
    {
        biquad.process (channels, kBlockSize);
        benchmark::ClobberMemory();
        timer.blockDone();
    }
    return timer.nsPerFrame();
}

/** Times the benchmark's loop body, one block of kBlockSize stereo frames per iteration, and
    reports its fastest batch's cost per frame in biquad sections. */
template <typename ProcessOneBlock>
void runInSections (benchmark::State& state, ProcessOneBlock&& processOneBlock)
{
    const double baseline = textbookBiquadNsPerFrame();
    const auto start = std::chrono::steady_clock::now();
    FastestBatch timer;

    for (auto _ : state)
    {
        processOneBlock();
        timer.blockDone();
    }

    double nsPerFrame = timer.nsPerFrame();
    if (nsPerFrame == 0.0) // fewer blocks than one batch: the whole run is the only measurement
    {
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        nsPerFrame = elapsed.count() / ((double) state.iterations() * kBlockSize);
    }

    state.counters["ns_per_frame"] = nsPerFrame;
    state.counters["biquad_sections"] = nsPerFrame / baseline;
}

/** Runs processBlock (channels) on successive blocks of the stereo test signal, each copied
    into two work buffers of kBlockSize samples, and reports the cost in sections. */
template <typename ProcessBlock>
void runOverTestSignal (benchmark::State& state, ProcessBlock&& processBlock)
{
    const int length = kBlockSize * 64;
    const auto left = testSignal (length, 0), right = testSignal (length, 1);
    std::vector<float> work[2] { std::vector<float> (kBlockSize), std::vector<float> (kBlockSize) };
    float* channels[] { work[0].data(), work[1].data() };
    int offset = 0;

    runInSections (state, [&]
                   {
        std::copy_n (left.data() + offset, kBlockSize, channels[0]);
        std::copy_n (right.data() + offset, kBlockSize, channels[1]);
        offset = (offset + kBlockSize) % length;
        processBlock (channels);
        benchmark::DoNotOptimize (channels[0]); });
}
} // namespace vortane::bench
