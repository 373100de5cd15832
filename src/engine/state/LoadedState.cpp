#include "engine/state/LoadedState.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vortane
{
namespace
{
    const juce::Identifier kParamType ("PARAM");
    const juce::Identifier kId ("id");
    const juce::Identifier kValue ("value");

    // The whole text must be a number that fits a float: the framework's own reading takes
    // "nan" and "inf" as numbers, "12abc" as 12 and other text as 0.
    std::optional<float> finiteNumber (const juce::var& value)
    {
        const auto text = value.toString().trim().toStdString();
        const auto* end = text.data() + text.size();
        double number = 0.0;
        const auto [next, error] = std::from_chars (text.data(), end, number);

        if (error != std::errc() || next != end || ! (std::abs (number) <= std::numeric_limits<float>::max()))
            return std::nullopt;

        return (float) number;
    }

    // The value a parameter holds once it is set to this one.
    float legalValue (const juce::RangedAudioParameter& parameter, float value)
    {
        return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
    }

    // The XML parser keeps every copy of a repeated attribute and the tree takes each copy as
    // a property of the same name. Readers see the first copy, but a save writes the last one
    // over it, so the saved state would hold other values than the loaded one: only the first
    // copy stays, at every depth.
    void keepFirstOfRepeatedProperties (juce::ValueTree& tree)
    {
        std::unordered_set<const void*> seen; // pooled names: equal names share their text
        std::vector<std::pair<juce::Identifier, juce::var>> kept;

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            if (seen.insert (name.getCharPointer().getAddress()).second)
                kept.emplace_back (name, tree[name]);
        }

        if ((int) kept.size() != tree.getNumProperties())
        {
            tree.removeAllProperties (nullptr);
            for (const auto& [name, value] : kept)
                tree.setProperty (name, value, nullptr);
        }

        for (auto child : tree)
            keepFirstOfRepeatedProperties (child);
    }

    // Text that is not UTF-8 in its one shortest form (an overlong or cut sequence) is read as
    // one text and written back as another, so an entry carrying it would change with every
    // save: such names and values are dropped, at every depth.
    bool isCanonicalUtf8 (const juce::String& text)
    {
        const auto bytes = text.toStdString();
        if (! juce::CharPointer_UTF8::isValidString (bytes.c_str(), (int) bytes.size()))
            return false;
        return juce::String (juce::CharPointer_UTF32 (text.toUTF32())).toStdString() == bytes;
    }

    void dropNonCanonicalText (juce::ValueTree& tree)
    {
        for (int i = tree.getNumProperties(); --i >= 0;)
        {
            const auto name = tree.getPropertyName (i);
            if (! isCanonicalUtf8 (name.toString()) || ! isCanonicalUtf8 (tree[name].toString()))
                tree.removeProperty (name, nullptr);
        }

        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            auto child = tree.getChild (i);
            if (! isCanonicalUtf8 (child.getType().toString()))
                tree.removeChild (i, nullptr);
            else
                dropNonCanonicalText (child);
        }
    }

    struct Entry
    {
        size_t index;
        float value;
    };
} // namespace

LoadedState makeLoadedState (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& apvts)
{
    LoadedState loaded { juce::ValueTree::fromXml (root) };
    auto& tree = loaded.tree;
    keepFirstOfRepeatedProperties (tree);
    dropNonCanonicalText (tree);

    // The parameter tree ties a parameter to the last child whose "id" names it, whatever the
    // child's type, sets the parameter from that child's value unchecked and writes later values
    // there. So only the chosen "PARAM" entry may name a parameter: every other child that does
    // is dropped.
    const auto parameterOf = [&apvts] (const juce::ValueTree& child)
    { return apvts.getParameter (child[kId].toString()); };

    // Children are taken out and put back rather than removed one by one, which would cost
    // time growing with the square of a hostile blob's entry count.
    std::vector<juce::ValueTree> children (tree.begin(), tree.end());
    tree.removeAllChildren (nullptr);

    std::map<const juce::RangedAudioParameter*, Entry> chosen;
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* parameter = parameterOf (children[i]); parameter != nullptr && children[i].hasType (kParamType))
            if (const auto value = finiteNumber (children[i][kValue]))
                chosen[parameter] = { i, legalValue (*parameter, *value) };

    for (size_t i = 0; i < children.size(); ++i)
    {
        auto& child = children[i];
        if (auto* parameter = parameterOf (child))
        {
            const auto entry = chosen.find (parameter);
            if (entry == chosen.end() || entry->second.index != i)
                continue;

            child.setProperty (kValue, entry->second.value, nullptr);
        }
        tree.appendChild (child, nullptr);
    }

    loaded.hasMakeupModeEntry = chosen.count (apvts.getParameter ("cmakeauto")) > 0;

    for (auto* base : apvts.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter != nullptr && chosen.count (parameter) == 0)
            tree.appendChild (juce::ValueTree (kParamType,
                                               { { kId, parameter->paramID },
                                                 { kValue, parameter->convertFrom0to1 (parameter->getDefaultValue()) } }),
                              nullptr);
    }

    return loaded;
}
} // namespace vortane
