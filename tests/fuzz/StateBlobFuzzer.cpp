// Fuzzes the saved state that a host hands to setStateInformation. Each input is loaded into
// one instance, which then passes a preset tick, processes one block and saves; a save that
// differs from the last one is loaded into a second instance. A load sets every parameter, so
// what the instance held before matters only where an input loads nothing. After every input
// each parameter is finite and inside its range, the preset tick has changed nothing, the
// audio is finite, the saved flags are 0 or 1, and the save restores the same values and flags
// and saves again to the same bytes. Main thread.
#include "ParameterChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using vortane::fuzz::require;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 64;

bool isFlag (const juce::XmlElement& root, const char* name)
{
    const auto text = root.getStringAttribute (name);
    return text == "0" || text == "1";
}

void requireWellFormedSave (const juce::MemoryBlock& blob, const VortaneProcessor& processor)
{
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());
    const auto size = blob.getSize();
    require (size > 9 && bytes[size - 1] == 0, "saved blob without its closing zero");
    require (juce::ByteOrder::littleEndianInt (bytes + 4) == size - 9, "saved length field disagrees with the blob");

    // The root's attributes are enough here; the reload reads the whole text.
    const auto xml = juce::XmlDocument (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) size - 9)).getDocumentElement (true);
    require (xml != nullptr && xml->hasTagName ("CDLVortane"), "saved blob does not read back as the state");
    require (xml->getStringAttribute ("gateCal") == "1", "saved gateCal is not 1");
    require (isFlag (*xml, "eqOpen") && isFlag (*xml, "learned"), "saved flag is not 0 or 1");
    require (xml->getIntAttribute ("eqOpen") == (int) processor.eqOpen.load()
                 && xml->getIntAttribute ("learned") == (int) processor.learned.load(),
             "saved flags differ from the instance's");
}

// Where the texts of two saves part, with some text of each from there, for the report.
juce::String firstDifference (const juce::MemoryBlock& first, const juce::MemoryBlock& second)
{
    const auto textOf = [] (const juce::MemoryBlock& blob)
    { return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9); };
    const auto a = textOf (first), b = textOf (second);
    const auto at = (size_t) (std::mismatch (a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    const auto from = at > 40 ? at - 40 : 0;
    return juce::String (at) + "\n  " + a.substr (from, 120) + "\n  " + b.substr (from, 120);
}

struct Rig
{
    Rig()
    {
        loaded.setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
        loaded.prepareToPlay (kSampleRate, kBlockSize);

        juce::Random random (19);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlockSize; ++i)
                noise.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    }

    void run (const uint8_t* data, size_t size)
    {
        loaded.setStateInformation (data, (int) size);
        loadedParameters.requireLegal();
        require (loaded.apvts.getParameter ("learn")->getValue() == 0.0f, "a load left the learn switch on");

        const auto values = loadedParameters.values();
        loaded.typeTick();
        loadedParameters.requireValues (values, "the preset tick after a load changed");

        buffer.makeCopyOf (noise, true);
        juce::MidiBuffer midi;
        loaded.processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                require (std::isfinite (buffer.getSample (ch, i)), "output is not finite");

        juce::MemoryBlock saved;
        loaded.getStateInformation (saved);
        requireWellFormedSave (saved, loaded);

        // Most inputs load nothing and leave the last state in place, whose round trip passed.
        if (saved == lastSaved)
            return;
        lastSaved = saved;

        reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
        reloadedParameters.requireValues (values, "the saved state restores another value:");
        require (reloaded.eqOpen.load() == loaded.eqOpen.load() && reloaded.learned.load() == loaded.learned.load(),
                 "the saved state restores other flags");

        juce::MemoryBlock savedAgain;
        reloaded.getStateInformation (savedAgain);
        if (savedAgain != saved)
            vortane::fuzz::fail ("a restored state saves other bytes:", firstDifference (saved, savedAgain));
    }

    VortaneProcessor loaded, reloaded;
    const vortane::fuzz::Parameters loadedParameters { loaded }, reloadedParameters { reloaded };
    juce::AudioBuffer<float> noise { 2, kBlockSize }, buffer { 2, kBlockSize };
    juce::MemoryBlock lastSaved;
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
