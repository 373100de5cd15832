// Feeds mutated state blobs to setStateInformation with a fixed seed: bit flips, truncations,
// length fields that disagree with the data, random bytes, spliced XML fragments and entries
// with odd values. After each blob the instance must still process audio and hold a legal
// value in every parameter.
#include "engine/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace vortane::test;

namespace
{
// Number of blobs per run; with a round trip every 100th blob, this gives 40 round trips.
constexpr int kBlobs = 4000;
// Used both for prepareToPlay and for the buffer, so each processBlock call gets exactly the block
// size the instance was prepared for.
constexpr int kBlockSize = 64;

// Texts that editXml puts into value attributes and root flags: NaN and infinity spellings,
// numbers beyond float range or below its normal range, non-numbers, partly numeric text and hex
// or signed forms.
const char* const kOddValues[] {
    "nan",
    "-nan",
    "inf",
    "-inf",
    "1e999",
    "-1e999",
    "1e-400",
    "",
    " ",
    "abc",
    "12abc",
    "0x10",
    "+5",
    "-0",
    "3.4e38",
    "-3.5e38",
    "4294967296",
    "1e-45",
    "&#0;",
    "0.5",
    "-100000",
    "2.5",
};

// Byte fragments spliced into blobs. The embedded zero byte needs an explicit length of 1, since a
// plain literal would give an empty view.
const std::string_view kFragments[] {
    "<",
    ">",
    "/>",
    "</",
    "&",
    "&amp;",
    "&#0;",
    "&#x110000;",
    "&#99999999999;",
    "<!--",
    "-->",
    "<![CDATA[",
    "]]>",
    "<?",
    "?>",
    "\"",
    "'",
    "=",
    "<PARAM id=\"gate\" value=\"nan\"/>",
    "<PARAM id=\"type\" value=\"9\"/>",
    "<!DOCTYPE a [<!ENTITY a \"&a;&a;\">]>",
    "\xff",
    "\xe4\xb8",
    std::string_view ("\0", 1),
    "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>",
    "</CDLVortane>",
};

std::string bytesOf (const juce::MemoryBlock& blob)
{
    return { static_cast<const char*> (blob.getData()), blob.getSize() };
}

// Writes the 32-bit length field at bytes 4..7, least significant byte first, so 0x01020304
// becomes bytes 04 03 02 01. Blobs shorter than 8 bytes are left unchanged.
void setLengthField (std::string& blob, juce::uint32 length)
{
    if (blob.size() >= 8)
        for (int i = 0; i < 4; ++i)
            blob[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);
}

juce::String oddValue (juce::Random& random)
{
    return kOddValues[random.nextInt ((int) std::size (kOddValues))];
}

// Edits a readable state: odd values, duplicated, removed and renamed entries, odd flags.
std::string editXml (const std::string& seed, juce::Random& random)
{
    // A blob that does not read as XML comes back unedited and goes on to the byte mutations.
    auto xml = juce::AudioProcessor::getXmlFromBinary (seed.data(), (int) seed.size());
    if (xml == nullptr)
        return seed;

    // nextInt on a range excludes its end, so each call makes 1 to 11 edits.
    for (int edits = random.nextInt ({ 1, 12 }); --edits >= 0;)
    {
        // jmax keeps the bound at 1 once every child is removed; getChildElement (0) then returns
        // null and the loop stops.
        auto* child = xml->getChildElement (random.nextInt (juce::jmax (1, xml->getNumChildElements())));
        if (child == nullptr)
            break;

        switch (random.nextInt (6))
        {
            case 0:
                child->setAttribute ("value", oddValue (random));
                break;
            case 1:
                // The copy keeps the original's id, so the state ends up with two entries for one
                // parameter.
                xml->addChildElement (new juce::XmlElement (*child));
                break;
            case 2:
                // Deletes the child, which is not touched again because the case breaks straight
                // away.
                xml->removeChildElement (child, true);
                break;
            case 3:
                // The id becomes one printable ASCII character, 32 to 126.
                child->setAttribute ("id", juce::String::charToString ((juce::juce_wchar) random.nextInt ({ 32, 127 })));
                break;
            case 4:
                xml->setAttribute (juce::StringArray { "gateCal", "eqOpen", "learned" }[random.nextInt (3)], oddValue (random));
                break;
            default:
                // Same tag name in another letter case.
                xml->setTagName (random.nextBool() ? "cdlvortane" : "CDLVORTANE");
                break;
        }
    }
    // Rewrapping writes a length field that matches the edited text, so only mutateBytes makes the
    // envelope disagree.
    return bytesOf (wrap (*xml));
}

void mutateBytes (std::string& blob, juce::Random& random)
{
    switch (random.nextInt (5))
    {
        case 0:
            // Flips 1 to 8 single bits; an empty blob gets no flips.
            for (int flips = random.nextInt ({ 1, 9 }); --flips >= 0 && ! blob.empty();)
                blob[(size_t) random.nextInt ((int) blob.size())] ^= (char) (1 << random.nextInt (8));
            break;
        case 1:
            // Truncates to anywhere from 0 bytes up to the full size.
            blob.resize ((size_t) random.nextInt ((int) blob.size() + 1));
            break;
        case 2:
        {
            // Candidates: a length past the data by 1 to 99999, the largest positive int, the sign
            // bit alone, all bits set, or a random word.
            const juce::uint32 lengths[] { (juce::uint32) blob.size() + (juce::uint32) random.nextInt ({ 1, 100000 }),
                                           0x7fffffffu,
                                           0x80000000u,
                                           0xffffffffu,
                                           (juce::uint32) random.nextInt() };
            setLengthField (blob, lengths[random.nextInt ((int) std::size (lengths))]);
            break;
        }
        case 3:
        {
            // Replaces the blob with either the four-character prefix or nothing, followed by 0 to
            // 599 random bytes.
            const std::string magic = random.nextBool() ? "VC2!" : "";
            blob = magic;
            for (int n = random.nextInt (600); --n >= 0;)
                blob += (char) random.nextInt (256);
            break;
        }
        default:
        {
            const auto fragment = kFragments[random.nextInt ((int) std::size (kFragments))];
            // Inserts at byte 8 or later so the header stays intact; a blob of 8 bytes or fewer
            // gets the fragment appended.
            const auto at = blob.size() > 8 ? (size_t) random.nextInt ({ 8, (int) blob.size() + 1 }) : blob.size();
            blob.insert (at, fragment);
            if (random.nextBool())
                setLengthField (blob, (juce::uint32) blob.size() - 9);
            break;
        }
    }
}

std::vector<std::string> seedBlobs()
{
    // A fixed seed, so the same three seeds are built on every run.
    juce::Random random (99);
    std::vector<std::string> seeds;

    VortaneProcessor fresh;
    seeds.push_back (bytesOf (save (fresh)));

    VortaneProcessor used;
    randomise (used, random);
    seeds.push_back (bytesOf (save (used)));

    // An older state: no flags and no makeup mode.
    auto old = savedXml (used);
    // Removing the three flags and the makeup entry produces the older form of the state.
    for (const auto* name : { "gateCal", "eqOpen", "learned" })
        old->removeAttribute (name);
    removeEntry (*old, "cmakeauto");
    seeds.push_back (bytesOf (wrap (*old)));
    return seeds;
}

void expectWorkingInstance (VortaneProcessor& p, juce::AudioBuffer<float>& buffer, juce::Random& random, int blob)
{
    for (auto* base : p.getParameters())
    {
        // A dynamic_cast to a reference throws if a parameter is not ranged.
        const auto& param = dynamic_cast<juce::RangedAudioParameter&> (*base);
        const float normalised = param.getValue();
        const float raw = value (p, param.paramID);
        const auto range = param.getNormalisableRange();
        // Both checks are written so that a NaN fails them, because every comparison with NaN is
        // false.
        ASSERT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << "blob " << blob << " " << param.paramID;
        ASSERT_TRUE (raw >= range.start && raw <= range.end) << "blob " << blob << " " << param.paramID << " " << raw;
    }

    // Fills the buffer with noise in -1..1 so the engine has signal to process.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "blob " << blob;
}
} // namespace

