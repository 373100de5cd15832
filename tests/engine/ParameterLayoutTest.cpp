/*
 * Checks the parameter layout a host sees from a fresh VortaneProcessor. It checks the count and
 * order of every parameter ID, each with version hint 1. It samples names, labels and default
 * texts. Every range, skew and choice list is compared with vortane::parameterSpecs(). Fixed spot
 * values catch changes to that table itself, which the table-driven test would simply follow.
 */
#include "engine/ParameterTable.h"
#include "engine/VortaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Compared position by position with getParameters(), so inserting an ID shifts every later
// comparison; adding one also means updating both counts of 107 below.
const char* const kIdsInOrder[] {
    "bypass",
    "type",
    "learn",
    "note",
    "bend",
    "decay",
    "strong",
    "gate",
    "gatebyp",
    "range",
    "hiclose",
    "hibyp",
    "sub",
    "bprel",
    "pwrel",
    "subf",
    "body",
    "bodyw",
    "bodyc",
    "clean",
    "cleanf",
    "att",
    "attf",
    "cleanq",
    "attq",
    "punch",
    "punchl",
    "air",
    "airf",
    "power",
    "fqbyp",
    "fq1on",
    "fq1f",
    "fq1g",
    "fq1q",
    "fq1byp",
    "fq1t",
    "fq2on",
    "fq2f",
    "fq2g",
    "fq2q",
    "fq2byp",
    "fq2t",
    "fq3on",
    "fq3f",
    "fq3g",
    "fq3q",
    "fq3byp",
    "fq3t",
    "fq4on",
    "fq4f",
    "fq4g",
    "fq4q",
    "fq4byp",
    "fq4t",
    "fq5on",
    "fq5f",
    "fq5g",
    "fq5q",
    "fq5byp",
    "fq5t",
    "fq6on",
    "fq6f",
    "fq6g",
    "fq6q",
    "fq6byp",
    "fq6t",
    "fq7on",
    "fq7f",
    "fq7g",
    "fq7q",
    "fq7byp",
    "fq7t",
    "fq8on",
    "fq8f",
    "fq8g",
    "fq8q",
    "fq8byp",
    "fq8t",
    "drive",
    "drivebyp",
    "powerbyp",
    "airbyp",
    "subbyp",
    "bodybyp",
    "bodycbyp",
    "cleanbyp",
    "attbyp",
    "punchbyp",
    "out",
    "phase",
    "gatefast",
    "cthr",
    "cratio",
    "cfast",
    "crel",
    "cmake",
    "hpf",
    "lpf",
    "eqlo",
    "eqmid",
    "eqmidf",
    "eqhi",
    "cmakeauto",
    "hpfbyp",
    "lpfbyp",
    "rratio",
};

// Throws instead of returning null, so a missing ID fails the test with its name rather than
// dereferencing null; gtest reports the uncaught exception as a failure.
juce::RangedAudioParameter& parameter (VortaneProcessor& p, const char* id)
{
    auto* param = p.apvts.getParameter (id);
    if (param == nullptr)
        throw std::runtime_error (std::string ("missing parameter ") + id);
    return *param;
}
} // namespace

TEST (ParameterLayout, HostSeesAllParametersInCreationOrder)
{
    VortaneProcessor processor;
    const auto& params = processor.getParameters();
    // Both counts are asserted first, so the loop never indexes kIdsInOrder past its end.
    ASSERT_EQ (params.size(), 107);
    ASSERT_EQ (std::size (kIdsInOrder), 107u);

    for (int i = 0; i < params.size(); ++i)
    {
        // getParameters() yields base parameters; only the WithID subclass carries an ID, and a
        // null result stops the test.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        // The message gives a 1-based position, e.g. "position 1" for "bypass".
        EXPECT_EQ (withId->getParameterID(), kIdsInOrder[i]) << "position " << i + 1;
        EXPECT_EQ (withId->getVersionHint(), 1) << kIdsInOrder[i];
    }
}

