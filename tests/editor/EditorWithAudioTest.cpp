// The editor the host gets, opened and closed a hundred times while an audio thread processes
// and its timers run; the sanitizer builds check that nothing leaks, dangles or races.
#include "engine/DrumType.h"
#include "support/AudioThread.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"
#include "support/Signals.h"

using namespace vortane::test;

namespace
{
using EditorWithAudio = ProcessorFixture;

TEST_F (EditorWithAudio, OpensAndClosesAHundredTimes)
{
    prepare (48000.0, 2, 256);
    AudioThread audio ([this, seed = 0u]() mutable
                       {
        auto buffer = noise (2, 256, seed++, 0.5f);
        process (buffer); });

    for (int i = 0; i < 100; ++i)
    {
        set ("type", (float) (i % vortane::drum::kTypes));
        processor->eqOpen = i % 3 != 0;
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        ASSERT_NE (editor, nullptr);
        runMessageLoop (40); // the pages' and graphs' ticks run at least once
    }
    runMessageLoop (100);
    EXPECT_GT (audio.blocks(), 100);
}
} // namespace
