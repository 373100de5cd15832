#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

#include <random>
#include <thread>

using vortane::test::ProcessorFixture;
using vortane::test::ScopedAllocationCount;

using ProcessorAllocation = ProcessorFixture;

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

// Every parameter moves at random between blocks (the gate stays off and learn stays idle, so
// no asynchronous update is triggered: posting one is the only call allowed to allocate).
TEST_F (ProcessorAllocation, ProcessBlockAllocatesNothingWhileParametersChange)
{
    prepare (48000.0, 2, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    std::mt19937 random (42);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    std::size_t allocations = 0;
    for (int block = 0; block < 600; ++block)
    {
        for (auto* parameter : processor->getParameters())
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            const auto& id = withId->getParameterID();
            if (id != "gatebyp" && id != "learn" && unit (random) < 0.1f)
                parameter->setValueNotifyingHost (unit (random));
        }
        set ("gatebyp", 1.0f);
        processor->freeEq.soloBand = block % 3 == 0 ? block % 9 : -1;
        processor->auditionMode = block % 4 == 0 ? block % 3 - 1 : -1;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, unit (random) * 2.0f - 1.0f);

        const ScopedAllocationCount count;
        process (buffer);
        allocations += count.count();
    }
    EXPECT_EQ (allocations, 0u);
}
