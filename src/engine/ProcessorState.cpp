// Saving and loading the plug-in's state: the parameter tree plus the "gateCal", "eqOpen" and
// "learned" properties as XML in the framework's envelope, with the rules that bring older
// states up to date. Called by the host on a thread other than the audio thread.
#include "engine/VortaneProcessor.h"

#include "cdl/params/ParameterWrite.h"
#include "engine/state/LoadedState.h"
#include "engine/state/StateXml.h"

namespace
{
// Loads a state whose root tag has been checked. The rule writes happen after the parameter
// tree's lock is released, in this order, without a change gesture.
void loadState (VortaneProcessor& processor, const juce::XmlElement& root)
{
    auto& apvts = processor.apvts;
    const bool gateCalibrated = root.hasAttribute ("gateCal");
    processor.eqOpen.exchange (root.getIntAttribute ("eqOpen", 1) != 0);

    const auto loaded = vortane::makeLoadedState (root, apvts);
    apvts.replaceState (loaded.tree);

    // States written before the gate's calibration changed sit 8 dB lower.
    if (! gateCalibrated)
        cdl::setParameterValue (apvts, "gate", std::min (cdl::parameterValue (apvts, "gate") + 8.0f, 40.0f));

    // States from before automatic makeup existed used the manual makeup.
    if (! loaded.hasMakeupModeEntry)
        cdl::setParameterValue (apvts, "cmakeauto", 0.0f);

    // Without the flag, a Hit Level moved away from its default shows that a learn was applied.
    processor.learned.exchange (root.hasAttribute ("learned")
                                    ? root.getIntAttribute ("learned") != 0
                                    : std::abs (cdl::parameterValue (apvts, "strong") + 18.0f) > 0.01f);
}
} // namespace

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
    // A preset tick neither writes during the load nor sees the loaded type as a new choice.
    const juce::ScopedLock lock (stateLock);

    // A blob with another root tag is not ours: it changes nothing, flags included.
    const auto stateType = apvts.state.getType().toString();
    if (auto xml = vortane::readStateXml (data, sizeInBytes); xml != nullptr && xml->getTagName().equalsIgnoreCase (stateType))
    {
        xml->setTagName (stateType); // saved back under the tree's own spelling
        loadState (*this, *xml);
    }

    lastType = currentType();
    cdl::setParameterValue (apvts, "learn", 0.0f);
}
