/*
 * Tests how the processor saves and loads its state: the blob's layout, round trips, the rules
 * that bring older states up to date, how unusable or unusual entries are read, and blobs that
 * must be refused. Most load tests take the XML a new instance saves, apply Edit functions to it,
 * and load the rewrapped result into a second instance that was first moved away from the expected
 * value. readout and moveAwayFrom treat the eqOpen and learned flags like parameters, as 0 or 1,
 * so one table of LoadCase entries covers both.
 */
#include "engine/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vortane::test;

namespace
{
// A parameter's raw value, or one of the two flags read as 0 or 1.
float readout (VortaneProcessor& p, const juce::String& id)
{
    // The two flags are not parameters, so they are read as 1 for true and 0 for false.
    if (id == "eqOpen")
        return p.eqOpen.load() ? 1.0f : 0.0f;
    if (id == "learned")
        return p.learned.load() ? 1.0f : 0.0f;
    return value (p, id);
}

// Puts the readout as far from the expected value as it goes, so that a load must move it.
void moveAwayFrom (VortaneProcessor& p, const juce::String& id, float expected)
{
    // The flag is set to the opposite of expected: an expected 1 leaves it false.
    if (id == "eqOpen")
        p.eqOpen = expected < 0.5f;
    else if (id == "learned")
        p.learned = expected < 0.5f;
    else
    {
        const auto range = parameter (p, id).getNormalisableRange();
        // Picks the range end farther from expected: for gate (0 to 40, as the clamping cases
        // show) and an expected 24, |24 − 0| = 24 beats |24 − 40| = 16, so gate starts at 0.
        set (p, id, std::abs (expected - range.start) > std::abs (expected - range.end) ? range.start : range.end);
    }
}

// One change to a new instance's saved state.
using Edit = std::function<void (juce::XmlElement&)>;

Edit noAttribute (const char* name)
{
    return [name] (juce::XmlElement& x)
    { x.removeAttribute (name); };
}

Edit attribute (const char* name, const char* text)
{
    return [name, text] (juce::XmlElement& x)
    { x.setAttribute (name, text); };
}

Edit entryValue (const char* id, const char* text)
{
    return [id, text] (juce::XmlElement& x)
    { setEntry (x, id, text); };
}

Edit noEntry (const char* id)
{
    return [id] (juce::XmlElement& x)
    { removeEntry (x, id); };
}

// Keeps the entry but removes its value attribute.
Edit noValue (const char* id)
{
    return [id] (juce::XmlElement& x)
    { entry (x, id)->removeAttribute ("value"); };
}

// A second entry for the same ID, after the first.
Edit secondEntry (const char* id, const char* text)
{
    return [id, text] (juce::XmlElement& x)
    {
        // Appended as the last child, so it comes after the original entry.
        auto* second = x.createNewChildElement ("PARAM");
        second->setAttribute ("id", id);
        second->setAttribute ("value", text);
    };
}

Edit rootTag (const char* tag)
{
    return [tag] (juce::XmlElement& x)
    { x.setTagName (tag); };
}

struct LoadCase
{
    // A case's name, the edits applied in order to a new instance's saved XML, and the parameter
    // or flag to read with its expected value.
    const char* name;
    std::vector<Edit> edits;
    const char* id;
    float expected;
};

void expectLoads (const std::vector<LoadCase>& cases)
{
    for (const auto& c : cases)
    {
        // A fresh source each case, so edits always start from default values.
        VortaneProcessor source;
        const auto xml = savedXml (source);
        for (const auto& edit : c.edits)
            edit (*xml);

        VortaneProcessor target;
        // Makes a load that ignored the entry fail the check rather than pass by chance.
        moveAwayFrom (target, c.id, c.expected);
        load (target, wrap (*xml));
        EXPECT_NEAR (readout (target, c.id), c.expected, 1.0e-4f) << c.name;
    }
}
} // namespace

