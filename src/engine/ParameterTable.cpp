/*
 * Builds the parameter table once and turns each row into a framework parameter. buildSpecs lays
 * out the fixed rows, then the six band rows repeated for every free-equaliser band, then drive,
 * the stage switches and the trailing rows; that vector order is the order the parameters are
 * created in. Texts made at run time go through keep, so the table's const char* fields stay
 * valid. Rows built with reading carry the RawParameters member the engine reads; the band rows,
 * fqbyp, drive and drivebyp carry none, so RawParameters::bind skips them.
 */
#include "engine/ParameterTable.h"

#include "cdl/dsp/FreeEq.h"

#include <deque>

namespace vortane
{
namespace
{
    using P = RawParameters;

    // Index 0 is "Active" and index 1 is "Off", so isSet on such a switch reports true when the
    // stage is switched off; the four unused slots are null.
    constexpr std::array<const char*, 6> kSwitch { "Active", "Off" };
    constexpr std::array<const char*, 6> kBypassChoice { "Active", "Bypass" };

    // The row has no choices and no raw pointer; the label defaults to empty, as for Note Bend or
    // the Q rows.
    ParameterSpec floatParam (const char* id, const char* name, float start, float end, float interval, float skew, float def, const char* label = "")
    {
        return { id, name, start, end, interval, skew, def, label, {}, nullptr };
    }

    // The range fields are zero with skew 1 and go unused, since makeParameter builds a choice
    // from the strings alone; def is the default index kept as a float, so "type" with 1 starts on
    // "Snare".
    ParameterSpec choiceParam (const char* id, const char* name, std::array<const char*, 6> choices, int def)
    {
        return { id, name, 0.0f, 0.0f, 0.0f, 1.0f, (float) def, "", choices, nullptr };
    }

    // A free-equaliser band setting: ID suffix, name suffix and the rest of the row.
    struct BandRow
    {
        // Passed with the band number to FreeEq::pid to form the band parameter's ID.
        const char* suffix;
        // A template whose empty id is replaced and whose name is prefixed for each band.
        ParameterSpec spec;
    };

    // Keeps the texts built at run time (band IDs and names, stage-switch names) for the
    // lifetime of the table; a deque never moves what it holds.
    const char* keep (const juce::String& text)
    {
        // Function-local static, so it outlives every use of the pointers it hands out.
        static std::deque<std::string> texts;
        // emplace_back returns the new element, and a deque leaves existing elements in place as
        // more are appended, so earlier c_str pointers stay valid.
        return texts.emplace_back (text.toStdString()).c_str();
    }

