// The instance side of the shared spectra file: claiming, naming, heartbeats, the band
// exchange and the spectrum. Message thread, except setTrackName (see the header).
#include "cdl/share/SpectrumShare.h"

#include "cdl/dsp/FreeEq.h"

#include <cmath>
#include <cstring>

namespace cdl
{
namespace
{
    // nextInt (n) yields 0 .. n - 1, so drawOwnerId returns 1 .. kLargestOwner and never 0, the
    // owner value that claim treats as free.
    constexpr uint32_t kLargestOwner = 2147483631u;

    uint32_t drawOwnerId()
    {
        thread_local juce::Random random; // seeded randomly once per thread
        return (uint32_t) random.nextInt ((int) kLargestOwner) + 1u;
    }

    using Rows = float[spectra::kRows][spectra::kRowValues];
} // namespace

// With no clock given, the JUCE millisecond counter stamps heartbeats and spectra.
SpectrumShare::SpectrumShare (const Scope* scopeToRead, juce::String base, Clock millisecondClock) :
    scope (scopeToRead),
    baseName (std::move (base)),
    clock (millisecondClock ? std::move (millisecondClock) : Clock (&juce::Time::getMillisecondCounter)),
    ownerId (drawOwnerId())
{
    // Claims a slot at once so the name appears before the first tick; the timer claims again if
    // none was free.
    claim();
    startTimer (kTickMs);
}

SpectrumShare::~SpectrumShare()
{
    stopTimer();

    // The compare-exchange frees the slot only while it still bears this ownerId, so a slot
    // another process has since taken is left alone.
    if (auto* table = spectraTable(); table != nullptr && slot >= 0)
        spectra::Slot (table, slot).replace (spectra::field::owner, ownerId, 0);
}

double SpectrumShare::pointFrequency (int k) noexcept
{
    // Log-spaced from 30 Hz at k = 0 to 20 kHz at k = kPoints - 1; halfway, at k = 79.5, this
    // gives sqrt (30 × 20000) ≈ 775 Hz.
    return 30.0 * std::pow (20000.0 / 30.0, k / (double) (spectra::kPoints - 1));
}

void SpectrumShare::attach (juce::AudioProcessorValueTreeState* treeToShare, int bands)
{
    tree = treeToShare;
    bandCount = treeToShare != nullptr ? juce::jlimit (0, spectra::kRows, bands) : 0;
    bandParameters = {};

    for (int b = 0; b < bandCount; ++b)
        for (int v = 0; v < spectra::kRowValues; ++v)
            bandParameters[(size_t) b][(size_t) v] = tree->getParameter (FreeEq::pid (b, spectra::kRowSuffixes[v]));
}

void SpectrumShare::setSampleRate (double rate) noexcept
{
    if (std::isfinite (rate) && rate > 0.0)
        sampleRate.exchange (rate);
}

void SpectrumShare::setTrackName (const juce::String& name)
{
    // The lock orders this against claim and the timer, which run on the message thread.
    const juce::ScopedLock guard (lock);
    trackName = name;
    writeName();
}

void SpectrumShare::claim()
{
    auto* table = spectraTable();

    if (table == nullptr)
        return;

    const juce::ScopedLock guard (lock);
    const auto now = clock();
    int count = 0;

    // Every live slot whose name contains baseName is counted, even after this one is claimed;
    // with two such slots, this instance becomes number 3. The first slot that is free or has a
    // stale heartbeat is the one taken.
    for (int i = 0; i < spectra::kSlots; ++i)
    {
        spectra::Slot candidate (table, i);
        const auto owner = candidate.read (spectra::field::owner);

        if (owner != 0 && spectra::isRecent (now, candidate.read (spectra::field::heartbeatMs), spectra::kAliveMs))
        {
            if (candidate.name().contains (baseName))
                ++count;
        }
        else if (slot < 0 && candidate.replace (spectra::field::owner, owner, ownerId))
        {
            // Only the owner word decides between two claimers of the same dead slot.
            slot = i;
            // The previous owner's spectrum time and band count are reset, so readers find no old
            // spectrum or bands in the new claim.
            candidate.write (spectra::field::heartbeatMs, now);
            candidate.write (spectra::field::spectrumTimeMs, 0);
            candidate.write (spectra::field::publishedBandCount, 0);
            // Starting from the slot's current version keeps rows written for a previous owner
            // from being applied.
            lastIncomingVersion = candidate.read (spectra::field::incomingVersion);
        }
    }

    instanceNumber = count + 1;
    writeName();
}

void SpectrumShare::writeName()
{
    auto* table = spectraTable();

    if (table == nullptr)
        return;

    const juce::ScopedLock guard (lock);

    if (! holdsSlot (table))
        return;

    // With track name "Vox" and baseName "B" this writes "Vox  (B)"; without a track name it
    // writes "B 2" for instance 2.
    spectra::Slot (table, slot).setName (trackName.isNotEmpty() ? trackName + "  (" + baseName + ")" : baseName + " " + juce::String (instanceNumber));
}

bool SpectrumShare::holdsSlot (uint8_t* table) const noexcept
{
    // The owner word, not slot alone, decides: another process may have claimed the slot after its
    // heartbeat went stale.
    return slot >= 0 && spectra::Slot (table, slot).read (spectra::field::owner) == ownerId;
}

void SpectrumShare::timerCallback()
{
    auto* table = spectraTable();

    if (table == nullptr)
        return;

    const auto now = clock();

    // A lost slot is given up and a new one sought; with none free, this tick does nothing more.
    if (! holdsSlot (table))
    {
        {
            const juce::ScopedLock guard (lock);
            slot = -1;
        }

        claim();

        if (slot < 0)
            return;
    }

    spectra::Slot own (table, slot);
    own.write (spectra::field::heartbeatMs, now);

    if (tree != nullptr)
    {
        takeIncoming (own);
        publishBands (own);
    }
    else if (own.read (spectra::field::publishedBandCount) != 0)
    {
        // Without a tree the slot shows no bands.
        own.write (spectra::field::publishedBandCount, 0);
    }

    // The transform runs only while the viewer's own heartbeat is within kViewerFreshMs of now.
    if (spectra::isRecent (now, spectra::loadWord (table + spectra::kViewerHeartbeatMs), kViewerFreshMs))
        publishSpectrum (own, now);
}

void SpectrumShare::takeIncoming (spectra::Slot& own)
{
    const auto version = own.read (spectra::field::incomingVersion);

    if (version == lastIncomingVersion)
        return;

    lastIncomingVersion = version;

    // One copy before anything is applied: the viewer may be writing the next values.
    Rows incoming;
    std::memcpy (incoming, own.bytes (spectra::field::incoming), sizeof (incoming));

    for (int b = 0; b < bandCount; ++b)
    {
        for (int v = 0; v < spectra::kRowValues; ++v)
        {
            auto* parameter = bandParameters[(size_t) b][(size_t) v];
            const float value = incoming[b][v];

            if (parameter == nullptr || ! std::isfinite (value))
                continue;

            const float normalised = parameter->convertTo0to1 (value);

            // Values within 1e-6 of the current normalised value are skipped, so values already
            // set cause no host notification.
            if (std::isfinite (normalised) && std::abs (normalised - parameter->getValue()) > 1.0e-6f)
                parameter->setValueNotifyingHost (normalised);
        }
    }
}

void SpectrumShare::publishBands (spectra::Slot& own)
{
    // Zero-initialised, so rows past bandCount and missing parameters are published as 0.
    Rows rows {};

    for (int b = 0; b < bandCount; ++b)
        for (int v = 0; v < spectra::kRowValues; ++v)
            if (auto* parameter = bandParameters[(size_t) b][(size_t) v])
                rows[b][v] = parameter->convertFrom0to1 (parameter->getValue());

    auto* published = own.bytes (spectra::field::published);

    // Unchanged rows and count leave bandVersion as it is, so readers see no update.
    if (own.read (spectra::field::publishedBandCount) == (uint32_t) bandCount && std::memcmp (rows, published, sizeof (rows)) == 0)
        return;

    // Readers rely on the rows being complete before the count and the version change.
    std::memcpy (published, rows, sizeof (rows));
    own.write (spectra::field::publishedBandCount, (uint32_t) bandCount);
    own.increment (spectra::field::bandVersion);
}

void SpectrumShare::publishSpectrum (spectra::Slot& own, uint32_t now) noexcept
{
    analyser.analyse (*scope, Scope::output, sampleRate.load());

    // Readers rely on the spectrum being complete before its time changes.
    std::memcpy (own.bytes (spectra::field::spectrum), analyser.allLevels(), sizeof (float) * spectra::kPoints);
    own.write (spectra::field::spectrumTimeMs, now);
}
} // namespace cdl