TEST (SavedState, BlobIsTheFrameworkEnvelopeAroundOneLineOfXml)
{
    VortaneProcessor p;
    const auto blob = save (p);
    const auto* bytes = static_cast<const char*> (blob.getData());
    const auto size = blob.getSize();

    // At least the 8-byte header plus the terminating zero.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // Bytes 4 to 7 hold the text length, little-endian, excluding header and terminator: a
    // 1009-byte blob carries 1000 bytes of text.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const std::string text (bytes + 8, size - 9);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    // The XML declaration, one space, then the root tag open the text.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <CDLVortane ", 0), 0u);

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // The flags as a new instance saves them.
    EXPECT_EQ (xml->getStringAttribute ("gateCal"), "1");
    EXPECT_EQ (xml->getStringAttribute ("eqOpen"), "1");
    EXPECT_EQ (xml->getStringAttribute ("learned"), "0");

    // A state never loaded lists the parameters by their IDs' bytes.
    std::vector<std::string> ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
        ids.push_back (child->getStringAttribute ("id").toStdString());
    }
    EXPECT_EQ (ids.size(), 107u);
    // std::string compares bytes, so sorted here means sorted by the IDs' bytes.
    EXPECT_TRUE (std::is_sorted (ids.begin(), ids.end()));
}

TEST (SavedState, EveryParameterAndFlagSurvivesSaveAndLoadInANewInstance)
{
    juce::Random random (7);

    for (const bool flags : { false, true })
    {
        VortaneProcessor source;
        randomise (source, random);
        source.eqOpen = flags;
        source.learned = ! flags;
        const auto blob = save (source);

        VortaneProcessor target;
        load (target, blob);

        EXPECT_EQ (snapshot (target), snapshot (source)) << "flags " << flags;
        EXPECT_EQ (target.eqOpen.load(), flags);
        EXPECT_EQ (target.learned.load(), ! flags);
        // Byte-equal saves show a load keeps every value and the order of the entries.
        EXPECT_EQ (save (target), blob) << "the loaded state saves to the same bytes";
    }
}

TEST (SavedState, CompatibilityRulesBringOlderStatesUpToDate)
{
    // Without gateCal the gate rises by 8 and is clamped to 40: 30 gives 38, 35 gives 43 and stops
    // at 40, and a missing entry gives the default 24 plus 8, 32.
    expectLoads ({
        { "no gateCal: a gate of 30 dB rises by 8", { noAttribute ("gateCal"), entryValue ("gate", "30") }, "gate", 38.0f },
        { "no gateCal: a gate of 35 dB stops at 40", { noAttribute ("gateCal"), entryValue ("gate", "35") }, "gate", 40.0f },
        { "no gateCal and no gate entry: default plus 8", { noAttribute ("gateCal"), noEntry ("gate") }, "gate", 32.0f },
        { "gateCal present: the gate stays", { entryValue ("gate", "30") }, "gate", 30.0f },
        { "no cmakeauto entry: manual makeup", { noEntry ("cmakeauto") }, "cmakeauto", 0.0f },
        { "cmakeauto entry Auto", { entryValue ("cmakeauto", "1") }, "cmakeauto", 1.0f },
        { "cmakeauto entry Manual", { entryValue ("cmakeauto", "0") }, "cmakeauto", 0.0f },
        { "no eqOpen: the panel opens", { noAttribute ("eqOpen") }, "eqOpen", 1.0f },
        { "eqOpen 0 closes the panel", { attribute ("eqOpen", "0") }, "eqOpen", 0.0f },
        { "no learned, Hit Level at -18 dB: not learned", { noAttribute ("learned"), entryValue ("strong", "-18") }, "learned", 0.0f },
        { "no learned, Hit Level at -17.9 dB: learned", { noAttribute ("learned"), entryValue ("strong", "-17.9") }, "learned", 1.0f },
        { "learned 0 whatever the Hit Level", { attribute ("learned", "0"), entryValue ("strong", "-10") }, "learned", 0.0f },
        { "learned 1", { attribute ("learned", "1") }, "learned", 1.0f },
        { "saved while listening: the learn switch is off", { entryValue ("learn", "1") }, "learn", 0.0f },
        { "root tag in lower case", { rootTag ("cdlvortane"), entryValue ("note", "123.4") }, "note", 123.4f },
    });
}

