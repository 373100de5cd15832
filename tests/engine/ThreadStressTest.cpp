// Every thread a host uses, at once: the audio thread processes without pause while the message
// thread shows the editor (its pages and graphs ticking), moves parameters, runs the timers and
// asynchronous updates (presets, learn, latency), loads states and now and then stops the audio
// to prepare at another sample rate, and a third thread reports track names. Built with
// ThreadSanitizer in CI, where any race but the scope rings' fails the run.
#include "support/AudioThread.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"

#include <random>
#include <thread>

using vortane::test::ProcessorFixture;
using vortane::test::runMessageLoop;

using ThreadStress = ProcessorFixture;

TEST_F (ThreadStress, AudioMessageAndHostThreadsTogether)
{
    prepare (48000.0, 2, 256);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    std::atomic<bool> stop { false };
    std::atomic<int> nonFinite { 0 };

    vortane::test::AudioThread audio ([&, position = int64_t { 0 }, buffer = juce::AudioBuffer<float> (2, 256), midi = juce::MidiBuffer()]() mutable
                                      {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, (float) (0.8 * std::exp (-((position + i) % 9600) / 900.0) * std::sin ((double) (position + i) * 0.02)));
        processor->processBlock (buffer, midi);
        position += 256;

        for (int i = 0; i < 256; ++i)
            if (! std::isfinite (buffer.getSample (0, i)))
                ++nonFinite; });

    std::thread host ([&]
                      {
        for (int i = 0; ! stop; ++i)
        {
            juce::AudioProcessor::TrackProperties properties;
            properties.name = "Track " + juce::String (i % 7);
            processor->updateTrackProperties (properties);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        } });

    std::mt19937 random (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto& parameters = processor->getParameters();
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    const double sampleRates[] { 44100.0, 96000.0, 48000.0 };

    for (int round = 0; round < 150; ++round)
    {
        for (auto* parameter : parameters)
            if (unit (random) < 0.05f)
                parameter->setValueNotifyingHost (unit (random));

        if (round % 10 == 0)
            set ("learn", 1.0f);
        if (round % 25 == 0)
            processor->setStateInformation (state.getData(), (int) state.getSize());
        if (round % 25 == 12)
            processor->getStateInformation (state);
        if (round % 50 == 40)
        {
            audio.pause();
            processor->releaseResources();
            processor->prepareToPlay (sampleRates[(round / 50) % 3], 256);
            audio.resume();
        }

        runMessageLoop (10);
    }

    stop = true;
    host.join();

    EXPECT_GT (audio.blocks(), 100);
    EXPECT_EQ (nonFinite.load(), 0);
}
