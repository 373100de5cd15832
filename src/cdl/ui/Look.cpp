// Drawing of the editor's buttons, combo boxes and knobs. Message thread only.
#include "cdl/ui/Look.h"

#include "cdl/ui/Palette.h"

namespace cdl
{
namespace
{
    // The knob's own shading, darker and lighter steps around the palette's background.
    const juce::Colour kKnobBodyTop { 0xFF4A546C };
    const juce::Colour kKnobBodyBottom { 0xFF07090D };
    const juce::Colour kKnobCapLight { 0xFF353D52 };
    const juce::Colour kKnobCapMid { 0xFF1C2130 };

    // Corner radii in pixels; the flat button's fill and outline use the same one so they line up.
    constexpr float kFlatCorner = 6.0f;
    constexpr float kComboCorner = 5.0f;

    // Takes the alpha as a 0–255 byte, the integer overload of withAlpha, not a 0–1 proportion.
    juce::Colour black (juce::uint8 alpha)
    {
        return juce::Colours::black.withAlpha (alpha);
    }
    juce::Colour white (juce::uint8 alpha)
    {
        return juce::Colours::white.withAlpha (alpha);
    }

    // Curved joints and rounded ends, so the value arc, the combo chevron and the power ring end
    // in round caps.
    juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // Angles are in radians clockwise from twelve o'clock, as addCentredArc measures them; one
    // radius for both axes makes a circular arc, and each call starts a new sub-path.
    juce::Path arc (float cx, float cy, float radius, float from, float to)
    {
        juce::Path path;
        path.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
        return path;
    }

    /** Where a knob's parts go in its slider's bounds: centre, track radius, body and cap radii. */
    struct KnobShape
    {
        // rb is the body's radius and rc the cap's; arcRadius is where the track and value arc
        // run.
        float cx, cy, arcRadius, rb, rc;

        // Example for 80 × 80 bounds: area 68 × 68, d = 68, rb = (68 − 22) / 2 = 23, inset =
        // max(2.53, 2) = 2.53, rc = (46 − 5.06) / 2 ≈ 20.47, arcRadius = 34 − 3 = 31, leaving an
        // 8-pixel gap between body and track. Below d = 22, rb turns negative and rc clamps to 0.
        static KnobShape of (juce::Rectangle<int> bounds)
        {
            const auto area = bounds.toFloat().reduced (6.0f);
            const auto d = juce::jmin (area.getWidth(), area.getHeight());
            const auto rb = (d - 22.0f) / 2.0f;
            const auto inset = juce::jmax (0.11f * rb, 2.0f);
            return { area.getCentreX(), area.getCentreY(), d / 2.0f - 3.0f, rb, juce::jmax (2.0f * rb - 2.0f * inset, 0.0f) / 2.0f };
        }
    };
} // namespace

// The on colours make a toggled text button dark text on cyan; the combo box outline colour set
// here is also what drawRaisedButton reads for its outline.
Look::Look()
{
    setColour (juce::Slider::textBoxTextColourId, kCream);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, kCream);
    setColour (juce::ComboBox::backgroundColourId, kPanel);
    setColour (juce::ComboBox::textColourId, kCream);
    setColour (juce::ComboBox::outlineColourId, kCyan.withAlpha ((juce::uint8) 0x80));
    setColour (juce::ComboBox::arrowColourId, kCyan);
    setColour (juce::PopupMenu::backgroundColourId, kPanel);
    setColour (juce::PopupMenu::textColourId, kCream);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, kCyan.withAlpha ((juce::uint8) 0x4C));
    setColour (juce::TextButton::buttonColourId, kPanel);
    setColour (juce::TextButton::buttonOnColourId, kCyan);
    setColour (juce::TextButton::textColourOffId, kCream);
    setColour (juce::TextButton::textColourOnId, kBg);
    setColour (juce::ComboBox::buttonColourId, kPanel);
}

// The flat or raised style is chosen only by whether kFlatProperty is present, whatever its value.
void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool highlighted, bool down)
{
    // isEnabled() is false when the button or any parent is disabled.
    const auto base = button.isEnabled() ? background : background.withMultipliedAlpha (0.5f);

    if (button.getProperties().contains (kFlatProperty))
        drawFlatButton (g, button, base, highlighted, down);
    else
        drawRaisedButton (g, button, base, highlighted, down);
}

void Look::drawFlatButton (juce::Graphics& g, juce::Button& button, juce::Colour base, bool highlighted, bool down)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // Inset by 0.75 so the 0.7-wide outline stays inside the button; jmax keeps a zero-sized
    // button from giving a negative rectangle.
    const juce::Rectangle<float> r (0.75f, 0.75f, juce::jmax (w - 1.5f, 0.0f), juce::jmax (h - 1.5f, 0.0f));

    // Pressed brightens more than hovered, so the two states differ.
    g.setColour (down ? base.brighter (0.12f) : highlighted ? base.brighter (0.06f)
                                                            : base);
    g.fillRoundedRectangle (r, kFlatCorner);

    g.setColour (button.getToggleState() ? white (0x59) : kCream.withAlpha ((juce::uint8) 0x52));
    g.drawRoundedRectangle (r, kFlatCorner, 0.7f);
}

