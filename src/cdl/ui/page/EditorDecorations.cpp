// Decorations a page's owner adds after construction: status texts that may blink, mini toggles
// beside a control's label, accents, and arcs around knobs that show a level, a meter or a
// threshold mark. Message thread.
#include "cdl/dsp/DspMath.h"
#include "cdl/ui/Palette.h"
#include "cdl/ui/page/ButtonBinding.h"
#include "cdl/ui/page/Editor.h"
#include "cdl/ui/page/SafeValues.h"

namespace cdl
{
namespace
{
    constexpr int kMiniToggleHeight = 14;
    constexpr int kBlinkPeriodMs = 400;
    constexpr float kBlinkDarkBrightness = 0.45f;
    constexpr float kArcVisible = 0.004f; // proportion of travel below which an arc is not drawn
    // The held level falls by this much of the travel per paint, so a peak at full travel takes 50
    // paints to vanish.
    constexpr float kLevelFallPerPaint = 0.02f;
    // Fraction of the old smoothed value kept per paint while the threshold falls; a rise is taken
    // at once.
    constexpr float kThresholdKeep = 0.85f;
    constexpr float kMeterKeep = 0.8f;

    int miniToggleWidth (const juce::String& text)
    {
        const int length = text.length();
        // One character gives 18 pixels, two to four give 32, five or more give 40.
        return length < 2 ? 18 : (length < 5 ? 32 : 40);
    }

    /** The arc of a knob's travel, in page coordinates. */
    struct KnobArc
    {
        juce::Point<float> centre;
        float halfSide = 0.0f; // half the smaller side of the knob's area
        float start = 0.0f;
        float end = 0.0f;
        float knob = 0.0f; // the knob's value as a proportion of its travel

        // Linear between the rotary start and end angles: 0.5 gives their midpoint.
        float angleAt (float proportion) const { return start + proportion * (end - start); }

        void stroke (juce::Graphics& g, float radius, float width, float from, float to, juce::Colour colour) const
        {
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, angleAt (from), angleAt (to), true);
            g.setColour (colour);
            g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    };

    KnobArc knobArc (juce::Slider& knob)
    {
        // The look's slider bounds are relative to the knob; translating by its position gives
        // page coordinates, and the 6-pixel inset keeps arcs inside the cell.
        const auto area = knob.getLookAndFeel().getSliderLayout (knob).sliderBounds.translated (knob.getX(), knob.getY()).reduced (6).toFloat();
        const auto rotary = knob.getRotaryParameters();
        return { area.getCentre(),
                 std::min (area.getWidth(), area.getHeight()) / 2.0f,
                 rotary.startAngleRadians,
                 rotary.endAngleRadians,
                 unitProportion ((float) knob.valueToProportionOfLength (knob.getValue())) };
    }

