// Counts the change gestures of every parameter of a processor, so that a test can prove each
// begin was ended (and nothing ended twice) after a run of edits.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace vortane::test
{
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessor& processor) :
        parameters (processor.getParameters())
    {
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ~GestureCounter() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    /** IDs of the parameters whose gestures are open, or were ended more often than begun. */
    juce::StringArray unbalanced() const
    {
        juce::StringArray ids;
        for (const auto& [index, open] : openGestures)
            if (open != 0 || closedUnopened.count (index) != 0)
                ids.add (idOf (index));
        return ids;
    }

    /** Number of gestures begun on a parameter since construction. */
    int begun (const juce::String& id) const
    {
        for (auto* parameter : parameters)
            if (idOf (parameter->getParameterIndex()) == id)
                return begunCount.count (parameter->getParameterIndex()) != 0 ? begunCount.at (parameter->getParameterIndex()) : 0;
        return 0;
    }

private:
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int index, bool starting) override
    {
        if (starting)
            ++begunCount[index];
        else if (openGestures[index] == 0)
            closedUnopened[index] = true;
        openGestures[index] += starting ? 1 : -1;
    }

    juce::String idOf (int index) const
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[index]))
            return withId->paramID;
        return juce::String (index);
    }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::map<int, int> openGestures, begunCount;
    std::map<int, bool> closedUnopened;
};
} // namespace vortane::test