// The body is 1 pixel narrower and 2 shorter than the button, leaving room for the shadow below;
// pressed, it drops from y 0.5 to 1.0.
void Look::drawRaisedButton (juce::Graphics& g, juce::Button& button, juce::Colour base, bool highlighted, bool down)
{
    const bool on = button.getToggleState();
    const auto bw = (float) juce::jmax (button.getWidth() - 1, 0);
    const auto bh = (float) juce::jmax (button.getHeight() - 2, 0);
    // The corner is at most half the body's height, so short buttons get pill ends: height 10
    // gives bh 8 and a corner of 4.
    const auto corner = juce::jmin (bh / 2.0f, 6.0f);
    const juce::Rectangle<float> body (0.5f, down ? 1.0f : 0.5f, bw, bh);

    if (highlighted && ! down)
        base = base.brighter (0.08f);

    // The shadow is the body shape moved one pixel down. When pressed it is skipped, since the
    // lowered body already sits there.
    if (! down)
    {
        g.setColour (black (0x61));
        g.fillRoundedRectangle (body.withY (1.5f), corner);
    }

    auto top = on ? base.brighter (0.14f) : base.brighter (0.13f);
    auto bottom = on ? base.darker (0.14f) : base.darker (0.2f);
    if (down)
        std::swap (top, bottom); // pressed in: lit from below

    g.setGradientFill (juce::ColourGradient (top, 0.0f, body.getY(), bottom, 0.0f, body.getY() + bh, false));
    g.fillRoundedRectangle (body, corner);

    // Clipping to a band as tall as the corner (at least 2 pixels) leaves only the top of this
    // inner outline, a lit upper edge.
    if (! down)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, 0.0f, bw, juce::jmax (corner, 2.0f)).toNearestInt());
        g.setColour (white (on ? 0x38 : 0x12));
        g.drawRoundedRectangle ({ 1.1f, 1.1f, juce::jmax (bw - 1.2f, 0.0f), juce::jmax (bh - 1.2f, 0.0f) }, corner, 1.0f);
    }

    const auto outline = button.findColour (juce::ComboBox::outlineColourId);
    // A button that is on gets its outline at zero alpha, so only the gradient body shows.
    g.setColour (on ? outline.withAlpha ((juce::uint8) 0) : outline);
    g.drawRoundedRectangle (body, corner, 1.0f);
}

// Only buttons carrying kPowerProperty take the custom path. The icon is min(h − 10, 13) pixels:
// height 24 gives 13, height 20 gives 10.
void Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (! button.getProperties().contains (kPowerProperty))
    {
        LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
        return;
    }

    const bool on = button.getToggleState();
    const int w = button.getWidth(), h = button.getHeight();
    const auto size = (float) juce::jmin (h - 10, 13);
    const auto radius = size / 2.0f;
    // The icon's left edge sits 9 pixels in; its centre is half a pixel below the button's middle.
    const auto cx = 9.0f + radius, cy = (float) h / 2.0f + 0.5f;

    // A ring open at the top with a stem through the gap.
    g.setColour (on ? juce::Colours::white : kCyan);
    // The ring leaves 0.62 radians open on each side of twelve o'clock, and the stem runs from one
    // pixel above the ring down to the middle.
    g.strokePath (arc (cx, cy, radius, 0.62f, juce::MathConstants<float>::twoPi - 0.62f), roundStroke (1.6f));
    g.drawLine (cx, (float) h / 2.0f - radius - 1.0f, cx, (float) h / 2.0f, 1.6f);

    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont (getTextButtonFont (button, h));
    // Text starts 12 pixels right of the icon and keeps a 5-pixel right margin; both widths are
    // clamped at zero.
    const int textX = (int) size + 12;
    g.drawText (button.getButtonText(), textX, 0, juce::jmax (juce::jmax (w - textX, 0) - 5, 0), h, juce::Justification::centred, true);
}

