/*
 * Runs VortaneProcessor through the shared fixture one block at a time and checks what each block
 * does around the audio path. The checks cover latency, which the message thread reports after a
 * block has run, and untouched audio for unprepared, channel-less or default-setting blocks. They
 * also cover how the scope ring is filled, how surplus channels are cleared, and how a learn
 * recording is kept, dropped or ended. Tests that need a clean state build a new processor before
 * calling prepare.
 */
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"
#include "support/Signals.h"

using vortane::test::noise;
using vortane::test::ProcessorFixture;
using vortane::test::runMessageLoopUntil;

using BlockFrame = ProcessorFixture;

TEST_F (BlockFrame, LatencyIsTheLookAheadWhileTheCloseGateIsOn)
{
    struct Case
    {
        double sampleRate;
        int lookahead;
    };
    // Each look-ahead is 32 ms at its rate, so 44100 × 0.032 = 1411.2 gives 1411, and 48000 gives
    // 1536 exactly.
    const Case cases[] { { 44100.0, 1411 }, { 48000.0, 1536 }, { 96000.0, 3072 } };

    for (const auto& c : cases)
    {
        // Both states are set before prepare, so the latency checked is the one prepare itself
        // reports.
        set ("gatebyp", 1.0f);
        prepare (c.sampleRate);
        EXPECT_EQ (processor->getLatencySamples(), 0) << c.sampleRate;

        set ("gatebyp", 0.0f);
        prepare (c.sampleRate);
        EXPECT_EQ (processor->getLatencySamples(), c.lookahead) << c.sampleRate;
    }
}

TEST_F (BlockFrame, LatencyFollowsTheGateAndTheChainThroughTheMessageThread)
{
    prepare (48000.0);
    ASSERT_EQ (processor->getLatencySamples(), 0);

    set ("gatebyp", 0.0f);
    processSilence (512);
    EXPECT_EQ (processor->getLatencySamples(), 0) << "the audio thread never reports latency itself";
    // Processing a block only starts the report; the new latency appears once the message loop has
    // run.
    EXPECT_TRUE (runMessageLoopUntil ([this]
                                      { return processor->getLatencySamples() == 1536; }));

    set ("type", 4.0f); // Room: the ambience chain has no look-ahead
    processSilence (512);
    EXPECT_TRUE (runMessageLoopUntil ([this]
                                      { return processor->getLatencySamples() == 0; }));
}

TEST_F (BlockFrame, BlocksBeforePreparationOrWithoutChannelsAreLeftAlone)
{
    // No prepare has been called yet, so the block must come back unchanged.
    auto buffer = noise (2, 64, 1);
    const juce::AudioBuffer<float> original (buffer);
    process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));

    prepare (48000.0);
    juce::AudioBuffer<float> empty (0, 512);
    process (empty);
    juce::AudioBuffer<float> zeroLength (2, 0);
    process (zeroLength);
    // Neither the channel-less block nor the zero-length block advanced the scope ring.
    EXPECT_EQ (processor->scope.writePos.load(), 0);
}

TEST_F (BlockFrame, DefaultsPassAudioThroughBitExactlyWithoutLatency)
{
    for (const int channels : { 1, 2 })
    {
        // A fresh processor per channel count keeps the previous layout and state from carrying
        // over.
        processor = std::make_unique<VortaneProcessor>();
        prepare (48000.0, channels);
        ASSERT_EQ (processor->getLatencySamples(), 0);

        // The sizes include a single sample and a block far above the usual host size.
        for (const int blockSize : { 1, 7, 512, 8192 })
        {
            auto buffer = noise (channels, blockSize, (unsigned) blockSize);
            const juce::AudioBuffer<float> original (buffer);
            process (buffer);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i)) << channels << " channels, block " << blockSize;
        }
    }
}

TEST_F (BlockFrame, RingZeroHoldsTheMonoOutputAndSurplusChannelsAreCleared)
{
    prepare (48000.0);
    processSilence (8000);
    // After 8000 samples the write position sits just below the 8192-long ring's end.
    ASSERT_EQ (processor->scope.writePos.load(), 8000);

    auto buffer = noise (3, 300, 7);
    process (buffer);
    // The next 300 samples wrap it: 8300 & 8191 = 108.
    EXPECT_EQ (processor->scope.writePos.load(), (8000 + 300) & 8191);

    for (int i = 0; i < 300; ++i)
    {
        // Ring zero holds the mean of the first two channels; the third input channel plays no
        // part in it and is zeroed in the output.
        const float mono = (buffer.getSample (0, i) + buffer.getSample (1, i)) / 2.0f;
        ASSERT_EQ (processor->scope.ring[0][(size_t) ((8000 + i) & 8191)], mono) << i;
        ASSERT_EQ (buffer.getSample (2, i), 0.0f) << i;
    }
}

