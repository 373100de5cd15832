/*
 * Unit tests of cdl::SpectrumShare in one process, against a single viewer file. The fixture plays
 * the viewer and every other peer by writing slot words directly, and gives each instance a clock
 * that reads the fixture's `now`. The tests call timerCallback by hand to step an instance. They
 * cover slot claiming and numbering, cutting of track names, which peer names count, the 5 s
 * liveness window across the counter's wrap, reclaiming of silent slots, computing spectra only
 * while the viewer's heartbeat is fresh, and where a sine's peak lands.
 */
#include "cdl/share/SpectrumShare.h"
#include "support/ViewerFile.h"

#include <gtest/gtest.h>

#include <cmath>

using vortane::test::ViewerFile;

namespace
{
// The test plays the viewer and every other peer: it starts from an empty file and moves the
// instances' clock by hand.
class SpectrumShareTest : public vortane::test::ViewerTest
{
protected:
    std::unique_ptr<cdl::SpectrumShare> makeShare()
    {
        // The lambda reads `now` through this on every call, so changing `now` moves the clock of
        // every instance already made.
        return std::make_unique<cdl::SpectrumShare> (&scope, "Vortane", [this]
                                                     { return now; });
    }

    // A slot held by some other instance, with its heartbeat ageMs before now.
    void addPeer (int slot, const std::string& name, int ageMs, uint32_t owner = 77)
    {
        viewer.setSlotWord (slot, ViewerFile::kOwner, owner);
        // The subtraction wraps in uint32_t, so a negative age puts the heartbeat in the future;
        // an age of -3 gives now + 3.
        viewer.setSlotWord (slot, ViewerFile::kHeartbeat, now - (uint32_t) ageMs);
        viewer.setName (slot, name);
    }

    // 7296 ms short of 2^32, so heartbeats set ahead of now cross the wrap and liveness must use
    // wrapped differences. For example, now plus 1000000000 wraps to 999992704.
    uint32_t now = 4294960000u; // near the wrap of the counter
    cdl::Scope scope;
};
} // namespace

TEST_F (SpectrumShareTest, InstancesClaimDistinctSlotsAndNumberThemselves)
{
    const auto first = makeShare();
    auto second = makeShare();

    // In an empty file, instances take the lowest free slot in the order they are made.
    ASSERT_EQ (first->slotIndex(), 0);
    ASSERT_EQ (second->slotIndex(), 1);
    EXPECT_NE (viewer.slotWord (0, ViewerFile::kOwner), 0u);
    EXPECT_NE (viewer.slotWord (1, ViewerFile::kOwner), 0u);
    EXPECT_NE (viewer.slotWord (0, ViewerFile::kOwner), viewer.slotWord (1, ViewerFile::kOwner));
    EXPECT_EQ (viewer.name (0), "Vortane 1");
    EXPECT_EQ (viewer.name (1), "Vortane 2");

    for (int slot : { 0, 1 })
    {
        EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kHeartbeat), now) << slot;
        EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kSpectrumTime), 0u) << slot;
        EXPECT_EQ (viewer.slotWord (slot, ViewerFile::kPublishedCount), 0u) << slot;
    }

    second->setTrackName ("Snare Top");
    // A track name replaces the numbered name with the track followed by two spaces and the
    // product in parentheses, and only in the instance's own slot.
    EXPECT_EQ (viewer.name (1), "Snare Top  (Vortane)");
    EXPECT_EQ (viewer.name (0), "Vortane 1");

    now += 1234;
    first->timerCallback();
    EXPECT_EQ (viewer.slotWord (0, ViewerFile::kHeartbeat), now);

    second.reset();
    // The slot counts as free again once its owner word is zero.
    EXPECT_EQ (viewer.slotWord (1, ViewerFile::kOwner), 0u) << "the destructor gives the slot back";
}

TEST_F (SpectrumShareTest, LongTrackNamesAreCutToWholeCharactersWithin95Bytes)
{
    struct Case
    {
        const char* name;
        std::string track;
        std::string expected;
    };
    // In the cases below, 94 x's plus é would need bytes 95 and 96, so é is dropped whole. 93 x's
    // plus é end exactly at byte 95, so é stays and "yz" is cut.
    const std::string e = "\xc3\xa9"; // two bytes in UTF-8
    const Case cases[] {
        { "ascii", std::string (200, 'a'), std::string (95, 'a') },
        { "character across byte 95", std::string (94, 'x') + e, std::string (94, 'x') },
        { "character ending at byte 95", std::string (93, 'x') + e + "yz", std::string (93, 'x') + e },
    };

    const auto share = makeShare();

    for (const auto& c : cases)
    {
        // Filling the whole 96-byte field with '#' first makes any byte left behind by a longer
        // earlier name show.
        viewer.setName (0, std::string (96, '#'));
        share->setTrackName (juce::String::fromUTF8 (c.track.c_str()));
        EXPECT_EQ (viewer.name (0), c.expected) << c.name;
        // Byte 96 of the field must be the terminator, even when the name fills the first 95
        // bytes.
        EXPECT_EQ (viewer.data()[ViewerFile::at (0, ViewerFile::kName) + 95], 0) << c.name;
    }
}