    std::vector<ParameterSpec> buildSpecs()
    {
        // These rows come first in creation order; fqbyp closes them and has no raw pointer.
        std::vector<ParameterSpec> specs {
            choiceParam ("bypass", "Bypass", kBypassChoice, 0).reading (&P::bypassRaw),
            choiceParam ("type", "Drum", { "Kick", "Snare", "Tom", "Overhead", "Room" }, 1).reading (&P::typeRaw),
            choiceParam ("learn", "Learn", { "Learn", "Listening" }, 0).reading (&P::learnRaw),
            floatParam ("note", "Note", 30, 400, 0.1f, 0.45f, 180, "Hz").reading (&P::noteRaw),
            floatParam ("bend", "Note Bend", 1, 1.6f, 0.001f, 1, 1.03f).reading (&P::bendRaw),
            floatParam ("decay", "Decay", 20, 1500, 1, 0.4f, 280, "ms").reading (&P::decayRaw),
            floatParam ("strong", "Hit Level", -60, 0, 0.1f, 1, -18, "dB").reading (&P::strongRaw),
            floatParam ("gate", "Gate", 0, 40, 0.1f, 1, 24, "dB").reading (&P::gateRaw),
            choiceParam ("gatebyp", "Gate On", kSwitch, 1).reading (&P::gatebypRaw),
            floatParam ("range", "Range", -80, 0, 0.1f, 1, -40, "dB").reading (&P::rangeRaw),
            floatParam ("hiclose", "Hi Close", 2000, 16000, 10, 0.5f, 8000, "Hz").reading (&P::hicloseRaw),
            choiceParam ("hibyp", "Hi Close On", kSwitch, 0).reading (&P::hibypRaw),
            floatParam ("sub", "Sub", 0, 12, 0.1f, 1, 0, "dB").reading (&P::subRaw),
            floatParam ("bprel", "Body Parallel Release", 0, 300, 1, 1, 0, "ms").reading (&P::bprelRaw),
            floatParam ("pwrel", "Power Release", 0, 300, 1, 1, 0, "ms").reading (&P::pwrelRaw),
            floatParam ("subf", "Sub Freq", 20, 200, 0.1f, 0.5f, 90, "Hz").reading (&P::subfRaw),
            floatParam ("body", "Body", 0, 12, 0.1f, 1, 0, "dB").reading (&P::bodyRaw),
            floatParam ("bodyw", "Width", 0.3f, 3, 0.01f, 1, 1.5f, "oct").reading (&P::bodywRaw),
            floatParam ("bodyc", "Body Parallel", 0, 100, 0.1f, 1, 0, "%").reading (&P::bodycRaw),
            floatParam ("clean", "Clean", 0, 12, 0.1f, 1, 0, "dB").reading (&P::cleanRaw),
            floatParam ("cleanf", "Clean Freq", 150, 1000, 1, 0.6f, 400, "Hz").reading (&P::cleanfRaw),
            floatParam ("att", "Attack", 0, 12, 0.1f, 1, 0, "dB").reading (&P::attRaw),
            floatParam ("attf", "Attack Freq", 1000, 12000, 10, 0.5f, 4500, "Hz").reading (&P::attfRaw),
            floatParam ("cleanq", "Clean Q", 0.3f, 4, 0.01f, 0.6f, 1.4f).reading (&P::cleanqRaw),
            floatParam ("attq", "Attack Q", 0.3f, 3, 0.01f, 0.6f, 0.5f).reading (&P::attqRaw),
            floatParam ("punch", "Punch", 0, 12, 0.1f, 1, 0, "dB").reading (&P::punchRaw),
            choiceParam ("punchl", "Punch Length", { "Short", "Long" }, 0).reading (&P::punchlRaw),
            floatParam ("air", "Air", 0, 12, 0.1f, 1, 0, "dB").reading (&P::airRaw),
            floatParam ("airf", "Air Freq", 3000, 16000, 10, 0.5f, 8000, "Hz").reading (&P::airfRaw),
            floatParam ("power", "Power", 0, 100, 0.1f, 1, 0, "%").reading (&P::powerRaw),
            choiceParam ("fqbyp", "EQ Bypass", kBypassChoice, 0),
        };

        // Copied once per band; none of them calls reading.
        const BandRow bandRows[] {
            { "on", choiceParam ("", "On", { "Off", "On" }, 0) },
            { "f", floatParam ("", "Freq", 20, 20000, 1, 0.25f, 1000, "Hz") },
            { "g", floatParam ("", "Gain", -18, 18, 0.1f, 1, 0, "dB") },
            { "q", floatParam ("", "Q", 0.3f, 30, 0.01f, 0.4f, 1) },
            { "byp", choiceParam ("", "Bypass", kBypassChoice, 0) },
            { "t", choiceParam ("", "Type", { "Bell", "Low Shelf", "High Shelf", "High Pass", "Low Pass", "Air" }, 0) },
        };

        // Band-major: all six rows of band 0, then all six of band 1, and so on, giving six times
        // kBands band parameters.
        for (int band = 0; band < cdl::FreeEq::kBands; ++band)
        {
            for (const auto& row : bandRows)
            {
                // The copy keeps range, default and choices; raw stays null, and the processor
                // binds these through freeEq.bind instead.
                auto spec = row.spec;
                spec.id = keep (cdl::FreeEq::pid (band, row.suffix));
                // For band 0 and the "Freq" row this gives "EQ 1 Freq".
                spec.name = keep ("EQ " + juce::String (band + 1) + " " + row.spec.name);
                specs.push_back (spec);
            }
        }

        // Drive and its switch are created here but carry no raw pointer.
        specs.push_back (floatParam ("drive", "Drive", 0, 100, 0.1f, 1, 0));
        specs.push_back (choiceParam ("drivebyp", "DRIVE On", kSwitch, 0));

        // Pairs each switch ID with its pointer-to-member, so one loop can name and bind all
        // eight.
        const std::pair<const char*, RawParameters::Raw RawParameters::*> stageSwitches[] {
            { "powerbyp", &P::powerbypRaw },
            { "airbyp", &P::airbypRaw },
            { "subbyp", &P::subbypRaw },
            { "bodybyp", &P::bodybypRaw },
            { "bodycbyp", &P::bodycbypRaw },
            { "cleanbyp", &P::cleanbypRaw },
            { "attbyp", &P::attbypRaw },
            { "punchbyp", &P::punchbypRaw },
        };
        // "powerbyp" becomes "POWER On", defaulting to index 0, "Active".
        for (const auto& [id, member] : stageSwitches)
            specs.push_back (choiceParam (id, keep (stageSwitchName (id)), kSwitch, 0).reading (member));

        // Appended after the stage switches in this order; the two "Ratio" rows share a name but
        // differ in ID.
        const ParameterSpec back[] {
            floatParam ("out", "Output", -24, 12, 0.1f, 1, 0, "dB").reading (&P::outRaw),
            choiceParam ("phase", "Phase", { "Normal", "Invert" }, 0).reading (&P::phaseRaw),
            choiceParam ("gatefast", "Gate Fast", { "Normal", "Fast" }, 0).reading (&P::gatefastRaw),
            floatParam ("cthr", "Threshold", -40, 0, 0.1f, 2, 0, "dB").reading (&P::cthrRaw),
            choiceParam ("cratio", "Ratio", { "2:1", "4:1", "10:1" }, 1).reading (&P::cratioRaw),
            choiceParam ("cfast", "Attack", { "Normal", "Fast" }, 0).reading (&P::cfastRaw),
            floatParam ("crel", "Release", 0.02f, 1, 0.01f, 0.5f, 0.15f, "s").reading (&P::crelRaw),
            floatParam ("cmake", "Makeup", 0, 20, 0.1f, 1, 0, "dB").reading (&P::cmakeRaw),
            floatParam ("hpf", "High Pass", 20, 500, 1, 0.5f, 20, "Hz").reading (&P::hpfRaw),
            floatParam ("lpf", "Low Pass", 1000, 20000, 10, 0.5f, 20000, "Hz").reading (&P::lpfRaw),
            floatParam ("eqlo", "Low", -12, 12, 0.1f, 1, 0, "dB").reading (&P::eqloRaw),
            floatParam ("eqmid", "Mid", -12, 12, 0.1f, 1, 0, "dB").reading (&P::eqmidRaw),
            floatParam ("eqmidf", "Mid Freq", 200, 6000, 10, 0.5f, 1000, "Hz").reading (&P::eqmidfRaw),
            floatParam ("eqhi", "High", -12, 12, 0.1f, 1, 0, "dB").reading (&P::eqhiRaw),
            choiceParam ("cmakeauto", "Makeup Auto", { "Manual", "Auto" }, 1).reading (&P::cmakeautoRaw),
            choiceParam ("hpfbyp", "High Pass (bypass)", kBypassChoice, 0).reading (&P::hpfbypRaw),
            choiceParam ("lpfbyp", "Low Pass (bypass)", kBypassChoice, 0).reading (&P::lpfbypRaw),
            choiceParam ("rratio", "Ratio", { "4:1", "10:1", "18:1" }, 1).reading (&P::rratioRaw),
        };
        specs.insert (specs.end(), std::begin (back), std::end (back));
        return specs;
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec)
    {
        // Every parameter gets version hint 1.
        const juce::ParameterID id { spec.id, 1 };

        if (spec.isChoice())
        {
            juce::StringArray choices;
            // Only the non-null slots become choices, so a two-entry row gives a two-choice
            // parameter.
            for (const auto* choice : spec.choices)
                if (choice != nullptr)
                    choices.add (choice);
            // The default index is truncated to int; every choice row passes a whole number.
            return std::make_unique<juce::AudioParameterChoice> (id, spec.name, choices, (int) spec.defaultValue);
        }

        // E.g. "note" spans 30 to 400 Hz in 0.1 steps with skew 0.45, default 180.
        return std::make_unique<juce::AudioParameterFloat> (id,
                                                            spec.name,
                                                            juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew),
                                                            spec.defaultValue,
                                                            juce::AudioParameterFloatAttributes().withLabel (spec.label));
    }
} // namespace

juce::String stageSwitchName (const juce::String& id)
{
    // "bodycbyp" gives "BODYC On".
    return id.dropLastCharacters (3).toUpperCase() + " On";
}

const std::vector<ParameterSpec>& parameterSpecs()
{
    // Built on the first call with thread-safe static initialisation; later calls return the same
    // vector, so keep stores each text once.
    static const auto specs = buildSpecs();
    return specs;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Each call makes fresh parameter objects from the same specs, in table order, and the layout
    // takes ownership of them.
    for (const auto& spec : parameterSpecs())
        layout.add (makeParameter (spec));
    return layout;
}
} // namespace vortane
