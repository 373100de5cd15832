// Builds an editor page from its layout description: one control per cell, bound to its
// parameter, and the page's size and timer. Message thread.
#include "cdl/ui/page/Editor.h"

#include "BinaryData.h"
#include "cdl/ui/ComponentBuffer.h"
#include "cdl/ui/NeonBackdrop.h"
#include "cdl/ui/Palette.h"

#include <cmath>

namespace cdl
{
namespace
{
    constexpr int kTimerIntervalMs = 33;
    constexpr float kLabelFontSize = 13.0f;
    constexpr int kLabelNameLength = 64;
    constexpr int kTextBoxWidth = 76;
    constexpr int kTextBoxHeight = 18;
    constexpr float kDimmedKnobAlpha = 0.38f;
    constexpr float kDimmedLabelAlpha = 0.55f;

    /** A knob or fader that draws a non-finite value (a host may send NaN) at the start of its
        travel, so that no NaN reaches an angle or a position in painting. */
    struct FiniteSlider : juce::Slider
    {
        double valueToProportionOfLength (double value) override
        {
            const double proportion = juce::Slider::valueToProportionOfLength (value);
            return std::isfinite (proportion) ? proportion : 0.0;
        }
    };

    /** How a choice parameter is shown, from its number of choices and the entry's prefix. */
    enum class ChoiceKind
    {
        combo,
        toggle,
        cycle
    };

    ChoiceKind choiceKind (int choiceCount, page::Prefix prefix)
    {
        if (prefix == page::Prefix::combo)
            return ChoiceKind::combo;
        if (prefix == page::Prefix::cycle && choiceCount == 3)
            return ChoiceKind::cycle;
        return choiceCount == 2 ? ChoiceKind::toggle : ChoiceKind::combo;
    }
} // namespace

Editor::Editor (juce::AudioProcessor& processorToEdit,
                juce::AudioProcessorValueTreeState& parameterTree,
                juce::StringArray layoutDescription,
                juce::String pageTitle,
                juce::String caption,
                LevelSource level,
                float range,
                TextSource text,
                int maxColumns) :
    juce::AudioProcessorEditor (processorToEdit),
    state (parameterTree),
    title (std::move (pageTitle)),
    meterCaption (std::move (caption)),
    meterLevel (std::move (level)),
    meterRange (range),
    meterText (std::move (text))
{
    setLookAndFeel (&look);
    logo = juce::ImageCache::getFromMemory (BinaryData::logo_png, BinaryData::logo_pngSize);

    const auto layout = page::parsePageLayout (layoutDescription, maxColumns);
    columns = layout.columns;
    for (const auto& section : layout.sections)
        sections.push_back ({ section.title, section.y });
    ringGroups = layout.ringGroups;

    for (const auto& cell : layout.cells)
        controls.add (cell.isReset ? makeResetButton (cell) : makeControl (cell));

    if (auto* bypass = state.getParameter (layout.globalBypassId))
        makeGlobalBypass (*bypass);

    if (neonBackdropRequested())
    {
        auto neon = std::make_shared<NeonBackdrop>();
        backdrop = [neon] (juce::Graphics& g, juce::Rectangle<int> area)
        { neon->paint (g, area); };
        repaint();
    }

    setOpaque (true); // the cached background covers the whole page
    setSize (layout.width(), layout.height());
    startTimer (kTimerIntervalMs);
}

Editor::~Editor()
{
    stopTimer();
    // Before anything goes: no child may still refer to the embedded look when it is destroyed.
    setLookAndFeel (nullptr);
}

void Editor::addBuffered (juce::Component& child)
{
    ComponentBuffer::attach (child);
    addAndMakeVisible (child);
}

std::unique_ptr<Editor::Control> Editor::cellControl (const page::LayoutCell& cell)
{
    auto control = std::make_unique<Control>();
    control->x = cell.x;
    control->y = cell.y;
    control->height = cell.height;
    control->paramId = cell.paramId;
    control->inRing = cell.inRing;
    return control;
}

std::unique_ptr<Editor::Control> Editor::makeControl (const page::LayoutCell& cell)
{
    auto control = cellControl (cell);

    // An ID that names no parameter leaves its cell empty; the record keeps the ring groups'
    // indices in step with the layout.
    auto* parameter = state.getParameter (cell.paramId);
    if (parameter == nullptr)
        return control;

    auto& label = control->label;
    label.setText (parameter->getName (kLabelNameLength), juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (kLabelFontSize, juce::Font::plain));
    addBuffered (label);

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        makeChoiceControl (*control, *choice, cell.prefix);
    else
        makeKnob (*control, *parameter, cell);
    return control;
}

void Editor::makeChoiceControl (Control& control, juce::AudioParameterChoice& parameter, page::Prefix prefix)
{
    switch (choiceKind (parameter.choices.size(), prefix))
    {
        case ChoiceKind::combo:
        {
            control.combo = std::make_unique<juce::ComboBox>();
            control.combo->addItemList (parameter.choices, 1);
            control.comboAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, control.paramId, *control.combo);
            addBuffered (*control.combo);
            break;
        }
        case ChoiceKind::toggle:
            makeSwitch (control, parameter, prefix == page::Prefix::cycle);
            break;
        case ChoiceKind::cycle:
            makeCycle (control, parameter);
            break;
    }
}

void Editor::makeKnob (Control& control, juce::RangedAudioParameter& parameter, const page::LayoutCell& cell)
{
    const bool fader = cell.prefix == page::Prefix::fader;
    auto* bypass = cell.bypassId.isEmpty() ? nullptr : state.getParameter (cell.bypassId);

    control.slider = std::make_unique<FiniteSlider>();
    auto& slider = *control.slider;
    addBuffered (slider); // first, so that its text box is made by the page's look
    slider.setSliderStyle (fader ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag);
    // With a bypass link the button under the knob shows the value instead.
    slider.setTextBoxStyle (bypass != nullptr ? juce::Slider::NoTextBox : juce::Slider::TextBoxBelow, false, kTextBoxWidth, kTextBoxHeight);
    if (fader)
    {
        slider.setColour (juce::Slider::trackColourId, kCyan);
        slider.setColour (juce::Slider::backgroundColourId, kFaderGroove);
        slider.setColour (juce::Slider::thumbColourId, kCream);
    }
    control.sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, control.paramId, slider);
    control.dragGuard = std::make_unique<DragGestureGuard> (slider, parameter);

    if (cell.prefix == page::Prefix::dimmed)
    {
        control.dimmed = true;
        slider.setAlpha (kDimmedKnobAlpha);
        control.label.setAlpha (kDimmedLabelAlpha);
        slider.setInterceptsMouseClicks (false, false);
    }

    if (bypass != nullptr)
        makeBypassLink (control, *bypass);
}

Editor::Control* Editor::findControl (const juce::String& id) const
{
    for (auto* control : controls)
        if (control->paramId == id)
            return control;
    return nullptr;
}
} // namespace cdl