TEST (SavedStateFuzz, MutatedBlobsLeaveAWorkingInstance)
{
    const auto seeds = seedBlobs();
    juce::Random random (20240601);

    VortaneProcessor p;
    // One prepared instance serves every blob, so each load starts from whatever the previous blob
    // left behind.
    p.prepareToPlay (48000.0, kBlockSize);
    juce::AudioBuffer<float> buffer (2, kBlockSize);

    for (int blob = 0; blob < kBlobs; ++blob)
    {
        auto bytes = seeds[(size_t) random.nextInt ((int) seeds.size())];
        // Half of the blobs are edited as XML before the 0 to 2 byte mutations below.
        if (random.nextBool())
            bytes = editXml (bytes, random);
        for (int mutations = random.nextInt (3); --mutations >= 0;)
            mutateBytes (bytes, random);

        p.setStateInformation (bytes.data(), (int) bytes.size());
        expectWorkingInstance (p, buffer, random, blob);

        // Whatever was loaded saves to a state that loads back to the same values.
        if (blob % 100 == 0)
        {
            // A fresh instance, so the reload cannot inherit values from p.
            VortaneProcessor copy;
            load (copy, save (p));
            // The maps compare raw values exactly, by parameter ID.
            ASSERT_EQ (snapshot (copy), snapshot (p)) << "blob " << blob;
        }
    }
}
