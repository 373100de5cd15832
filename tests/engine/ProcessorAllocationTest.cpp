// processBlock allocates nothing while settings change between blocks of every shape: the close
// chain with each stage switched, the ambience chain with its filters and free bands, and every
// parameter moved at random; and neither allocates nor waits for a lock on an audio thread of its
// own while the editor is open and its timers run.
#include "cdl/dsp/FreeEq.h"
#include "support/AllocationCounter.h"
#include "support/AudioThread.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"
#include "support/Signals.h"

#include <mutex>
#include <random>
#include <thread>

using namespace vortane::test;

namespace
{
using ProcessorAllocation = ProcessorFixture;

struct Step
{
    std::string name;
    std::vector<std::pair<juce::String, float>> parameters;
    int soloBand = -1;
    int auditionMode = -1;
    bool movesLatency = false; // posting the new latency may allocate: one block is not counted
};

struct Shape
{
    int channels, samples;
};

struct Scenario
{
    const char* name;
    float type;
    int blockSize;
    std::vector<Step> steps;
    std::vector<Shape> shapes;
    juce::AudioBuffer<float> (*signal) (Shape, int blockIndex);
};

// Drum hits over a little noise, so that the gate opens, closes and the detector judges.
juce::AudioBuffer<float> hits (Shape shape, int blockIndex)
{
    juce::AudioBuffer<float> buffer (shape.channels, shape.samples);
    juce::Random random (blockIndex);
    for (int ch = 0; ch < shape.channels; ++ch)
        for (int i = 0; i < shape.samples; ++i)
        {
            const int t = (blockIndex * shape.samples + i) % 9000;
            buffer.setSample (ch, i, 0.8f * std::exp (-t / 900.0f) * std::cos (0.024f * (float) t) + 0.01f * (random.nextFloat() - 0.5f));
        }
    return buffer;
}

juce::AudioBuffer<float> halfNoise (Shape shape, int blockIndex)
{
    return noise (shape.channels, shape.samples, (unsigned) blockIndex, 0.5f);
}

juce::AudioBuffer<float> fullNoise (Shape shape, int blockIndex)
{
    return noise (shape.channels, shape.samples, (unsigned) blockIndex);
}

// Each step changes one close setting; the solo and the audition move along.
std::vector<Step> closeSteps()
{
    std::vector<std::pair<juce::String, float>> changes {
        { "gatebyp", 0.0f },
        { "clean", 6.0f },
        { "body", 6.0f },
        { "sub", 6.0f },
        { "att", 6.0f },
        { "air", 6.0f },
        { "bodyc", 100.0f },
        { "power", 100.0f },
        { "punch", 6.0f },
        { "out", -6.0f },
        { "phase", 1.0f },
        { "gatefast", 1.0f },
        { "punchl", 1.0f },
        { "note", 120.0f },
        { "bend", 1.4f },
        { "attq", 2.0f },
    };
    for (int band = 0; band < cdl::FreeEq::kBands; ++band)
    {
        changes.push_back ({ cdl::FreeEq::pid (band, "on"), 1.0f });
        changes.push_back ({ cdl::FreeEq::pid (band, "g"), 6.0f });
        changes.push_back ({ cdl::FreeEq::pid (band, "t"), (float) (band % 6) });
    }
    for (const auto* stageSwitch : { "hibyp", "cleanbyp", "bodybyp", "subbyp", "attbyp", "airbyp", "bodycbyp", "powerbyp", "punchbyp", "fqbyp", "bypass" })
    {
        changes.push_back ({ stageSwitch, 1.0f });
        changes.push_back ({ stageSwitch, 0.0f });
    }
    for (const float type : { 0.0f, 2.0f, 1.0f })
        changes.push_back ({ "type", type });
    changes.push_back ({ "gatebyp", 1.0f });

    std::vector<Step> steps;
    for (const auto& change : changes)
    {
        const int k = (int) steps.size();
        steps.push_back ({ (change.first + " = " + juce::String (change.second)).toStdString(), { change }, k % 10 - 1, k % 3 - 1, change.first == "gatebyp" });
    }
    return steps;
}

// The type stays on the ambience chain, so no latency change asks the message thread for anything.
std::vector<Step> ambienceSteps()
{
    std::vector<Step> s {
        { "room preset", {} },
        { "overhead", { { "type", 3 } } },
        { "room with both pass filters", { { "type", 4 }, { "hpf", 200 }, { "lpf", 3000 } } },
        { "three-band equaliser", { { "eqlo", 6 }, { "eqmid", -6 }, { "eqmidf", 3000 }, { "eqhi", 6 } } },
        { "compressor settings", { { "cthr", -30 }, { "rratio", 2 }, { "cfast", 1 }, { "cmakeauto", 0 }, { "cmake", 6 }, { "crel", 0.02f } } },
        { "polarity and output", { { "phase", 1 }, { "out", -6 } } },
        { "all free bands", {} },
        { "pass band grows while soloed", { { "fq4q", 4 } }, 3 },
        { "free equaliser off", { { "fqbyp", 1 } } },
        { "free equaliser on", { { "fqbyp", 0 } } },
        { "stages switched off", { { "hpfbyp", 1 }, { "lpfbyp", 1 } } },
        { "plug-in bypass", { { "bypass", 1 } } },
        { "learn listening", { { "bypass", 0 }, { "learn", 1 } } },
        { "learn stopped", { { "learn", 0 } } },
    };
    for (int b = 0; b < cdl::FreeEq::kBands; ++b)
    {
        auto& bands = s[6].parameters;
        bands.push_back ({ cdl::FreeEq::pid (b, "on"), 1.0f });
        bands.push_back ({ cdl::FreeEq::pid (b, "t"), (float) (b % 6) });
        bands.push_back ({ cdl::FreeEq::pid (b, "f"), 100.0f * (float) (b + 1) });
        bands.push_back ({ cdl::FreeEq::pid (b, "g"), b % 2 == 0 ? 6.0f : -6.0f });
        bands.push_back ({ cdl::FreeEq::pid (b, "q"), 2.0f });
    }
    return s;
}

// Every parameter but the gate and learn moves with a chance of 1 in 10 per block (so no
// asynchronous update is triggered); the gate stays off.
std::vector<Step> randomSteps()
{
    const VortaneProcessor reference;
    std::mt19937 random (42);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<Step> steps;
    for (int block = 0; block < 600; ++block)
    {
        Step step;
        step.name = "random block " + std::to_string (block);
        for (auto* parameter : reference.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto& id = ranged->getParameterID();
            if (id != "gatebyp" && id != "learn" && unit (random) < 0.1f)
                step.parameters.push_back ({ id, ranged->convertFrom0to1 (unit (random)) });
        }
        step.parameters.push_back ({ "gatebyp", 1.0f });
        step.soloBand = block % 3 == 0 ? block % 9 : -1;
        step.auditionMode = block % 4 == 0 ? block % 3 - 1 : -1;
        steps.push_back (std::move (step));
    }
    return steps;
}
} // namespace