namespace
{
constexpr double kLearnRate = 44100.0;
// Exactly two seconds at the learn rate: 2 × 44100.
constexpr int kTwoSeconds = 88200;
} // namespace

TEST_F (BlockFrame, RecordingsOfTwoSecondsOrLessAreDropped)
{
    struct Case
    {
        int recorded;
        bool analysed;
    };
    // Exactly two seconds is dropped; one sample more is analysed.
    for (const auto& c : { Case { kTwoSeconds, false }, Case { kTwoSeconds + 1, true } })
    {
        processor = std::make_unique<VortaneProcessor>();
        prepare (kLearnRate);
        set ("learn", 1.0f);
        processSilence (c.recorded, 2, 1000);
        // While listening, the published length in seconds follows the recorded sample count.
        EXPECT_NEAR (processor->published.learnSeconds.load(), c.recorded / kLearnRate, 1e-6);

        set ("learn", 0.0f);
        processSilence (1);
        // Turning learn off ends the recording on the next block, which hands it to analysis only
        // when it is long enough.
        EXPECT_EQ (processor->learn.pending.load(), c.analysed) << c.recorded;
        EXPECT_EQ (processor->published.learnSeconds.load(), 0.0f);

        EXPECT_TRUE (runMessageLoopUntil ([this]
                                          { return ! processor->learn.pending.load(); }));
        EXPECT_EQ (value ("learn"), 0.0f);
        // A dropped recording leaves the count at its initial -1; analysed silence sets it to 0
        // hits.
        EXPECT_EQ (processor->published.hitCount.load(), c.analysed ? 0.0f : -1.0f) << "silence analysed: no hits";
    }
}

TEST_F (BlockFrame, AThirtySecondRecordingEndsByItselfInTheMiddleOfABlock)
{
    prepare (kLearnRate);
    // 30 × 44100 = 1,323,000 samples.
    const int capacity = (int) (30 * kLearnRate);
    set ("learn", 1.0f);

    processSilence (capacity - 100, 2, 1000);
    ASSERT_FALSE (processor->learn.pending.load());
    ASSERT_EQ (processor->learn.size(), capacity - 100);

    // This block overruns the capacity by 900 samples, so the recording ends 100 samples into it.
    processSilence (1000, 2, 1000);
    EXPECT_TRUE (processor->learn.pending.load());
    EXPECT_EQ (processor->learn.size(), capacity);
    EXPECT_EQ (processor->published.learnSeconds.load(), 0.0f);

    // Still "Listening", but nothing new starts while the analysis is pending.
    processSilence (5000, 2, 1000);
    // Learn is still on, yet the pending analysis keeps the full recording from growing or
    // restarting.
    EXPECT_EQ (processor->learn.size(), capacity);

    EXPECT_TRUE (runMessageLoopUntil ([this]
                                      { return ! processor->learn.pending.load(); }));
    EXPECT_EQ (value ("learn"), 0.0f);
}

TEST_F (BlockFrame, LearnRecordsTheMeanOnTheCloseChainAndTheLargerMagnitudeOnTheAmbienceChain)
{
    struct Case
    {
        float type;
        float expected;
    };
    // Type 1 runs the close chain and type 4 the ambience chain.
    for (const auto& c : { Case { 1.0f, 0.0f }, Case { 4.0f, 0.5f } })
    {
        processor = std::make_unique<VortaneProcessor>();
        prepare (kLearnRate);
        set ("type", c.type);
        set ("learn", 1.0f);

        // Equal and opposite channels make the mean 0, while either magnitude is 0.5, which tells
        // the two reductions apart.
        juce::AudioBuffer<float> opposite (2, 256);
        for (int i = 0; i < 256; ++i)
        {
            opposite.setSample (0, i, 0.5f);
            opposite.setSample (1, i, -0.5f);
        }
        process (opposite);

        ASSERT_EQ (processor->learn.size(), 256);
        EXPECT_EQ (processor->learn.values()[100], c.expected) << "type " << c.type;
    }
}