TEST (SavedState, EntriesWithoutAFiniteNumberCountAsMissing)
{
    // A value that is not wholly a finite number falls back to the gate's default, 24; usable
    // values are trimmed of spaces, clamped to 0 to 40 and snapped to a step, so 30.04 reads as
    // 30.
    expectLoads ({
        { "nan", { entryValue ("gate", "nan") }, "gate", 24.0f },
        { "inf", { entryValue ("gate", "inf") }, "gate", 24.0f },
        { "-inf", { entryValue ("gate", "-inf") }, "gate", 24.0f },
        { "beyond float", { entryValue ("gate", "1e999") }, "gate", 24.0f },
        { "text", { entryValue ("gate", "abc") }, "gate", 24.0f },
        { "empty text", { entryValue ("gate", "") }, "gate", 24.0f },
        { "number followed by text", { entryValue ("gate", "12abc") }, "gate", 24.0f },
        { "no value attribute", { noValue ("gate") }, "gate", 24.0f },
        { "above the range: clamped", { entryValue ("gate", "500") }, "gate", 40.0f },
        { "below the range: clamped", { entryValue ("gate", "-5") }, "gate", 0.0f },
        { "spaces around a number", { entryValue ("gate", " 30 ") }, "gate", 30.0f },
        { "between steps: snapped", { entryValue ("gate", "30.04") }, "gate", 30.0f },
        { "cmakeauto nan: no usable entry, manual makeup", { entryValue ("cmakeauto", "nan") }, "cmakeauto", 0.0f },
        { "two entries: the last counts", { entryValue ("note", "100"), secondEntry ("note", "200") }, "note", 200.0f },
        { "two entries, the last unusable: the first counts", { entryValue ("note", "200"), secondEntry ("note", "nan") }, "note", 200.0f },
    });
}

TEST (SavedState, AUsedInstanceLoadsWhatANewOneLoads)
{
    juce::Random random (11);
    VortaneProcessor source;
    randomise (source, random);
    const auto xml = savedXml (source);

    std::vector<juce::String> removed;
    // Every third parameter by index loses its entry.
    for (auto* param : source.getParameters())
        if (param->getParameterIndex() % 3 == 0)
            removed.push_back (idOf (param));
    for (const auto& id : removed)
        removeEntry (*xml, id);

    VortaneProcessor fresh;
    VortaneProcessor used;
    // The same generator continues, so used gets values different from source.
    randomise (used, random);
    load (fresh, wrap (*xml));
    load (used, wrap (*xml));

    // Nothing a used instance held may survive where the state has no entry: it must end up
    // exactly like a new instance.
    EXPECT_EQ (snapshot (used), snapshot (fresh));
    for (const auto& id : removed)
    {
        // cmakeauto has its own rule: a missing entry means manual makeup, not the default.
        if (id == "cmakeauto")
            continue; // its own rule: manual makeup
        auto& param = parameter (used, id);
        EXPECT_EQ (value (used, id), param.convertFrom0to1 (param.getDefaultValue())) << id;
    }
}

TEST (SavedState, UnknownEntriesSurviveAndEachParameterIsSavedOnceWithItsValue)
{
    VortaneProcessor source;
    auto xml = savedXml (source);
    xml->setAttribute ("futureProperty", "kept");
    xml->createNewChildElement ("Extra")->setAttribute ("a", "1");
    setEntry (*xml, "futureParameter", "3");
    // Many more entries than a state has: the reader's guard must still accept them.
    for (int i = 0; i < 3000; ++i)
        setEntry (*xml, "unknown" + juce::String (i), "1");
    removeEntry (*xml, "note");
    // The removed entries must still be written on the next save, since every parameter is saved.
    removeEntry (*xml, "cthr");

    VortaneProcessor target;
    load (target, wrap (*xml));
    const auto saved = savedXml (target);

    EXPECT_EQ (saved->getStringAttribute ("futureProperty"), "kept");
    EXPECT_NE (saved->getChildByName ("Extra"), nullptr);
    ASSERT_NE (entry (*saved, "futureParameter"), nullptr);
    EXPECT_EQ (entry (*saved, "futureParameter")->getStringAttribute ("value"), "3");
    EXPECT_NE (entry (*saved, "unknown2999"), nullptr);

    std::map<juce::String, int> entries;
    for (auto* child : saved->getChildWithTagNameIterator ("PARAM"))
        if (target.apvts.getParameter (child->getStringAttribute ("id")) != nullptr)
        {
            ++entries[child->getStringAttribute ("id")];
            EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
        }
    // Every one of the 107 parameters appears, each exactly once.
    EXPECT_EQ (entries.size(), 107u);
    for (const auto& [id, count] : entries)
        EXPECT_EQ (count, 1) << id;
}