TEST (ParameterLayout, NamesLabelsAndDefaultTexts)
{
    VortaneProcessor p;

    struct Case
    {
        const char* id;
        const char* name;
        const char* text;
        const char* label;
    };
    // The text column is each default formatted by that parameter's own text function, e.g. three
    // decimals for "bend" and "4:1" for "cratio"; an empty label means a unitless parameter.
    const Case cases[] {
        { "note", "Note", "180.0", "Hz" },
        { "bend", "Note Bend", "1.030", "" },
        { "crel", "Release", "0.15", "s" },
        { "decay", "Decay", "280", "ms" },
        { "hiclose", "Hi Close", "8000", "Hz" },
        { "type", "Drum", "Snare", "" },
        { "gatebyp", "Gate On", "Off", "" },
        { "cratio", "Ratio", "4:1", "" },
        { "rratio", "Ratio", "10:1", "" },
        { "att", "Attack", "0.0", "dB" },
        { "cfast", "Attack", "Normal", "" },
        { "cmakeauto", "Makeup Auto", "Auto", "" },
        { "fqbyp", "EQ Bypass", "Active", "" },
        { "fq3g", "EQ 3 Gain", "0.0", "dB" },
        { "fq8t", "EQ 8 Type", "Bell", "" },
        { "fq1on", "EQ 1 On", "Off", "" },
        { "fq5q", "EQ 5 Q", "1.00", "" },
        { "bodycbyp", "BODYC On", "Active", "" },
        { "drivebyp", "DRIVE On", "Active", "" },
        { "powerbyp", "POWER On", "Active", "" },
        { "hpfbyp", "High Pass (bypass)", "Active", "" },
        { "drive", "Drive", "0.0", "" },
    };

    for (const auto& c : cases)
    {
        auto& param = parameter (p, c.id);
        // A maximum length of 100 keeps the full name from being shortened.
        EXPECT_EQ (param.getName (100), c.name) << c.id;
        EXPECT_EQ (param.getCurrentValueAsText(), c.text) << c.id;
        EXPECT_EQ (param.getLabel(), c.label) << c.id;
    }
}

TEST (ParameterLayout, RangesSkewsAndChoicesFollowTheTable)
{
    VortaneProcessor p;

    for (const auto& spec : vortane::parameterSpecs())
    {
        auto& param = parameter (p, spec.id);
        const auto& range = param.getNormalisableRange();

        // Choice parameters check their index and each choice string, then skip the numeric range
        // checks via continue.
        if (spec.isChoice())
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&param);
            ASSERT_NE (choice, nullptr) << spec.id;
            EXPECT_EQ (choice->getIndex(), (int) spec.defaultValue) << spec.id;
            // Asserted before the loop so it never reads past spec.choices.
            ASSERT_EQ (choice->choices.size(), spec.choiceCount()) << spec.id;
            for (int i = 0; i < choice->choices.size(); ++i)
                EXPECT_EQ (choice->choices[i], spec.choices[(size_t) i]) << spec.id;
            continue;
        }

        // Exact float equality, so the range must be built from the same values as the table.
        EXPECT_EQ (range.start, spec.start) << spec.id;
        EXPECT_EQ (range.end, spec.end) << spec.id;
        EXPECT_EQ (range.interval, spec.interval) << spec.id;
        EXPECT_EQ (range.skew, spec.skew) << spec.id;
        EXPECT_FALSE (range.symmetricSkew) << spec.id;
        // The default is stored normalised, and converting it back may round; EXPECT_FLOAT_EQ
        // allows a few ULPs.
        EXPECT_FLOAT_EQ (param.convertFrom0to1 (param.getDefaultValue()), spec.defaultValue) << spec.id;
    }
}

// Hard-coded values that fail if the table itself changes, which the previous test would not
// notice.
TEST (ParameterLayout, SpotChecksAgainstTheLayoutTable)
{
    VortaneProcessor p;
    const auto& range = parameter (p, "note").getNormalisableRange();
    EXPECT_EQ (range.start, 30.0f);
    EXPECT_EQ (range.end, 400.0f);
    EXPECT_EQ (range.skew, 0.45f);

    const auto& q = parameter (p, "fq2q").getNormalisableRange();
    EXPECT_EQ (q.start, 0.3f);
    EXPECT_EQ (q.end, 30.0f);
    EXPECT_EQ (q.skew, 0.4f);

    auto* bandType = dynamic_cast<juce::AudioParameterChoice*> (&parameter (p, "fq2t"));
    ASSERT_NE (bandType, nullptr);
    EXPECT_EQ (bandType->choices.joinIntoString (","), "Bell,Low Shelf,High Shelf,High Pass,Low Pass,Air");
}
