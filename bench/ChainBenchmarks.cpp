// processBlock of the whole plug-in per chain at 48 kHz stereo, blocks of 512, in multiples of
// one textbook biquad section.
#include "BiquadBaseline.h"

#include "engine/VortaneProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
using namespace vortane::bench;

// Hands the host a normalised value: the parameter's own range maps the plain value given here
// into 0..1.
void setParameter (VortaneProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void processorBenchmark (benchmark::State& state, std::initializer_list<std::pair<const char*, float>> settings)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    VortaneProcessor processor;
    for (const auto& [id, value] : settings)
        setParameter (processor, id, value);

    // The stereo layout and block size are set before prepareToPlay, so the processor prepares for
    // two channels of kBlockSize samples.
    processor.setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
    processor.prepareToPlay (kSampleRate, kBlockSize);

    // 64 blocks of signal, 32768 samples; the offset wraps to 0 after the block at 32256, because
    // (32256 + 512) % 32768 is 0.
    const int length = kBlockSize * 64;
    const auto left = testSignal (length, 0), right = testSignal (length, 1);
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    int offset = 0;

    runInSections (state, [&]
                   {
        // processBlock works in place, so each block is refilled from the signal before it runs.
        buffer.copyFrom (0, 0, left.data() + offset, kBlockSize);
        buffer.copyFrom (1, 0, right.data() + offset, kBlockSize);
        offset = (offset + kBlockSize) % length;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)); });
}

// The yardstick itself, measured like the rest: about 1 section.
void BM_TextbookBiquad (benchmark::State& state)
{
    // One block is filtered in place again and again, with the filter states carried from block to
    // block.
    TextbookStereoBiquad biquad;
    auto left = testSignal (kBlockSize, 0), right = testSignal (kBlockSize, 1);
    float* channels[] { left.data(), right.data() };
    runInSections (state, [&]
                   {
        biquad.process (channels, kBlockSize);
        benchmark::ClobberMemory(); });
}

void BM_ProcessBlockSnareDefaults (benchmark::State& state)
{
    // No settings, so every parameter keeps its default.
    processorBenchmark (state, {});
}
void BM_ProcessBlockRoomDefaults (benchmark::State& state)
{
    processorBenchmark (state, { { "type", 4.0f } });
}
} // namespace

BENCHMARK (BM_TextbookBiquad);
BENCHMARK (BM_ProcessBlockSnareDefaults);
BENCHMARK (BM_ProcessBlockRoomDefaults);

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
