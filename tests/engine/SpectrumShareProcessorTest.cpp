/*
 * Tests the processor's band exchange with a companion viewer through a shared spectra file. The
 * fixture's viewer writes incoming band rows and announces them by raising a version word. Each
 * direct tick() applies changed, finite values to the eight fq parameters and publishes the
 * current rows with a band version. Other tests cover the slot's track name, the sample rate
 * reaching the spectrum, slot release on destruction and random file contents. makeProcessor()
 * must run before any slot-based helper, since it sets slot.
 */
#include "engine/VortaneProcessor.h"
#include "support/ViewerFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

using vortane::test::ViewerFile;

namespace
{
// A processor in an empty shared spectra file, with the test as the companion viewer. Ticks
// are called directly; the instance runs on the framework's millisecond counter.
class SpectrumShareProcessorTest : public vortane::test::ViewerTest
{
protected:
    void makeProcessor()
    {
        processor = std::make_unique<VortaneProcessor>();
        slot = processor->spectrumShare.slotIndex();
        // Slot 0 is expected because the file starts empty; a failed assertion ends only this
        // helper, not the calling test.
        ASSERT_EQ (slot, 0);
    }

    // Calls the timer callback directly, so each test decides exactly when an exchange happens.
    void tick() { processor->spectrumShare.timerCallback(); }

    // Converts the normalised value to its real range; the ID must exist, since null is not
    // checked.
    float value (const juce::String& id) const
    {
        auto* parameter = processor->apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void setValue (const juce::String& id, float v)
    {
        auto* parameter = processor->apvts.getParameter (id);
        // Goes through the host-notifying path like a knob turn, which the tick later publishes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }

    // The viewer writes a whole band row and announces it with a new version.
    void sendBand (int band, std::array<float, 6> row)
    {
        // Column v follows kSuffixes: on, f, g, q, byp, t. The row stays unread until announce().
        for (int v = 0; v < 6; ++v)
            viewer.setBand (slot, ViewerFile::kIncoming, band, v, row[(size_t) v]);
    }

    void announce() { viewer.setSlotWord (slot, ViewerFile::kIncomingVersion, viewer.slotWord (slot, ViewerFile::kIncomingVersion) + 1); }

    std::unique_ptr<VortaneProcessor> processor;
    int slot = -1;
};

const char* const kSuffixes[] { "on", "f", "g", "q", "byp", "t" };

// Band is 0-based: bandId (2, 2) gives "fq3g".
juce::String bandId (int band, int value)
{
    return "fq" + juce::String (band + 1) + kSuffixes[value];
}

struct CountingListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};
} // namespace

TEST_F (SpectrumShareProcessorTest, IncomingBandsMoveTheParametersAndComeBackPublished)
{
    makeProcessor();
    sendBand (0, { 1, 2500, -4.5f, 2, 0, 2 });
    sendBand (7, { 1, 150, 3, 0.7f, 1, 5 });
    // NaN and infinities for f, g and q must leave those three at their defaults, while on and t
    // still apply.
    sendBand (1, { 1, std::nanf (""), INFINITY, -INFINITY, 0, 3 });
    announce();
    tick();

    // The middle row is band 1: its f, g and q keep the defaults 1000, 0 and 1.
    const std::array<float, 6> expectedBands[] { { 1, 2500, -4.5f, 2, 0, 2 }, { 1, 1000, 0, 1, 0, 3 }, { 1, 150, 3, 0.7f, 1, 5 } };
    const int bands[] { 0, 1, 7 };

    for (int i = 0; i < 3; ++i)
        for (int v = 0; v < 6; ++v)
            EXPECT_NEAR (value (bandId (bands[i], v)), expectedBands[i][(size_t) v], 1e-3) << bandId (bands[i], v) << " (non-finite values leave a parameter as it is)";

    EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kPublishedCount), 8u);
    EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kBandVersion), 1u);

    // Only the first 8 of the 16 published rows carry bands; the rest stay zero.
    for (int b = 0; b < 16; ++b)
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ (viewer.band (slot, ViewerFile::kPublished, b, v), b < 8 ? value (bandId (b, v)) : 0.0f) << "band " << b << " value " << v;

    tick();
    EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kBandVersion), 1u) << "nothing changed, nothing published";
}

