// Fuzzes the shared spectra file, which other processes write at any time. An input is
//   byte 0      bit 0 set: the bytes are in the file before the instance starts, so that its
//               claim reads them; clear: they arrive after its claim, and bit 1 set lets them
//               overwrite the instance's owner word (otherwise its slot stays its own);
//   bytes 1..4  the millisecond counter, little-endian;
//   the rest    written over the file from its start; the file is all zeros before the
//               instance starts.
// The instance then runs one tick (heartbeat, incoming bands, publication, spectrum) and is
// destroyed. After every input each parameter is finite and inside its range, nothing outside
// the instance's own slot has changed, and the slot holds the instance's owner, heartbeat,
// name, published bands and a finite spectrum. Main thread.
#include "ParameterChecks.h"
#include "cdl/share/SpectrumShare.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace cdl::spectra;
using vortane::fuzz::require;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr size_t kInputHeader = 5;
constexpr uint8_t kClaimReadsInput = 1, kInputMayTakeOwner = 2;

using Rows = float[kRows][kRowValues];

uint32_t wordAt (const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy (&word, bytes, 4);
    return word;
}

bool sameBytes (const uint8_t* a, const uint8_t* b, int from, int to)
{
    return std::memcmp (a + from, b + from, (size_t) (to - from)) == 0;
}

void requireInstanceName (const uint8_t* name)
{
    require (name[kNameBytes - 1] == 0, "slot name not terminated");
    const auto length = (int) strnlen (reinterpret_cast<const char*> (name), kNameBytes);
    for (int i = length; i < kNameBytes; ++i)
        require (name[i] == 0, "slot name not zero-filled");

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (name), length);
    const auto number = text.fromFirstOccurrenceOf ("Vortane ", false, false);
    if (! (text.startsWith ("Vortane ") && number.containsOnly ("0123456789") && number.getIntValue() >= 1 && number.getIntValue() <= kSlots))
        vortane::fuzz::fail ("slot name is not the instance's:", text);
}

struct Rig
{
    Rig()
    {
        require (table != nullptr, "the shared spectra file could not be mapped");

        // Output in the scope, so that the spectrum has something to measure.
        processor.setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
        processor.prepareToPlay (kSampleRate, kBlockSize);
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        juce::Random random (19);
        for (int block = 0; block < 20; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            processor.processBlock (buffer, midi);
        }
    }

    void run (const uint8_t* data, size_t size)
    {
        if (size < kInputHeader)
            return;

        const uint8_t mode = data[0];
        const uint32_t now = wordAt (data + 1);
        const uint8_t* image = data + kInputHeader;
        const auto imageBytes = std::min (size - kInputHeader, (size_t) kFileBytes);

        for (const auto& entry : parameters.all())
            if (entry.first->getValue() != entry.first->getDefaultValue())
                entry.first->setValueNotifyingHost (entry.first->getDefaultValue());

        std::memset (table, 0, kFileBytes);
        if ((mode & kClaimReadsInput) != 0)
            std::memcpy (table, image, imageBytes);

        auto share = std::make_unique<cdl::SpectrumShare> (&processor.scope, "Vortane", [now]
                                                           { return now; });
        share->attach (&processor.apvts, cdl::FreeEq::kBands);

        const int claimed = share->slotIndex();
        const uint32_t ownerId = claimed >= 0 ? Slot (table, claimed).read (field::owner) : 0;

        if ((mode & kClaimReadsInput) == 0)
        {
            std::memcpy (table, image, imageBytes);
            if (claimed >= 0 && (mode & kInputMayTakeOwner) == 0)
                Slot (table, claimed).write (field::owner, ownerId);
        }

        before.assign (table, table + kFileBytes);
        share->timerCallback();

        parameters.requireLegal();

        const int slot = share->slotIndex();
        if (slot < 0)
        {
            require (sameBytes (table, before.data(), 0, kFileBytes), "the file changed without a slot held");
            return;
        }

        // The name is written when a slot is claimed; bytes arriving later may overwrite it.
        const bool claimedOverInput = (mode & kClaimReadsInput) != 0 || Slot (before.data(), slot).read (field::owner) != ownerId;
        requireOwnSlot (slot, ownerId, now, claimedOverInput);
        share.reset();
        require (Slot (table, slot).read (field::owner) == 0, "the slot was not given back");
    }

    void requireOwnSlot (int slot, uint32_t ownerId, uint32_t now, bool claimedOverInput)
    {
        const int start = kHeaderBytes + slot * kSlotBytes;
        require (sameBytes (table, before.data(), 0, start) && sameBytes (table, before.data(), start + kSlotBytes, kFileBytes),
                 "bytes outside the instance's slot changed");
        require (sameBytes (table, before.data(), start + field::incomingVersion, start + field::incomingVersion + 4)
                     && sameBytes (table, before.data(), start + field::incoming, start + kSlotBytes),
                 "the instance wrote the viewer's fields");

        Slot own (table, slot);
        const auto owner = own.read (field::owner);
        require (owner != 0 && (ownerId == 0 || owner == ownerId), "the slot's owner is not the instance");
        require (own.read (field::heartbeatMs) == now, "the heartbeat is not now");
        if (claimedOverInput)
            requireInstanceName (own.bytes (field::name));

        Rows expected {};
        for (int b = 0; b < cdl::FreeEq::kBands; ++b)
            for (int v = 0; v < kRowValues; ++v)
            {
                auto* parameter = processor.apvts.getParameter (cdl::FreeEq::pid (b, kRowSuffixes[v]));
                expected[b][v] = parameter->convertFrom0to1 (parameter->getValue());
            }
        require (own.read (field::publishedBandCount) == (uint32_t) cdl::FreeEq::kBands
                     && std::memcmp (own.bytes (field::published), expected, sizeof (expected)) == 0,
                 "the published bands are not the parameters");

        const auto versionBefore = wordAt (before.data() + start + field::bandVersion);
        const auto version = own.read (field::bandVersion);
        const bool publishedChanged = ! sameBytes (table, before.data(), start + field::publishedBandCount, start + field::publishedBandCount + 4)
                                      || ! sameBytes (table, before.data(), start + field::published, start + field::incoming);
        require (version == versionBefore + 1 || (version == versionBefore && ! publishedChanged), "the band version did not follow the publication");

        if (isRecent (now, wordAt (table + kViewerHeartbeatMs), cdl::SpectrumShare::kViewerFreshMs))
        {
            require (own.read (field::spectrumTimeMs) == now, "the spectrum time is not now");
            float spectrum[kPoints];
            std::memcpy (spectrum, own.bytes (field::spectrum), sizeof (spectrum));
            for (float level : spectrum)
                require (std::isfinite (level), "a spectrum level is not finite");
        }
        else
        {
            require (sameBytes (table, before.data(), start + field::spectrum, start + field::publishedBandCount),
                     "the spectrum was written without a viewer");
        }
    }

    VortaneProcessor processor;
    const vortane::fuzz::Parameters parameters { processor };
    uint8_t* const table = cdl::spectraTable();
    std::vector<uint8_t> before;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    return vortane::fuzz::initialiseRig<Rig>();
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return vortane::fuzz::runRig<Rig> (data, size);
}
