// Saving and loading the plug-in's state (parameter tree plus the panel and learn flags).
// Called by the host on a thread other than the audio thread.
#include "VortaneProcessor.h"

#include "../cdl/dsp/DspMath.h"
#include "../cdl/params/ParameterWrite.h"

void VortaneProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto state = apvts.copyState();
    state.setProperty ("gateCal", 1, nullptr);
    state.setProperty ("eqOpen", eqOpen.load() ? 1 : 0, nullptr);
    state.setProperty ("learned", learned.load() ? 1 : 0, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void VortaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = getXmlFromBinary (data, sizeInBytes); xml != nullptr && xml->hasTagName (apvts.state.getType()))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));

    lastType = cdl::roundedIndex (vortane::get (raw.typeRaw), 0, 4);
    cdl::setParameterValue (apvts, "learn", 0.0f);
}
