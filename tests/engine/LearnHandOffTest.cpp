#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using vortane::test::drumHits;
using vortane::test::DrumTone;

namespace
{
constexpr int kBlock = 512;

// Drives a learn as a host and a user would: "Listening", blocks of a signal on every channel,
// back to "Learn", then the message loop that runs the asynchronous update.
struct LearnHandOff : vortane::test::ProcessorFixture
{
    /** Sets the drum type and applies its preset as the timer would. */
    void chooseType (int type)
    {
        set ("type", (float) type);
        processor->typeTick();
    }

    void feed (const std::vector<float>& x)
    {
        const int channels = processor->getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (channels, kBlock);
        for (size_t start = 0; start < x.size(); start += kBlock)
        {
            const int n = (int) std::min (x.size() - start, (size_t) kBlock);
            buffer.setSize (channels, n, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                buffer.copyFrom (ch, 0, x.data() + start, n);
            process (buffer);
        }
    }

    /** "Learn" on, the blocks, "learn" off and one more block, which ends the recording. */
    void record (const std::vector<float>& x)
    {
        set ("learn", 1.0f);
        feed (x);
        set ("learn", 0.0f);
        processSilence (kBlock, processor->getTotalNumInputChannels());
    }

    void runUntilFinished()
    {
        vortane::test::runMessageLoopUntil ([this]
                                            { return ! processor->learn.pending.load(); });
    }

    float hitCount() const { return processor->published.hitCount.load(); }
};

// Everything the host hears while a learn finishes, in order.
struct HostEvents : juce::AudioProcessorListener
{
    explicit HostEvents (VortaneProcessor& processor) :
        p (processor) { p.addListener (this); }
    ~HostEvents() override { p.removeListener (this); }