TEST (SavedState, AnAttributeRepeatedInOneElementLoadsAndSavesItsFirstCopy)
{
    // The parser keeps both copies; every reader sees the first, so the save must hold it too.
    const auto blob = wrapText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                "<CDLVortane gateCal=\"1\" learned=\"1\" learned=\"0\">"
                                "<PARAM id=\"hiclose\" value=\"5000.0\"value=\"1.0\"/>"
                                "<Extra a=\"first\" a=\"second\"/>"
                                "</CDLVortane>");

    VortaneProcessor loaded;
    load (loaded, blob);
    // The first copies win: hiclose is 5000, not 1, and learned is 1, not 0.
    EXPECT_EQ (value (loaded, "hiclose"), 5000.0f);
    EXPECT_TRUE (loaded.learned.load());

    VortaneProcessor reloaded;
    load (reloaded, save (loaded));
    EXPECT_EQ (value (reloaded, "hiclose"), 5000.0f);
    EXPECT_TRUE (reloaded.learned.load());

    const auto saved = savedXml (loaded);
    ASSERT_NE (saved->getChildByName ("Extra"), nullptr);
    EXPECT_EQ (saved->getChildByName ("Extra")->getStringAttribute ("a"), "first");
    // Saving again after a reload gives the same bytes as the first save.
    EXPECT_EQ (save (reloaded), save (loaded));
}

TEST (SavedState, EntriesNamedInOverlongUtf8AreDroppedSoASaveRestoresItself)
{
    // "\xc1\xad" is an overlong form of "m": read as one text and written back as another, an
    // entry carrying it would change with every save.
    const auto blob = wrapText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                "<CDLVortane gateCal=\"1\">"
                                "<PARAM id=\"hiclose\" value=\"5000.0\"/>"
                                "<P\xc1\xad" "AM id=\"bodyc\" value=\"1.0\"/>"
                                "<Extra a=\"1\"/>"
                                "</CDLVortane>");

    VortaneProcessor loaded;
    load (loaded, blob);
    EXPECT_EQ (value (loaded, "hiclose"), 5000.0f);

    const auto saved = savedXml (loaded);
    // The entry with the badly encoded name is left out of the save.
    EXPECT_EQ (saved->getChildByName (juce::CharPointer_UTF8 ("P\xc1\xad" "AM")), nullptr);
    EXPECT_NE (saved->getChildByName ("Extra"), nullptr) << "other unknown entries stay";

    VortaneProcessor reloaded;
    load (reloaded, save (loaded));
    // The save is stable: the reloaded state saves to the same bytes.
    EXPECT_EQ (save (reloaded), save (loaded));
}

TEST (SavedState, OnlyTheParametersOwnEntryMayNameItSoAnotherElementCannotTakeItsPlace)
{
    // The parameter tree ties a parameter to the last child naming it in "id", of any type: such
    // a child would set the parameter from its unchecked value and take the later saves, while
    // the real entry kept a stale value that the next load restores.
    const auto blob = [] (const std::string& other)
    {
        // The other element sits between the real entries and the unknown Extra element.
        return wrapText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <CDLVortane gateCal=\"1\">"
                         "<PARAM id=\"hiclose\" value=\"5000.0\"/><PARAM id=\"phase\" value=\"1\"/>"
                         + other + "<Extra id=\"future\" value=\"2\"/></CDLVortane>");
    };
    VortaneProcessor plain;
    load (plain, blob (""));
    // What a load must produce however the other element looks.
    const auto expected = save (plain);

    // An element of another type naming hiclose, with a value, an unusable value or none, and an
    // unknown element naming phase.
    const char* const others[] {
        "<PARMA id=\"hiclose\" value=\"2500.0\"/>",
        "<PARMA id=\"hiclose\" value=\"nan\"/>",
        "<PARMA id=\"hiclose\"/>",
        "<Extra id=\"phase\" value=\"0.5\"/>",
    };
    juce::Random random (7);
    for (const auto* other : others)
    {
        SCOPED_TRACE (other);
        VortaneProcessor loaded, reloaded;
        // Randomised first, so the checked values can only come from the blob.
        randomise (loaded, random);
        randomise (reloaded, random);

        load (loaded, blob (other));
        EXPECT_EQ (value (loaded, "hiclose"), 5000.0f);
        EXPECT_EQ (value (loaded, "phase"), 1.0f);
        EXPECT_EQ (save (loaded), expected) << "the same save as without the other element";

        load (reloaded, save (loaded));
        EXPECT_EQ (save (reloaded), expected);
    }
}

