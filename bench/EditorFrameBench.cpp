// Cost of the editor's frame: the work of one 66 ms period of the window at 100 % with the
// equaliser panel open, while drum audio runs through the processor: the page's and the graph's
// two 33 ms ticks, the top editor's tick, and the two whole-window repaints those ticks ask for,
// painted into a software image of the window's size. Reported as the fastest period's fraction
// of 66 ms (`frame`), so a busy machine does not inflate it. Headless, so the graphs are not
// showing and their spectra are refreshed here as their ticks would on screen.
#include "editor/VortaneEditor.h"
#include "engine/VortaneProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kTickSamples = 1584; // 33 ms at 48 kHz
constexpr double kPeriodSeconds = 0.066;

void setParameter (VortaneProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Two seconds of stereo drums: a kick-like body with a sub tone and a snare-like wire band. */
juce::AudioBuffer<float> drumLoop()
{
    vortane::test::DrumTone tone;
    tone.pitchHz = 70.0;
    tone.attackRatio = 2.0;
    tone.attackSeconds = 0.006;
    tone.decaySeconds = 0.12;
    tone.amplitude = 0.7f;
    tone.subHz = 45.0;
    tone.subAmplitude = 0.3f;
    tone.highHz = 4200.0;
    tone.highAmplitude = 0.15f;
    const auto hits = vortane::test::drumHits (kSampleRate, 2.0, 0.01, 0.25, tone);
    const auto hiss = vortane::test::noise (2, (int) hits.size(), 3, 0.01f);

    juce::AudioBuffer<float> loop (2, (int) hits.size());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < loop.getNumSamples(); ++i)
            loop.setSample (ch, i, hits[(size_t) i] + hiss.getSample (ch, i));
    return loop;
}

/** A fresh HOME for the run, so that no stored window scale changes the 100 % window. */
struct ScratchHome
{
    ScratchHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vortane-bench-XXXXXX").string();
        if (mkdtemp (pattern.data()) != nullptr)
            folder = pattern;
        home.emplace ("HOME", folder.c_str());
    }
    ~ScratchHome()
    {
        home.reset();
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }
    std::filesystem::path folder { std::filesystem::temp_directory_path() };
    std::optional<vortane::test::ScopedEnvironmentVariable> home;
};

void editorFrame (benchmark::State& state, float type, bool neon)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const ScratchHome scratchHome;

    VortaneProcessor processor;
    setParameter (processor, "type", type);
    processor.typeTick();
    processor.eqOpen = true;
    processor.setPlayConfigDetails (2, 2, kSampleRate, kTickSamples);
    processor.prepareToPlay (kSampleRate, kTickSamples);

    const auto loop = drumLoop();
    juce::AudioBuffer<float> block (2, kTickSamples);
    juce::MidiBuffer midi;
    int offset = 0;
    const auto playTick = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, loop, ch, offset, kTickSamples);
        offset = (offset + kTickSamples) % (loop.getNumSamples() - kTickSamples);
        processor.processBlock (block, midi);
    };
    for (int i = 0; i < 30; ++i)
        playTick();

    std::unique_ptr<juce::AudioProcessorEditor> window;
    {
        const vortane::test::ScopedEnvironmentVariable backdrop ("CDL_NEON", neon ? "" : nullptr);
        window.reset (processor.createEditor());
    }
    auto& editor = dynamic_cast<VortaneEditor&> (*window->getChildComponent (0));
    auto& page = editor.pageAt (editor.shownPage());
    const bool drumPage = editor.shownPage() == vortane::drumPage;
    auto& drumGraph = editor.getDrumEqGraph();
    auto& freeGraph = editor.getFreeEqGraph();

    juce::Image image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true, juce::SoftwareImageType());
    const auto graphTick = [&]
    {
        if (drumPage)
        {
            drumGraph.timerCallback();
            drumGraph.compute();
        }
        else
        {
            freeGraph.timerCallback();
            freeGraph.compute();
        }
    };
    const auto paintWindow = [&]
    {
        juce::Graphics g (image);
        window->paintEntireComponent (g, true);
    };

    double fastest = std::numeric_limits<double>::max(), total = 0.0;
    for (auto _ : state)
    {
        double seconds = 0.0;
        for (int tick = 0; tick < 2; ++tick)
        {
            playTick();
            const auto start = std::chrono::steady_clock::now();
            page.timerCallback();
            graphTick();
            if (tick == 0)
                editor.timerCallback();
            paintWindow();
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        }
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
        state.SetIterationTime (seconds);
        fastest = std::min (fastest, seconds);
        total += seconds;
    }

    state.counters["frame"] = fastest / kPeriodSeconds;
    state.counters["frame_mean"] = total / (double) state.iterations() / kPeriodSeconds;
    state.counters["width"] = window->getWidth();
    state.counters["height"] = window->getHeight();
    processor.releaseResources();
}
} // namespace

BENCHMARK_CAPTURE (editorFrame, drum, 1.0f, false)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorFrame, overhead, 3.0f, false)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorFrame, room, 4.0f, false)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorFrame, drum_neon, 1.0f, true)->UseManualTime()->Unit (benchmark::kMillisecond);