    /** A knob's proportion of travel for a value in its own unit, clamped to its range. */
    float proportionOf (juce::Slider& knob, float value)
    {
        const auto low = knob.getMinimum(), high = knob.getMaximum();
        // A NaN level maps to the knob's minimum; other values are clamped to its range before
        // conversion.
        const double clamped = std::isnan (value) ? low : std::clamp ((double) value, low, high);
        return unitProportion ((float) knob.valueToProportionOfLength (clamped));
    }
} // namespace

void Editor::setButtonStatus (const juce::String& id, TextSource text)
{
    // Only recorded here; updateStatuses finds the control and applies the text on each call.
    ButtonStatus status;
    status.paramId = id;
    status.text = std::move (text);
    buttonStatuses.push_back (std::move (status));
}

void Editor::addMiniToggle (const juce::String& controlId, const juce::String& paramId, const juce::String& text)
{
    auto* parameter = state.getParameter (paramId);
    auto* control = findControl (controlId);
    // An unknown parameter or control ID adds nothing.
    if (parameter == nullptr || control == nullptr)
        return;

    MiniRef toggle;
    toggle.control = control;
    toggle.button = std::make_unique<juce::TextButton> (text);
    auto& button = *toggle.button;
    button.setColour (juce::TextButton::buttonOnColourId, kOrange);
    button.setColour (juce::TextButton::textColourOnId, kBg);
    button.setColour (juce::TextButton::textColourOffId, kCream.withAlpha ((juce::uint8) 0x99));
    toggle.attachment = bindFlip (button, *parameter, [&button] (float value)
                                  { setLit (button, value > 0.5f); });
    addBuffered (button);

    miniToggles.push_back (std::move (toggle));
    // Rerun for every toggle so that a second toggle on the same control is placed opposite the
    // first.
    placeRings();
}

void Editor::addKnobLevel (const juce::String& id, LevelSource level)
{
    knobLevels.push_back ({ id, std::move (level) });
}

void Editor::addKnobMeter (const juce::String& id, LevelSource value, float fullScale)
{
    knobMeters.push_back ({ id, std::move (value), fullScale });
}

void Editor::setAccent (const juce::String& id, juce::Colour colour)
{
    for (auto* control : controls)
    {
        // Every control with this ID is coloured, not just the first as findControl would return.
        if (control->paramId == id && control->slider != nullptr)
        {
            control->slider->setColour (juce::Slider::rotarySliderFillColourId, colour);
            control->label.setColour (juce::Label::textColourId, colour);
            control->slider->repaint();
        }
    }
}

void Editor::placeRings()
{
    for (size_t i = 0; i < miniToggles.size(); ++i)
    {
        auto& toggle = miniToggles[i];
        const auto& label = toggle.control->label;
        const int w = miniToggleWidth (toggle.button->getButtonText());
        // A toggle is the second when an earlier one belongs to the same control; it then goes
        // left of the label text instead of right.
        const bool second = std::any_of (miniToggles.begin(), miniToggles.begin() + (long) i, [&] (const MiniRef& earlier)
                                         { return earlier.control == toggle.control; });

        const auto box = label.getBounds();
        const int centre = box.getX() + box.getWidth() / 2;
        const int textWidth = roundHalfEven (label.getFont().getStringWidthFloat (label.getText()));
        // Example: label at x 100, width 80, text width 40, toggle width 32; centre is 140, so the
        // first toggle sits at max(164, 152) = 164 and a second at min(84, 96) = 84.
        const int left = second ? std::min (centre - (textWidth / 2 + w) - 4, box.getX() - 4)
                                : std::max (centre + textWidth / 2 + 4, box.getRight() - w + 4);

        toggle.button->setBounds (left, box.getY() + 2, w, kMiniToggleHeight);
        // A hidden label hides its toggle too.
        toggle.button->setVisible (label.isVisible());
    }
}

void Editor::updateStatuses()
{
    // Alternates between 0 and 1 every 400 ms: a clock reading of 350 gives phase 0, 450 gives
    // phase 1.
    const auto phase = (juce::uint8) ((clock() / kBlinkPeriodMs) % 2);

    for (auto& status : buttonStatuses)
    {
        auto* control = findControl (status.paramId);
        if (control == nullptr || control->button == nullptr)
            continue;
        auto& button = *control->button;

        auto text = status.text();
        const bool alert = text.startsWith ("!");
        if (alert)
            text = text.substring (1);
        // An empty text, with or without "!", leaves the button's current text.
        if (text.isNotEmpty())
            button.setButtonText (text);

        // Colours are rewritten only when the alert state changes, or during an alert when the
        // phase flips; a status that has never alerted never touches its button's colours.
        if (alert ? (status.lastAlert && phase == status.lastPhase) : ! status.lastAlert)
            continue;

        // Alerts blink between full-brightness orange and orange at 0.45 brightness; leaving an
        // alert sets the lit colour to cyan.
        const auto colour = alert ? juce::Colour::fromHSV (kOrange.getHue(), kOrange.getSaturation(), phase == 0 ? 1.0f : kBlinkDarkBrightness, 1.0f)
                                  : kCyan;
        // Saved once, before the first change, so leaving an alert restores the button's own unlit
        // colours.
        if (! status.coloursSaved)
        {
            status.savedButtonColour = button.findColour (juce::TextButton::buttonColourId);
            status.savedTextOffColour = button.findColour (juce::TextButton::textColourOffId);
            status.coloursSaved = true;
        }
        status.lastAlert = alert;
        status.lastPhase = phase;

        button.setColour (juce::TextButton::buttonOnColourId, colour);
        button.setColour (juce::TextButton::buttonColourId, alert ? colour : status.savedButtonColour);
        // While alerting, unlit text takes the lit text colour so it reads on the orange fill.
        button.setColour (juce::TextButton::textColourOffId, alert ? button.findColour (juce::TextButton::textColourOnId) : status.savedTextOffColour);
        button.repaint();
    }
}

void Editor::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children so the arcs sit on top of the knobs' own painting.
    paintKnobArcs (g);
}

