/*
 * Runs a fixed sequence of parameter steps through the hosted processor and counts heap
 * allocations during each process call, expecting none. After each step, the test fills four
 * buffers of different shapes with noise and processes them: stereo 512, mono 512, a single stereo
 * frame and an empty stereo buffer. steps() builds the sequence in order, and later steps depend
 * on earlier ones, such as learn starting only after bypass is turned off again. The type is set
 * to 4 before prepare so that every step stays on the ambience chain.
 */
#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

namespace
{
using AmbienceChainAllocation = vortane::test::ProcessorFixture;

// One named change. soloBand is written to the free equaliser for every step, so its default of -1
// clears the solo again after the one soloed step.
struct Step
{
    const char* name;
    std::vector<std::pair<juce::String, float>> parameters;
    int soloBand = -1;
};

std::vector<Step> steps()
{
    std::vector<Step> s {
        { "room preset", {} },
        { "overhead", { { "type", 3 } } },
        { "room with both pass filters", { { "type", 4 }, { "hpf", 200 }, { "lpf", 3000 } } },
        { "three-band equaliser", { { "eqlo", 6 }, { "eqmid", -6 }, { "eqmidf", 3000 }, { "eqhi", 6 } } },
        { "compressor settings",
          { { "cthr", -30 }, { "rratio", 2 }, { "cfast", 1 }, { "cmakeauto", 0 }, { "cmake", 6 }, { "crel", 0.02f } } },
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

    // Fills entry 6, "all free bands", with every band's parameters: switched on, type b % 6,
    // frequency 100 Hz × (b + 1), gain alternating +6 and -6 dB, Q 2. For example, band 2 gets
    // type 2, 300 Hz and +6 dB. The index must follow that entry if the list is reordered.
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
} // namespace

// Ambience parameters, filters and free bands switch between blocks of every shape; the type
// stays on the ambience chain, so no latency change asks the message thread for anything.
TEST_F (AmbienceChainAllocation, ProcessBlockAllocatesNothingWhileSettingsChange)
{
    set ("type", 4.0f);
    prepare (48000.0);

    // The shapes cover stereo, mono, a one-frame block and a zero-length block, and each step runs
    // all of them.
    juce::AudioBuffer<float> buffers[] { juce::AudioBuffer<float> (2, 512), juce::AudioBuffer<float> (1, 512), juce::AudioBuffer<float> (2, 1), juce::AudioBuffer<float> (2, 0) };
    // A fixed seed gives the same noise on every run.
    juce::Random random (4);

    for (const auto& step : steps())
    {
        for (const auto& [id, value] : step.parameters)
            set (id.toRawUTF8(), value);
        processor->freeEq.soloBand = step.soloBand;

        for (auto& buffer : buffers)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            // The counter covers only the process call, so the buffer filling above and the
            // parameter setting are not counted.
            const vortane::test::ScopedAllocationCount allocations;
            process (buffer);
            EXPECT_EQ (allocations.count(), 0u) << step.name << ", " << buffer.getNumChannels() << " x " << buffer.getNumSamples();
        }
    }
}
