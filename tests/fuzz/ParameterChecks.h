// A processor's parameters as the harnesses check them: each with the value the engine reads,
// looked up once. Main thread.
#pragma once

#include "FuzzEnvironment.h"
#include "engine/VortaneProcessor.h"

#include <utility>
#include <vector>

namespace vortane::fuzz
{
class Parameters
{
public:
    explicit Parameters (VortaneProcessor& processor)
    {
        for (auto* base : processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
            entries.emplace_back (parameter, processor.apvts.getRawParameterValue (parameter->paramID));
        }
    }

    /** Every normalised value lies in 0..1 and every value the engine reads in its range. */
    void requireLegal() const
    {
        for (const auto& [parameter, raw] : entries)
        {
            const float normalised = parameter->getValue();
            const float value = raw->load();
            const auto range = parameter->getNormalisableRange();
            if (! (normalised >= 0.0f && normalised <= 1.0f))
                fail ("normalised value outside 0..1:", parameter->paramID + " " + juce::String (normalised));
            if (! (value >= range.start && value <= range.end))
                fail ("value outside its range:", parameter->paramID + " " + juce::String (value));
        }
    }

    /** The values the engine reads, in the processor's parameter order. */
    std::vector<float> values() const
    {
        std::vector<float> result;
        result.reserve (entries.size());
        for (const auto& entry : entries)
            result.push_back (entry.second->load());
        return result;
    }

    /** Fails naming the first parameter whose value differs from expected. */
    void requireValues (const std::vector<float>& expected, const char* broken) const
    {
        const auto actual = values();
        for (size_t i = 0; i < actual.size(); ++i)
            if (actual[i] != expected[i])
                fail (broken, entries[i].first->paramID + " " + juce::String (expected[i], 9) + " -> " + juce::String (actual[i], 9));
    }

    const std::vector<std::pair<juce::RangedAudioParameter*, std::atomic<float>*>>& all() const { return entries; }

private:
    std::vector<std::pair<juce::RangedAudioParameter*, std::atomic<float>*>> entries;
};
} // namespace vortane::fuzz
