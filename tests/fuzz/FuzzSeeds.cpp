// Writes the harnesses' seed corpora: real state blobs (a fresh state, one per drum type, an
// old state without the later flags and the makeup mode, one saved while listening) and a
// real shared spectra file with two live slots, framed as the spectra harness reads it.
// Usage: fuzz_seeds <folder>; writes <folder>/state_blob and <folder>/spectra_file.
#include "FuzzEnvironment.h"
#include "cdl/params/ParameterWrite.h"
#include "engine/VortaneProcessor.h"

#include <iostream>

namespace
{
void write (const juce::File& file, const void* data, size_t size)
{
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        std::exit (1);
    }
}

juce::MemoryBlock saved (VortaneProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void writeStateSeeds (const juce::File& folder)
{
    auto writeBlob = [&folder] (const char* name, const juce::MemoryBlock& blob)
    { write (folder.getChildFile (name), blob.getData(), blob.getSize()); };

    VortaneProcessor fresh;
    writeBlob ("fresh.bin", saved (fresh));

    const char* const types[] { "kick.bin", "snare.bin", "tom.bin", "overhead.bin", "room.bin" };
    for (int type = 0; type < 5; ++type)
    {
        VortaneProcessor processor;
        cdl::setParameterValue (processor.apvts, "type", (float) type);
        processor.typeTick();
        writeBlob (types[type], saved (processor));
    }

    // A state from before the gate calibration, the makeup mode and the two flags.
    VortaneProcessor used;
    cdl::setParameterValue (used.apvts, "gate", 30.0f);
    cdl::setParameterValue (used.apvts, "strong", -12.0f);
    const auto blob = saved (used);
    auto old = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    for (const auto* flag : { "gateCal", "eqOpen", "learned" })
        old->removeAttribute (flag);
    old->removeChildElement (old->getChildByAttribute ("id", "cmakeauto"), true);
    juce::MemoryBlock oldBlob;
    juce::AudioProcessor::copyXmlToBinary (*old, oldBlob);
    writeBlob ("old-without-gatecal.bin", oldBlob);

    VortaneProcessor listening;
    cdl::setParameterValue (listening.apvts, "learn", 1.0f);
    writeBlob ("listening.bin", saved (listening));
}

// Two instances on one clock tick while a viewer visits; the viewer has sent new settings for
// two bands of the first slot.
void writeSpectraSeeds (const juce::File& folder)
{
    constexpr uint32_t now = 4000000000u;
    auto* table = cdl::spectraTable();
    if (table == nullptr)
    {
        std::cerr << "the shared spectra file could not be mapped\n";
        std::exit (1);
    }
    std::memset (table, 0, cdl::spectra::kFileBytes);
    std::memcpy (table + cdl::spectra::kViewerHeartbeatMs, &now, 4);

    VortaneProcessor first, second;
    cdl::setParameterValue (second.apvts, "fq2on", 1.0f);
    cdl::setParameterValue (second.apvts, "fq2g", 6.0f);
    const auto clock = []
    { return now; };
    cdl::SpectrumShare firstShare (&first.scope, "Vortane", clock), secondShare (&second.scope, "Vortane", clock);
    firstShare.attach (&first.apvts, cdl::FreeEq::kBands);
    secondShare.attach (&second.apvts, cdl::FreeEq::kBands);
    secondShare.setTrackName ("Snare Top");
    firstShare.timerCallback();
    secondShare.timerCallback();

    cdl::spectra::Slot viewerSide (table, firstShare.slotIndex());
    const float rows[2][cdl::spectra::kRowValues] { { 1.0f, 120.0f, -4.0f, 0.7f, 0.0f, 0.0f }, { 1.0f, 3500.0f, 2.5f, 1.4f, 0.0f, 5.0f } };
    std::memcpy (viewerSide.bytes (cdl::spectra::field::incoming), rows, sizeof (rows));
    viewerSide.increment (cdl::spectra::field::incomingVersion);

    // Mode 0: the file arrives after the harness's instance claimed; mode 1: its claim reads it.
    for (int mode : { 0, 1 })
    {
        juce::MemoryOutputStream input;
        input.writeByte ((char) mode);
        input.writeInt ((int) now);
        input.write (table, cdl::spectra::kFileBytes);
        write (folder.getChildFile ("two-slots-mode" + juce::String (mode) + ".bin"), input.getData(), input.getDataSize());
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: fuzz_seeds <folder>\n";
        return 2;
    }

    vortane::fuzz::prepareProcess();
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    writeStateSeeds (folder.getChildFile ("state_blob"));
    writeSpectraSeeds (folder.getChildFile ("spectra_file"));
    return 0;
}