TEST_F (SpectrumShareProcessorTest, BandsAreTakenOnlyOncePerNewVersion)
{
    // Settings a previous owner of the slot left behind are not taken over.
    viewer.setSlotWord (0, ViewerFile::kIncomingVersion, 41);
    // Written before the processor claims slot 0, so this stale version 41 must not count as new.
    viewer.setBand (0, ViewerFile::kIncoming, 2, 2, 9.0f);
    makeProcessor();
    tick();
    EXPECT_EQ (value ("fq3g"), 0.0f);

    // Bands written without a new version wait for it.
    viewer.setBand (slot, ViewerFile::kIncoming, 2, 2, -6.0f);
    // No new version yet, so the -6 waits.
    tick();
    EXPECT_EQ (value ("fq3g"), 0.0f);
    announce();
    tick();
    EXPECT_NEAR (value ("fq3g"), -6.0f, 1e-4);

    // The same version again, after the user turned the knob: the knob stays.
    setValue ("fq3g", 4.0f);
    // The version is unchanged since the last tick, so the -6 still sitting in incoming is not
    // applied again.
    tick();
    EXPECT_NEAR (value ("fq3g"), 4.0f, 1e-4);
}

TEST_F (SpectrumShareProcessorTest, IncomingBandsEqualToTheCurrentOnesNotifyNobody)
{
    makeProcessor();
    tick();

    for (int b = 0; b < 8; ++b)
        for (int v = 0; v < 6; ++v)
            viewer.setBand (slot, ViewerFile::kIncoming, b, v, viewer.band (slot, ViewerFile::kPublished, b, v));

    CountingListener listener;
    processor->addListener (&listener);
    announce();
    tick();
    processor->removeListener (&listener);

    // Zero changes means equal values are not set again.
    EXPECT_EQ (listener.changes, 0);
}

TEST_F (SpectrumShareProcessorTest, KnobChangeIsPublishedOnceOnTheNextTick)
{
    makeProcessor();
    tick();
    const auto version = viewer.slotWord (slot, ViewerFile::kBandVersion);

    setValue ("fq3g", 7.5f);
    // Setting a parameter alone publishes nothing; publishing waits for the tick.
    EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kBandVersion), version);
    tick();
    EXPECT_NEAR (viewer.band (slot, ViewerFile::kPublished, 2, 2), 7.5f, 1e-4);
    EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kBandVersion), version + 1);
    tick();
    EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kBandVersion), version + 1);
}

TEST_F (SpectrumShareProcessorTest, TrackNameFromTheHostNamesTheSlot)
{
    makeProcessor();
    EXPECT_EQ (viewer.name (slot), "Vortane 1");

    juce::AudioProcessor::TrackProperties properties;
    properties.name = "Kick In";
    processor->updateTrackProperties (properties);
    // The host's name, two spaces, then "(Vortane)".
    EXPECT_EQ (viewer.name (slot), "Kick In  (Vortane)");

    processor->updateTrackProperties ({});
    EXPECT_EQ (viewer.name (slot), "Kick In  (Vortane)") << "no name: the last one stays";
}

TEST_F (SpectrumShareProcessorTest, TrackNameMayArriveOnAnotherThreadWhileTheTimerRuns)
{
    makeProcessor();
    std::atomic<bool> done { false };

    std::thread host ([&]
                      {
        juce::AudioProcessor::TrackProperties properties;
        for (int i = 0; i < 2000; ++i)
        {
            properties.name = (i % 2 == 0 ? "Overheads " : "Room ") + juce::String (i);
            processor->updateTrackProperties (properties);
        }
        done = true; });

    // Ticks and claims race the host thread's renames; its last name is i = 1999, which is odd, so
    // "Room 1999".
    while (! done)
    {
        tick();
        processor->spectrumShare.claim();
    }
    host.join();

    EXPECT_EQ (viewer.name (slot), "Room 1999  (Vortane)");
}

