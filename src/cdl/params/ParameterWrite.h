// The engine's own parameter writes (presets, state-loading rules, ending a learn, bands taken
// from the shared spectra file): no change gesture, value clamped and snapped by the
// parameter's own range; and the user-facing writes (learn results) inside a change gesture.
// Message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace cdl
{
/** Sets the parameter with this ID to a real value; a missing ID is skipped. */
inline void setParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Sets the parameter with this ID to a real value as one complete change gesture, so that the
    host records it like a user's edit; a missing ID is skipped. */
inline void setParameterValueWithGesture (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}

/** The real value of the parameter with this ID, or fallback when it is missing. */
inline float parameterValue (const juce::AudioProcessorValueTreeState& state, const juce::String& id, float fallback = 0.0f)
{
    if (auto* parameter = state.getParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue());
    return fallback;
}
} // namespace cdl