TEST_F (SpectrumShareTest, OnlyLiveSlotsWithTheProductInAValidNameAreCounted)
{
    struct Case
    {
        const char* name;
        std::string peerName;
        int ageMs;
        const char* expected;
    };
    // A peer counts only if it is alive, its name is valid UTF-8 ending inside the 96 bytes, and
    // the name contains "Vortane" with this exact case; a counted peer makes the new instance
    // "Vortane 2".
    const Case cases[] {
        { "live peer", "Kick  (Vortane)", 0, "Vortane 2" },
        { "other product", "Something Else 1", 0, "Vortane 1" },
        { "case differs", "VORTANE 1", 0, "Vortane 1" },
        { "dead peer", "Vortane 1", 5001, "Vortane 1" },
        { "invalid UTF-8", "\xff\xfe Vortane", 0, "Vortane 1" },
        { "unterminated name", std::string (96, 'x'), 0, "Vortane 1" },
    };

    for (const auto& c : cases)
    {
        viewer.clear();
        addPeer (0, c.peerName, c.ageMs);
        // Text right behind the 96 name bytes belongs to the spectrum, not to the name.
        std::memcpy (viewer.data() + ViewerFile::at (0, ViewerFile::kSpectrum), "Vortane", 8);

        const auto share = makeShare();
        // When the peer does not count as alive, the new instance reclaims slot 0, so the name is
        // read from whichever slot it took.
        EXPECT_EQ (viewer.name (share->slotIndex()), c.expected) << c.name;
    }
}

TEST_F (SpectrumShareTest, SlotIsAliveWithin5SecondsOfItsHeartbeatEitherWay)
{
    struct Case
    {
        const char* name;
        uint32_t owner;
        int ageMs;
        bool alive;
    };
    const Case cases[] {
        { "just now", 77, 0, true },
        { "5000 ms old", 77, 5000, true },
        { "5001 ms old", 77, 5001, false },
        { "written just after now was read", 77, -3, true },
        { "far in the future", 77, -1000000000, false },
        { "free", 0, 0, false },
    };

    for (const auto& c : cases)
    {
        viewer.clear();
        addPeer (0, "Peer", c.ageMs, c.owner);

        const auto share = makeShare();
        // A live peer pushes the new instance to slot 1; otherwise slot 0 is reclaimed and its
        // owner word is overwritten, as the next check shows.
        EXPECT_EQ (share->slotIndex(), c.alive ? 1 : 0) << c.name;
        EXPECT_EQ (viewer.slotWord (0, ViewerFile::kOwner) == c.owner, c.alive) << c.name;
    }
}

TEST_F (SpectrumShareTest, SilentSlotIsReclaimedAfter5SecondsAndItsOldOwnerMovesOn)
{
    const auto silent = makeShare();
    const uint32_t silentOwner = viewer.slotWord (0, ViewerFile::kOwner);

    // silent never calls timerCallback, so its heartbeat stays at the old now; at exactly 5000 ms
    // it is still alive.
    now += 5000;
    const auto second = makeShare();
    EXPECT_EQ (second->slotIndex(), 1) << "a slot 5000 ms silent is still alive";

    now += 1;
    const auto third = makeShare();
    ASSERT_EQ (third->slotIndex(), 0);
    EXPECT_NE (viewer.slotWord (0, ViewerFile::kOwner), silentOwner);
    // Only second's slot is alive when third claims, so third counts one live peer and takes the
    // same number, "Vortane 2", that second has.
    EXPECT_EQ (viewer.name (0), "Vortane 2");

    silent->setTrackName ("Late");
    // silent's owner word is no longer in slot 0, so it must not write its name over the new
    // holder's.
    EXPECT_EQ (viewer.name (0), "Vortane 2") << "a lost slot is never written";

    silent->timerCallback();
    // On its next tick, silent notices the loss and claims the next free slot, 2, where it writes
    // its name and a fresh heartbeat.
    EXPECT_EQ (silent->slotIndex(), 2);
    EXPECT_EQ (viewer.name (2), "Late  (Vortane)");
    EXPECT_EQ (viewer.slotWord (2, ViewerFile::kHeartbeat), now);
}