// The arrow button's geometry is ignored. The chevron is 8 pixels wide, centred 15 pixels from the
// right edge, and fades when the box is disabled.
void Look::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    const juce::Rectangle<float> r (0.75f, 0.75f, juce::jmax (w - 1.5f, 0.0f), juce::jmax (h - 1.5f, 0.0f));

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (r, kComboCorner);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (r, kComboCorner, 0.7f);

    juce::Path chevron;
    chevron.startNewSubPath (w - 19.0f, h / 2.0f - 2.0f);
    chevron.lineTo (w - 15.0f, h / 2.0f + 2.0f);
    chevron.lineTo (w - 11.0f, h / 2.0f - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha ((juce::uint8) (box.isEnabled() ? 0xE6 : 0x33)));
    g.strokePath (chevron, roundStroke (1.5f));
}

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle, float endAngle, juce::Slider& slider)
{
    // Everything but the value arc and the pointer is the same for every knob of a size: drawn
    // once into a cached face. The value arc lies between the track and the body, where the face
    // holds only the shadow and the track, so drawing it over the face changes no pixel's order.
    const juce::Rectangle<int> bounds (x, y, width, height);
    // Travel angles are part of the key, so knobs of one size but different travel never share a
    // face. A new key adds an entry that stays for the look's life. The face is drawn at zero
    // origin because the layer draws with the area's corner at the origin.
    knobFaces[{ width, height, startAngle, endAngle }].paint (g, bounds, [&] (juce::Graphics& layer)
                                                              { drawKnobFace (layer, bounds.withZeroOrigin(), startAngle, endAngle); });

    const auto k = KnobShape::of (bounds);
    // Position runs 0 to 1 from start to end; with start −2.5, end 2.5 and position 0.5 the angle
    // is 0, straight up.
    const auto angle = startAngle + position * (endAngle - startAngle);
    const auto fillId = juce::Slider::rotarySliderFillColourId;
    // isColourSpecified checks only the slider's own colours, so the look-and-feel's default fill
    // never replaces cyan.
    g.setColour (slider.isColourSpecified (fillId) ? slider.findColour (fillId) : kCyan);
    g.strokePath (arc (k.cx, k.cy, k.arcRadius, startAngle, angle), roundStroke (5.0f));

    // Pointer, drawn pointing up and turned to the value's angle.
    const auto turn = juce::AffineTransform::rotation (angle).translated (k.cx, k.cy);
    juce::Path pointerShadow, pointer;
    // Both shapes point up (negative y) from the centre: the pointer starts 3 pixels inside the
    // cap's edge and runs half the cap's radius; the shadow is a pixel larger on each side.
    pointerShadow.addRoundedRectangle (-2.6f, 2.0f - k.rc, 5.2f, k.rc / 2.0f + 2.0f, 2.6f);
    pointer.addRoundedRectangle (-1.5f, 3.0f - k.rc, 3.0f, k.rc / 2.0f, 1.5f);
    g.setColour (black (0x73));
    g.fillPath (pointerShadow, turn);
    g.setColour (kCream);
    g.fillPath (pointer, turn);
}

// Layers go shadow, track, body, cap, then rim, each over the one before.
void Look::drawKnobFace (juce::Graphics& g, juce::Rectangle<int> bounds, float startAngle, float endAngle)
{
    const auto k = KnobShape::of (bounds);
    const auto cx = k.cx, cy = k.cy, rb = k.rb, rc = k.rc;

    // A soft shadow under the body.
    const auto rs = rb + 8.0f, sy = cy + 3.5f;
    // The shadow's radius is rb + 8, centred 3.5 pixels low. The stop at 0.92 rb / rs (about 0.68
    // for rb 23) keeps it dark under the body's edge before it fades out at rs.
    juce::ColourGradient shadow (black (0x99), cx, sy, juce::Colours::transparentBlack, cx + rs, sy, true);
    shadow.addColour (0.92 * rb / rs, black (0x73));
    g.setGradientFill (shadow);
    g.fillEllipse (cx - rs, sy - rs, 2.0f * rs, 2.0f * rs);

    g.setColour (kPanel.brighter (0.25f));
    g.strokePath (arc (cx, cy, k.arcRadius, startAngle, endAngle), roundStroke (5.0f));

    g.setGradientFill (juce::ColourGradient (kKnobBodyTop, cx, cy - rb, kKnobBodyBottom, cx, cy + rb, false));
    g.fillEllipse (cx - rb, cy - rb, 2.0f * rb, 2.0f * rb);

    // The radial highlight sits up and left of centre and reaches kBg toward the lower right,
    // lighting the cap from above.
    juce::ColourGradient cap (kKnobCapLight, cx - 0.4f * rc, cy - 0.55f * rc, kBg, cx + 0.5f * rc, cy + 1.05f * rc, true);
    cap.addColour (0.55, kKnobCapMid);
    g.setGradientFill (cap);
    g.fillEllipse (cx - rc, cy - rc, 2.0f * rc, 2.0f * rc);

    // Rim: light catches the upper edge, the lower edge falls into shade.
    const juce::PathStrokeType rimStroke (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const auto pi = juce::MathConstants<float>::pi;
    g.setColour (white (0x29));
    // The rim runs 0.8 inside the cap so the 1.2-wide stroke stays on it: ±1.25 radians about
    // twelve lit, ±1.1 about six shaded.
    g.strokePath (arc (cx, cy, rc - 0.8f, -1.25f, 1.25f), rimStroke);
    g.setColour (black (0x59));
    g.strokePath (arc (cx, cy, rc - 0.8f, pi - 1.1f, pi + 1.1f), rimStroke);
}
} // namespace cdl
