// What the page's buttons show and write: switches, cycle buttons, reset buttons, the global
// bypass and the bypass links under knobs. A button is lit only by its parameter's change
// handler; every click writes one complete change gesture. Message thread.
#include "cdl/dsp/DspMath.h"
#include "cdl/ui/Palette.h"
#include "cdl/ui/page/ButtonBinding.h"
#include "cdl/ui/page/Editor.h"

#include <array>

namespace cdl
{
namespace
{
    // A bypassed knob is drawn at this opacity and stops taking mouse clicks until the bypass is
    // released.
    constexpr float kBypassedKnobAlpha = 0.35f;

    /** The cycle button's next choice by current choice, without and with an "Off" choice. */
    constexpr std::array<int, 3> kNextInSequence { 1, 2, 0 };
    // Indexed by the current choice: without "Off" a click steps 0 to 1 to 2 to 0; with it, 0 goes
    // to 2, 2 to 1 and 1 back to 0.
    constexpr std::array<int, 3> kNextWithOff { 2, 0, 1 };

    /** The text of a lit bypass-link button: the bypass choice's second name in capitals. */
    juce::String bypassTextOf (const juce::RangedAudioParameter& bypass)
    {
        // A non-choice parameter, or one with fewer than two names, falls back to "BYPASS".
        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&bypass))
            if (choice->choices.size() >= 2)
                return choice->choices[1].toUpperCase();
        return "BYPASS";
    }

    /** Brings a knob and its bypass-link button up to date with the bypass parameter. */
    void refreshBypassLink (Editor::Control& control, const juce::String& bypassText)
    {
        auto& knob = *control.slider;
        // Read from the parameter itself rather than from the change handler's value, so the
        // knob's value handler can call this too.
        const bool bypassed = control.bypassParam->getValue() > 0.5f;

        // Both the knob and its children ignore the mouse while bypassed, so the value cannot be
        // dragged under a lit bypass.
        knob.setInterceptsMouseClicks (! bypassed, ! bypassed);
        // Unbypassed, the button stands in for the knob's text box, which makeKnob removes when a
        // bypass link exists.
        control.button->setButtonText (bypassed ? bypassText : knob.getTextFromValue (knob.getValue()));
        setLit (*control.button, bypassed);
        knob.setAlpha (bypassed ? kBypassedKnobAlpha : 1.0f);
    }
} // namespace

void Editor::makeSwitch (Control& control, juce::AudioParameterChoice& parameter, bool litOnFirst)
{
    control.button = std::make_unique<juce::TextButton>();
    auto& button = *control.button;
    auto onChange = [&button, names = parameter.choices, litOnFirst] (float value)
    {
        // The attachment passes the choice index, so for two choices anything above 0.5 counts as
        // the second.
        const int index = value > 0.5f ? 1 : 0;
        button.setButtonText (names[index]);
        // litOnFirst inverts the light: with it false the button is lit on the second choice; with
        // it true, index 0 gives (false != true), so the first is lit.
        setLit (button, (index == 1) != litOnFirst);
    };
    control.buttonAttachment = bindFlip (button, parameter, std::move (onChange));
    addBuffered (button);
}

void Editor::makeCycle (Control& control, juce::AudioParameterChoice& parameter)
{
    control.button = std::make_unique<juce::TextButton>();
    auto& button = *control.button;
    const auto names = parameter.choices;
    const bool hasOff = names.contains ("Off");

    auto onChange = [&button, names, hasOff] (float value)
    {
        // The clamp keeps names[] in range if rounding gives an index outside 0 to 2.
        const int rounded = roundHalfEven (value);
        const auto text = names[std::clamp (rounded, 0, 2)];
        button.setButtonText (text);
        // Only the third choice of a parameter that has an "Off" choice lights orange; every other
        // lit state is cyan.
        button.setColour (juce::TextButton::buttonOnColourId, rounded == 2 && hasOff ? kOrange : kCyan);
        setLit (button, text != "Off");
        // Colour changes alone do not repaint a button whose toggle state stays the same.
        button.repaint();
    };
    control.buttonAttachment = std::make_unique<juce::ParameterAttachment> (parameter, std::move (onChange), nullptr);
    button.onClick = [&ranged = static_cast<juce::RangedAudioParameter&> (parameter), hasOff, a = control.buttonAttachment.get()]
    {
        // The normalised value is converted back to a choice index before it indexes the
        // three-entry table.
        const int current = roundedIndex (ranged.convertFrom0to1 (ranged.getValue()), 0, 2);
        // The attachment takes a value in the parameter's own range, so the table's index is
        // written as is.
        a->setValueAsCompleteGesture ((float) (hasOff ? kNextWithOff : kNextInSequence)[(size_t) current]);
    };
    // Sent after onClick is set, so the button shows the current choice from the start.
    control.buttonAttachment->sendInitialUpdate();
    addBuffered (button);
}

std::unique_ptr<Editor::Control> Editor::makeResetButton (const page::LayoutCell& cell)
{
    auto control = cellControl (cell);
    control->button = std::make_unique<juce::TextButton> (cell.resetText);

    // Each listed ID is trimmed; IDs naming no parameter are skipped, and each found parameter
    // gets its own complete gesture back to its default.
    control->button->onClick = [this, ids = cell.resetIds]
    {
        for (const auto& id : ids)
        {
            if (auto* parameter = state.getParameter (id.trim()))
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
                parameter->endChangeGesture();
            }
        }
    };
    addBuffered (*control->button);
    return control;
}

void Editor::makeGlobalBypass (juce::RangedAudioParameter& parameter)
{
    globalBypassButton = std::make_unique<juce::TextButton> ("BYPASS");
    auto& button = *globalBypassButton;
    // These properties tell the page's Look to draw this button flat and as a power button.
    button.getProperties().set (Look::kFlatProperty, true);
    button.getProperties().set (Look::kPowerProperty, true);
    button.setColour (juce::TextButton::buttonOnColourId, kBlue);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    globalBypassAttachment = bindFlip (button, parameter, [&button] (float value)
                                       { setLit (button, value > 0.5f); });
    addBuffered (button);
}

void Editor::makeBypassLink (Control& control, juce::RangedAudioParameter& bypass)
{
    control.bypassParam = &bypass;
    control.hasBypassButton = true;
    control.button = std::make_unique<juce::TextButton>();
    auto& button = *control.button;

    const auto bypassText = bypassTextOf (bypass);
    // A bypass whose lit name is "OFF" gets dark lit colours instead of blue and white.
    const bool dark = bypassText == "OFF";
    button.setColour (juce::TextButton::buttonOnColourId, dark ? kStageOff : kBlue);
    button.setColour (juce::TextButton::textColourOnId, dark ? kCream.withAlpha ((juce::uint8) 0xCC) : juce::Colours::white);

    // Both a bypass change and a knob value change refresh the link, so the button's value text
    // follows the knob while it is not bypassed.
    control.buttonAttachment = bindFlip (button, bypass, [&control, bypassText] (float)
                                         { refreshBypassLink (control, bypassText); });
    control.slider->onValueChange = [&control, bypassText]
    { refreshBypassLink (control, bypassText); };
    addBuffered (button);
}
} // namespace cdl