void Editor::paintKnobArcs (juce::Graphics& g)
{
    // A missing or hidden knob is skipped before its smoothing is advanced, so its arc state holds
    // still while hidden.
    const auto visibleKnob = [this] (const juce::String& id) -> juce::Slider*
    {
        auto* control = findControl (id);
        if (control == nullptr || control->slider == nullptr || ! control->slider->isVisible())
            return nullptr;
        return control->slider.get();
    };

    for (auto& mark : knobThresholds)
    {
        auto* knob = visibleKnob (mark.paramId);
        if (knob == nullptr)
            continue;
        const auto v = unitProportion (mark.level());
        // Rises at once and falls smoothly: smoothed 0.6 with a new value of 0.2 becomes 0.85 ×
        // 0.6 + 0.15 × 0.2 = 0.54.
        mark.smoothed = mark.smoothed < v ? v : kThresholdKeep * mark.smoothed + (1.0f - kThresholdKeep) * v;
        if (mark.smoothed <= kArcVisible)
            continue;

        const auto arc = knobArc (*knob);
        const float radius = arc.halfSide - 3.0f;
        // The threshold is measured back from the end of travel: smoothed 0.3 puts the mark at
        // 0.7.
        const float t = 1.0f - mark.smoothed;
        const float above = std::max (arc.knob, t);
        // Cream runs from the mark or the knob, whichever is further, to the end; with the knob at
        // 0.8 and the mark at 0.7, cream covers 0.8 to 1 and orange 0.7 to 0.8.
        if (above < 0.999f)
            arc.stroke (g, radius, 5.0f, above, 1.0f, kCream.withAlpha ((juce::uint8) 0x8C));
        if (arc.knob > t + kArcVisible)
            arc.stroke (g, radius, 5.0f, t, arc.knob, kOrange);
    }

    for (auto& level : knobLevels)
    {
        auto* knob = visibleKnob (level.paramId);
        if (knob == nullptr)
            continue;
        // A peak hold: held 0.5 with a new level of 0.3 becomes 0.48 on this paint.
        level.held = std::max (level.held - kLevelFallPerPaint, proportionOf (*knob, level.level()));
        if (level.held < kArcVisible)
            continue;

        const auto arc = knobArc (*knob);
        const float radius = arc.halfSide + 3.5f;
        // Cream shows the level up to the knob; only the part of the held level beyond the knob is
        // orange.
        arc.stroke (g, radius, 3.0f, 0.0f, std::min (arc.knob, level.held), kCream.withAlpha ((juce::uint8) 0x99));
        if (level.held > arc.knob + kArcVisible)
            arc.stroke (g, radius, 3.0f, arc.knob, level.held, kOrange);
    }

    for (auto& meter : knobMeters)
    {
        auto* knob = visibleKnob (meter.paramId);
        if (knob == nullptr)
            continue;
        const auto v = unitProportion (meter.value() / meter.fullScale);
        // Like the threshold, it rises at once but falls keeping 0.8 of the old value per paint.
        meter.smoothed = meter.smoothed < v ? v : kMeterKeep * meter.smoothed + (1.0f - kMeterKeep) * v;

        const auto arc = knobArc (*knob);
        const float radius = arc.halfSide + 3.5f;
        // The whole travel is drawn as a faint track first, and the orange meter grows back from
        // the end of travel over it.
        arc.stroke (g, radius, 2.5f, 0.0f, 1.0f, kPanel.brighter (0.12f));
        if (meter.smoothed > kArcVisible)
            arc.stroke (g, radius, 2.5f, 1.0f - meter.smoothed, 1.0f, kOrange);
    }
}
} // namespace cdl