TEST_F (SpectrumShareTest, DestructorLeavesASlotThatWasTakenOver)
{
    auto lost = makeShare();
    now += 5001;
    const auto taker = makeShare();
    const uint32_t takerOwner = viewer.slotWord (0, ViewerFile::kOwner);

    // The destructor clears the owner word only while it still holds this instance's own value.
    lost.reset();
    EXPECT_EQ (viewer.slotWord (0, ViewerFile::kOwner), takerOwner);
}

TEST_F (SpectrumShareTest, WithoutAParameterTreeNoBandsArePublished)
{
    const auto share = makeShare();
    // A stale count of 8 is planted so that the check below shows the tick wrote zero.
    viewer.setSlotWord (0, ViewerFile::kPublishedCount, 8);
    share->timerCallback();
    EXPECT_EQ (viewer.slotWord (0, ViewerFile::kPublishedCount), 0u);
}

TEST_F (SpectrumShareTest, SpectrumOnlyWhileTheViewerHeartbeatIsFresh)
{
    struct Case
    {
        const char* name;
        int viewerAgeMs;
        bool computed;
    };
    const Case cases[] {
        { "2000 ms old", 2000, true },
        { "2001 ms old", 2001, false },
        { "written just after now was read", -5, true },
        { "far in the future", -1000000000, false },
    };

    for (const auto& c : cases)
    {
        viewer.clear();
        const auto share = makeShare();
        now += 50;
        // The viewer's heartbeat is set relative to the advanced now. Spectra are computed when it
        // is at most 2000 ms old, or a little in the future, using the same wrapped difference as
        // slots.
        viewer.setViewerHeartbeat (now - (uint32_t) c.viewerAgeMs);
        share->timerCallback();

        EXPECT_EQ (viewer.slotWord (0, ViewerFile::kSpectrumTime), c.computed ? now : 0u) << c.name;
    }
}

TEST_F (SpectrumShareTest, SinePeaksAtItsFrequency)
{
    struct Case
    {
        double sampleRate;
        double cyclesPerWindow; // whole cycles: every bin but the three of a Hann window is empty
        float amplitude;
    };
    const Case cases[] { { 48000.0, 16.0, 0.5f }, { 48000.0, 171.0, 0.25f }, { 96000.0, 427.0, 1.0f }, { 44100.0, 2229.0, 0.1f } };

    for (const auto& c : cases)
    {
        viewer.clear();
        // For example, 16 cycles at 48000 Hz give 16 × 48000 / 8192 = 93.75 Hz, exactly bin 16.
        const double frequency = c.cyclesPerWindow * c.sampleRate / 8192.0;
        for (int i = 0; i < 8192; ++i)
            scope.ring[0][(size_t) i] = c.amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * c.cyclesPerWindow * i / 8192.0);
        // With whole cycles, a ring read from any start position is the same sine with another
        // phase, so the magnitudes do not depend on writePos.
        scope.writePos = 1234;

        const auto share = makeShare();
        share->setSampleRate (c.sampleRate);
        viewer.setViewerHeartbeat (now);
        share->timerCallback();

        const int peak = viewer.spectrumPeak (0);

        // Points lie 30 Hz * (2000/3)^(k/159) apart; the peak is the point nearest the sine.
        const int nearest = (int) std::lround (159.0 * std::log (frequency / 30.0) / std::log (2000.0 / 3.0));
        EXPECT_EQ (peak, nearest) << frequency << " Hz at " << c.sampleRate;

        if (c.cyclesPerWindow == 16.0)
        {
            // Below about 150 Hz a point interpolates the power of its two bins. A bin-centred
            // sine has magnitude A N / 4 in its own bin and A N / 8 in each neighbour.
            const double pointHz = 30.0 * std::pow (2000.0 / 3.0, peak / 159.0);
            // t is the point's distance above bin 16 in bins. Point 28 lies at about 94.28 Hz;
            // divided by the bin width of 5.859 Hz that is 16.09 bins, so t ≈ 0.09.
            const double t = pointHz / (c.sampleRate / 8192.0) - 16.0;
            ASSERT_GE (t, 0.0);
            // Linear power interpolation between (A N/4)² and (A N/8)² gives 1 − 0.75t relative to
            // the bin; the level is in dB against A = 1, with a tilt of 3 dB per octave about 1
            // kHz. For A = 0.5 and t = 0.09 this is about −6.02 − 0.30 − 10.22 = −16.5 dB.
            const double expected = 20.0 * std::log10 (c.amplitude) + 10.0 * std::log10 (1.0 - 0.75 * t) + 3.0 * std::log2 (pointHz / 1000.0);
            // Spectrum points are stored as 4-byte numbers, one per point, starting at the slot's
            // spectrum field.
            EXPECT_NEAR (viewer.number (ViewerFile::at (0, ViewerFile::kSpectrum) + 4 * (size_t) peak), expected, 0.01);
        }
    }
}