TEST_F (SpectrumShareProcessorTest, PreparedSampleRateReachesTheSpectrum)
{
    makeProcessor();
    processor->prepareToPlay (96000.0, 512);

    // 427 whole cycles in the ring: 5003.9 Hz at 96 kHz (it would read as 2502 Hz at 48 kHz).
    for (int i = 0; i < 8192; ++i)
        processor->scope.ring[0][(size_t) i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 427.0 * i / 8192.0);

    // The viewer is marked alive before the tick, and the test then requires a spectrum time.
    viewer.setViewerHeartbeat (juce::Time::getMillisecondCounter());
    tick();
    ASSERT_NE (viewer.slotWord (slot, ViewerFile::kSpectrumTime), 0u);

    // Maps the peak index log-spaced from 30 Hz at 0 to 30 × 2000/3 = 20000 Hz at 159, within 2.5
    // %.
    const double peakHz = 30.0 * std::pow (2000.0 / 3.0, viewer.spectrumPeak (slot) / 159.0);
    EXPECT_NEAR (peakHz / 5003.9, 1.0, 0.025);
}

TEST_F (SpectrumShareProcessorTest, DestroyingTheProcessorFreesItsSlot)
{
    makeProcessor();
    EXPECT_NE (viewer.slotWord (slot, ViewerFile::kOwner), 0u);
    processor.reset();
    // Reads slot 0 directly, since the processor that knew its slot is gone.
    EXPECT_EQ (viewer.slotWord (0, ViewerFile::kOwner), 0u);
}

TEST_F (SpectrumShareProcessorTest, RandomFileContentsNeverBreakTheParameters)
{
    makeProcessor();
    std::mt19937 random (20240611u);
    const auto chance = [&]
    { return random() % 2 == 0; };
    // NaN, infinities, values near the float maximum, a denormal, negative zero and ordinary
    // values.
    const float specials[] { std::nanf (""), INFINITY, -INFINITY, 3.0e38f, -3.0e38f, 1.0e-42f, -0.0f, 0.5f, 100.0f, -20.0f };

    for (int round = 0; round < 1000; ++round)
    {
        // Read before scrambling; max keeps the index at 0 if the slot was lost in an earlier
        // round.
        const auto ownOwner = viewer.slotWord (std::max (0, processor->spectrumShare.slotIndex()), ViewerFile::kOwner);

        for (size_t offset = 0; offset + 4 <= ViewerFile::kBytes; offset += 4)
            viewer.setWord (offset, (uint32_t) random());

        const uint32_t now = juce::Time::getMillisecondCounter();
        const int own = processor->spectrumShare.slotIndex();

        if (own >= 0 && chance())
        {
            // Keep the slot, so that the garbage arrives as incoming bands.
            viewer.setSlotWord (own, ViewerFile::kOwner, ownOwner);
            for (int b = 0; b < 16; ++b)
                for (int v = 0; v < 6; ++v)
                    if (chance())
                        viewer.setBand (own, ViewerFile::kIncoming, b, v, specials[random() % std::size (specials)]);
        }

        if (chance())
            viewer.setViewerHeartbeat (now);

        if (chance())
            for (int s = 0; s < 48; ++s)
                if (chance())
                    viewer.setSlotWord (s, ViewerFile::kHeartbeat, now);

        if (round % 50 == 0)
            processor->spectrumShare.setTrackName ("Track " + juce::String (round));

        tick();

        for (auto* parameter : processor->getParameters())
        {
            const float normalised = parameter->getValue();
            // Every normalised value must stay finite and within 0 to 1, whatever the file held.
            ASSERT_TRUE (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f) << "round " << round << ": " << parameter->getName (30);
        }

        for (int b = 0; b < 8; ++b)
            for (int v = 0; v < 6; ++v)
                ASSERT_TRUE (std::isfinite (processor->apvts.getRawParameterValue (bandId (b, v))->load())) << "round " << round;
    }
}
