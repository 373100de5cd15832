#include "engine/state/LoadedState.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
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

    const auto parameterOf = [&apvts] (const juce::ValueTree& child)
    {
        return child.hasType (kParamType) ? apvts.getParameter (child[kId].toString()) : nullptr;
    };

    // Children are taken out and put back rather than removed one by one, which would cost
    // time growing with the square of a hostile blob's entry count.
    std::vector<juce::ValueTree> children (tree.begin(), tree.end());
    tree.removeAllChildren (nullptr);

    std::map<const juce::RangedAudioParameter*, Entry> chosen;
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* parameter = parameterOf (children[i]))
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