    std::string id (int index) const
    {
        return dynamic_cast<juce::AudioProcessorParameterWithID*> (p.getParameters()[index])->paramID.toStdString();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("set " + id (index));
        if (id (index) == "learn")
        {
            hitCountAtLearnReset = p.published.hitCount.load();
            learnedAtLearnReset = p.learned.load();
            pendingAtLearnReset = p.learn.pending.load();
        }
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + id (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + id (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    VortaneProcessor& p;
    std::vector<std::string> events;
    float hitCountAtLearnReset = -2.0f;
    bool learnedAtLearnReset = false;
    bool pendingAtLearnReset = false;
};

std::vector<std::string> gestureWrites (std::initializer_list<const char*> ids)
{
    std::vector<std::string> events;
    for (auto* id : ids)
        events.insert (events.end(), { std::string ("begin ") + id, std::string ("set ") + id, std::string ("end ") + id });
    events.push_back ("set learn");
    return events;
}

DrumTone snareTone()
{
    DrumTone t;
    t.pitchHz = 180.0;
    t.decaySeconds = 0.05;
    t.highHz = 8000.0;
    t.highAmplitude = 0.3f;
    return t;
}
} // namespace

// "Listening", blocks, back to "Learn", the message loop: the measured values arrive as gestures,
// then hitCount and learned, then "learn" returns to "Learn", and last the pending flag clears.
TEST_F (LearnHandOff, LearnsThroughTheProcessor)
{
    DrumTone kick;
    kick.pitchHz = 60.0;
    kick.decaySeconds = 0.15;

    DrumTone ambience;
    ambience.pitchHz = 1000.0;
    ambience.decaySeconds = 0.1;
    ambience.amplitude = 0.316f; // -10 dB

    struct Case
    {
        const char* name;
        int type;
        double fs;
        int channels;
        DrumTone tone;
        std::vector<std::string> events;
        bool learned;
        const char* id; // one measured value, checked against the tone
        float expected, tolerance;
    };

    const auto drumWrites = gestureWrites ({ "note", "bend", "decay", "strong", "subf", "bprel", "pwrel" });
    const Case cases[] {
        { "Kick, mono, 44.1 kHz", 0, 44100.0, 1, kick, drumWrites, true, "note", 60.0f, 0.6f },
        { "Snare, stereo, 96 kHz", 1, 96000.0, 2, snareTone(), drumWrites, true, "note", 180.0f, 1.8f },
        // Room at 10:1 reduces a -10 dB peak by 12 dB from -10 - 12 * 10 / 9 dB.
        { "Room, stereo, 48 kHz", 4, 48000.0, 2, ambience, gestureWrites ({ "cthr", "crel" }), false, "cthr", -23.33f, 0.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor = std::make_unique<VortaneProcessor>();
        if (c.type != 1)
            chooseType (c.type);
        prepare (c.fs, c.channels);
        ASSERT_EQ (hitCount(), -1.0f);

        record (drumHits (c.fs, 5.0, 0.25, 0.5, c.tone));
        ASSERT_TRUE (processor->learn.pending.load());

        HostEvents events (*processor);
        runUntilFinished();

        EXPECT_EQ (events.events, c.events);
        EXPECT_EQ (events.hitCountAtLearnReset, 10.0f);
        EXPECT_EQ (events.learnedAtLearnReset, c.learned);
        EXPECT_TRUE (events.pendingAtLearnReset);

        EXPECT_FALSE (processor->learn.pending.load());
        EXPECT_EQ (value ("learn"), 0.0f);
        EXPECT_EQ (hitCount(), 10.0f);
        EXPECT_EQ (processor->learned.load(), c.learned);
        EXPECT_NEAR (value (c.id), c.expected, c.tolerance);
    }
}

TEST_F (LearnHandOff, FailedAnalysisWritesNothingButTheHitCount)
{
    for (int type : { 1, 3 })
    {
        SCOPED_TRACE (type);
        processor = std::make_unique<VortaneProcessor>();
        if (type != 1)
            chooseType (type);
        prepare (48000.0);
        processor->learned = true;
        const float note = value ("note"), cthr = value ("cthr");

        record (std::vector<float> (3 * 48000, 0.0f));
        HostEvents events (*processor);
        runUntilFinished();

        EXPECT_EQ (events.events, std::vector<std::string> { "set learn" });
        EXPECT_EQ (hitCount(), 0.0f);
        EXPECT_TRUE (processor->learned.load());
        EXPECT_EQ (value ("note"), note);
        EXPECT_EQ (value ("cthr"), cthr);
        EXPECT_FALSE (processor->learn.pending.load());
    }
}

// The recording fills up in the middle of a block while still "Listening"; the analysis sees
// exactly the first 30 s.
TEST_F (LearnHandOff, AnalysesAFullThirtySecondRecording)
{
    constexpr double fs = 48000.0;
    prepare (fs, 1);

    set ("learn", 1.0f);
    feed (drumHits (fs, 31.0, 0.25, 0.5, snareTone()));
    ASSERT_TRUE (processor->learn.pending.load());

    runUntilFinished();
    EXPECT_FALSE (processor->learn.pending.load());
    EXPECT_EQ (value ("learn"), 0.0f);
    EXPECT_EQ (hitCount(), 60.0f);
    EXPECT_NEAR (value ("note"), 180.0f, 1.8f);
}

TEST_F (LearnHandOff, WithoutARecordingOnlyTheLatencyFollows)
{
    prepare (48000.0, 1);
    ASSERT_EQ (processor->getLatencySamples(), 0); // gate off

    set ("learn", 1.0f);
    set ("gatebyp", 0.0f);
    processSilence (kBlock, 1);

    HostEvents events (*processor);
    ASSERT_TRUE (vortane::test::runMessageLoopUntil ([this]
                                                     { return processor->getLatencySamples() == 1536; })); // 32 ms at 48 kHz
    EXPECT_TRUE (events.events.empty());
    EXPECT_EQ (value ("learn"), 1.0f);
    EXPECT_EQ (hitCount(), -1.0f);
}

// A host may prepare on its own thread, at another rate, while the message thread finishes a
// learn: the preparation waits for the analysis or, coming first, drops the recording before it
// is read. Never is the old recording read at the new rate (a 180 Hz snare read as 360 Hz) or
// from a freed buffer.
TEST_F (LearnHandOff, PreparingDuringTheAnalysisIsSafe)
{
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        processor = std::make_unique<VortaneProcessor>();
        prepare (48000.0, 1);
        record (drumHits (48000.0, 30.0, 0.25, 0.5, snareTone()));
        ASSERT_TRUE (processor->learn.pending.load());

        std::atomic<bool> go { false };
        std::thread finisher ([&]
                              {
                                  while (! go.load())
                                  {
                                  }
                                  processor->handleAsyncUpdate(); });
        go = true;
        processor->prepareToPlay (96000.0, kBlock); // a larger buffer: the old one is freed
        finisher.join();

        EXPECT_FALSE (processor->learn.pending.load());
        const float hits = hitCount();
        EXPECT_TRUE (hits == 60.0f || hits == -1.0f) << hits; // analysed, or dropped unread
        if (hits == 60.0f)
        {
            EXPECT_NEAR (value ("note"), 180.0f, 1.8f);
        }
    }
}