TEST (SavedState, ALengthFieldBeyondTheDataReadsTheTextThatIsThere)
{
    VortaneProcessor source;
    set (source, "note", 123.4f);
    VortaneProcessor target;
    // The length field is replaced by a value far beyond the blob's size.
    load (target, withLengthField (save (source), 0x7ffffff0u));
    EXPECT_NEAR (value (target, "note"), 123.4f, 1.0e-4f);
}

TEST (SavedState, AProcessingInstructionPastTheFirstTagIsRefusedSinceTheParserWouldLoopOnIt)
{
    // Inside an element the parser steps back over an instruction to read the text after it,
    // meets the instruction again and never returns.
    const auto state = [] (const std::string& inside)
    {
        return wrapText (R"(<?xml version="1.0" encoding="UTF-8"?> <CDLVortane gateCal="1"><PARAM id="note" value="50"/>)"
                         + inside + "</CDLVortane>");
    };

    // A bare instruction, and a comment followed by two instructions with whitespace between them.
    for (const auto* inside : { "<?pi?>text", "<!-- c --><?pi?> <?pi?>\ntext" })
    {
        VortaneProcessor p;
        load (p, state (inside));
        // A refused state leaves note at its default, despite the 50 in its entry.
        EXPECT_EQ (value (p, "note"), parameter (p, "note").convertFrom0to1 (parameter (p, "note").getDefaultValue())) << inside;
    }

    VortaneProcessor p;
    load (p, state ("text"));
    // The same state without the instruction does load, so the refusal comes from the instruction
    // alone.
    EXPECT_EQ (value (p, "note"), 50.0f) << "the same state without the instruction loads";
}

TEST (SavedState, BlobsThatAreNotOurStateChangeNothingButTheLearnSwitch)
{
    VortaneProcessor reference;
    const auto valid = save (reference);
    // The text without its 8-byte header and terminating zero.
    const std::string validText (static_cast<const char*> (valid.getData()) + 8, valid.getSize() - 9);

    // Copies the valid blob and overwrites one byte of the copy.
    const auto withByte = [&valid] (size_t index, char byte)
    {
        auto blob = valid;
        static_cast<char*> (blob.getData())[index] = byte;
        return blob;
    };

    // 200000 nested opening tags, never closed.
    std::string deep = "<CDLVortane>";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    std::string badUtf8 = validText;
    // Inserts two bytes right after the first value=" so the text is no longer valid UTF-8.
    badUtf8.insert (badUtf8.find ("value=\"") + 7, "\xE4\xB8");

    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "empty", {} },
        { "header only", juce::MemoryBlock (valid.getData(), 8) },
        { "another magic number", withByte (0, 'X') },
        { "text length 0", withLengthField (valid, 0) },
        { "text length beyond the int range", withLengthField (valid, 0x80000000u) },
        { "truncated XML", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "not XML", wrapText ("hello") },
        { "another plug-in's root tag", wrapText (R"(<OtherPlugin eqOpen="1" learned="0"><PARAM id="note" value="50"/></OtherPlugin>)") },
        { "nested deeper than a state", wrapText (deep) },
        { "document type with self-expanding entities",
          wrapText (R"(<!DOCTYPE CDLVortane [<!ENTITY a "&a;&a;">]><CDLVortane learned="&a;"><PARAM id="note" value="50"/></CDLVortane>)") },
        { "malformed UTF-8", wrapText (badUtf8) },
    };

    juce::Random random (3);
    for (const auto& [name, blob] : cases)
    {
        VortaneProcessor p;
        randomise (p, random);
        // Turned on so the test can see that even a refused blob switches learn off.
        set (p, "learn", 1.0f);
        p.eqOpen = false;
        p.learned = true;
        auto before = snapshot (p);

        // Called directly with raw data and size, so the empty and header-only blobs reach the
        // processor as they are.
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        auto after = snapshot (p);
        EXPECT_EQ (after["learn"], 0.0f) << name;
        before.erase ("learn");
        after.erase ("learn");
        // Apart from learn, the snapshot and both flags must be exactly as before the refused
        // load.
        EXPECT_EQ (after, before) << name;
        EXPECT_FALSE (p.eqOpen.load()) << name;
        EXPECT_TRUE (p.learned.load()) << name;
    }
}