TEST (AllocationCounter, SeesAllocationsOfThisThreadOnly)
{
    const ScopedAllocationCount count;
    auto counted = std::make_unique<int> (1);
    std::thread ([]
                 { auto uncounted = std::make_unique<int> (2); })
        .join();
    EXPECT_GE (count.count(), 1u);
    EXPECT_LE (count.count(), 2u); // starting the thread may allocate here too
}

TEST (AllocationCounter, SeesBlockingLocksOfThisThreadOnly)
{
    juce::CriticalSection section;
    std::mutex mutex;
    const ScopedAllocationCount count;
    {
        const juce::ScopedLock locked (section);
    }
    {
        const std::lock_guard<std::mutex> locked (mutex);
    }
    EXPECT_EQ (count.locks(), 2u);

    {
        const juce::ScopedTryLock tried (section);
    }
    std::thread ([&]
                 { const std::lock_guard<std::mutex> elsewhere (mutex); })
        .join();
    EXPECT_LE (count.locks(), 3u) << "a try-lock and another thread's lock are not this thread's waits"; // joining may lock once
}

TEST_F (ProcessorAllocation, ProcessBlockAllocatesNothingWhileSettingsChange)
{
    const Scenario scenarios[] {
        { "close chain", 0.0f, 2048, closeSteps(), { { 1, 1 }, { 1, 64 }, { 1, 512 }, { 1, 2048 }, { 2, 1 }, { 2, 64 }, { 2, 512 }, { 2, 2048 } }, hits },
        { "ambience chain", 4.0f, 512, ambienceSteps(), { { 2, 512 }, { 1, 512 }, { 2, 1 }, { 2, 0 } }, halfNoise },
        { "random parameters", 0.0f, 256, randomSteps(), { { 2, 256 } }, fullNoise },
    };

    for (const auto& scenario : scenarios)
    {
        processor = std::make_unique<VortaneProcessor>();
        set ("type", scenario.type);
        prepare (48000.0, 2, scenario.blockSize);

        int blockIndex = 0;
        for (const auto& step : scenario.steps)
        {
            for (const auto& [id, value] : step.parameters)
                set (id.toRawUTF8(), value);
            processor->freeEq.soloBand = step.soloBand;
            processor->auditionMode = step.auditionMode;

            if (step.movesLatency)
            {
                auto buffer = scenario.signal ({ 2, 64 }, blockIndex++);
                process (buffer);
            }

            for (const auto shape : scenario.shapes)
            {
                auto buffer = scenario.signal (shape, blockIndex++);
                const ScopedAllocationCount allocations;
                process (buffer);
                ASSERT_EQ (allocations.count(), 0u) << scenario.name << ", " << step.name << ", " << shape.channels << " x " << shape.samples;
            }
        }
    }
}

TEST_F (ProcessorAllocation, AudioThreadNeitherAllocatesNorLocksWhileTheEditorRuns)
{
    // Random steps keep the gate off and learn still: no latency or learn hand-off is posted.
    const auto steps = randomSteps();
    set ("gatebyp", 1.0f);
    prepare (48000.0, 2, 256);
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());

    std::atomic<std::size_t> allocations { 0 }, locks { 0 };
    AudioThread audio ([&, seed = 0u]() mutable
                       {
        auto buffer = noise (2, 256, seed++, 0.5f);
        const ScopedAllocationCount counted;
        process (buffer);
        allocations += counted.count();
        locks += counted.locks(); });

    // The editor follows the type and redraws every tick while the parameters move.
    for (size_t round = 0; round < 60; ++round)
    {
        for (const auto& [id, value] : steps[round].parameters)
            set (id.toRawUTF8(), value);
        runMessageLoop (20);
    }
    const int blocks = audio.blocks();

    EXPECT_GT (blocks, 100);
    EXPECT_EQ (allocations.load(), 0u) << "in " << blocks << " blocks";
    EXPECT_EQ (locks.load(), 0u) << "in " << blocks << " blocks";
}
