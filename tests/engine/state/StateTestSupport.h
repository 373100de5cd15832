// Helpers for the saved-state and preset tests: saving, loading and editing state blobs,
// reading parameters by ID and putting an instance into a used, non-default condition.
#pragma once

#include "cdl/params/ParameterWrite.h"
#include "engine/VortaneProcessor.h"

#include <map>
#include <stdexcept>
#include <string>

namespace vortane::test
{
inline juce::RangedAudioParameter& parameter (VortaneProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);
    if (param == nullptr)
        throw std::runtime_error ("missing parameter " + id.toStdString());
    return *param;
}

inline juce::String idOf (juce::AudioProcessorParameter* param)
{
    return dynamic_cast<juce::RangedAudioParameter&> (*param).paramID;
}

/** The value the engine reads (the raw, real-unit value). */
inline float value (VortaneProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

inline void set (VortaneProcessor& p, const juce::String& id, float realValue)
{
    cdl::setParameterValue (p.apvts, id, realValue);
}

/** Every parameter's raw value by ID. */
inline std::map<juce::String, float> snapshot (VortaneProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        values[idOf (param)] = value (p, idOf (param));
    return values;
}

/** Moves every parameter except "learn" to a random value, as a used instance would have. */
inline void randomise (VortaneProcessor& p, juce::Random& random)
{
    for (auto* param : p.getParameters())
        if (idOf (param) != "learn")
            param->setValueNotifyingHost (random.nextFloat());
}

inline juce::MemoryBlock save (VortaneProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

inline void load (VortaneProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

inline std::unique_ptr<juce::XmlElement> savedXml (VortaneProcessor& p)
{
    const auto blob = save (p);
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

inline juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

/** The framework's envelope around any text, with the length field it would write. */
inline juce::MemoryBlock wrapText (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The blob with its text length field overwritten. */
inline juce::MemoryBlock withLengthField (juce::MemoryBlock blob, juce::uint32 length)
{
    static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
    return blob;
}

inline juce::XmlElement* entry (juce::XmlElement& root, const juce::String& id)
{
    return root.getChildByAttribute ("id", id);
}

inline void removeEntry (juce::XmlElement& root, const juce::String& id)
{
    root.removeChildElement (entry (root, id), true);
}

/** Sets an entry's value text, adding the entry when the state lacks it. */
inline void setEntry (juce::XmlElement& root, const juce::String& id, const juce::String& valueText)
{
    auto* param = entry (root, id);
    if (param == nullptr)
    {
        param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
    }
    param->setAttribute ("value", valueText);
}
} // namespace vortane::test
