// Binds a page button to a parameter without an undo manager: the parameter's change handler
// alone lights the button, and a click flips the parameter between its two ends as one complete
// change gesture. Shared by switches, the global bypass, bypass links and mini toggles. Message
// thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace cdl
{
/** Lights or darkens a button without notifying anyone. */
inline void setLit (juce::Button& button, bool lit)
{
    button.setToggleState (lit, juce::dontSendNotification);
}

/** Makes the attachment, makes a click write 0 when the parameter's normalised value is above
    0.5 and 1 otherwise, and runs onChange once with the current value. */
inline std::unique_ptr<juce::ParameterAttachment> bindFlip (juce::Button& button,
                                                            juce::RangedAudioParameter& parameter,
                                                            std::function<void (float)> onChange)
{
    auto attachment = std::make_unique<juce::ParameterAttachment> (parameter, std::move (onChange), nullptr);
    button.onClick = [&parameter, a = attachment.get()]
    { a->setValueAsCompleteGesture (parameter.getValue() > 0.5f ? 0.0f : 1.0f); };
    attachment->sendInitialUpdate();
    return attachment;
}
} // namespace cdl
