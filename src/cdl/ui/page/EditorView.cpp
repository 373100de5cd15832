// The page once built: where its children go, what it paints under them (the cached background
// of backdrop, logo, title, latency, section titles and ring frames; the main meter), its 33 ms
// timer and presses on its own surface. Message thread.
#include "cdl/dsp/DspMath.h"
#include "cdl/ui/Palette.h"
#include "cdl/ui/page/Editor.h"
#include "cdl/ui/page/SafeValues.h"

namespace cdl
{
namespace
{
    using page::kColumnWidth;
    using page::kPanelWidth;
    using page::kTopBarHeight;

    // Height of the label strip at the top of each cell; layOut caps it at the cell's height, so a
    // cell shorter than 18 px is all label.
    constexpr int kLabelHeight = 18;
    constexpr int kLinkButtonHeight = 20;
    constexpr int kMaxMeterTicks = 200; // a safe bound for a tiny step or a huge range
    // Share of the previous smoothed level kept on each timer tick while the level falls. For
    // example, smoothed 10 and input 0 give 8, then 6.4, then 5.12.
    constexpr float kMeterKeep = 0.8f;

    juce::Font bold (float size)
    {
        return juce::Font (size, juce::Font::bold);
    }
    juce::Font plain (float size)
    {
        return juce::Font (size, juce::Font::plain);
    }

    // The final true makes JUCE shorten text that does not fit with an ellipsis instead of letting
    // it spill out of the box.
    void drawText (juce::Graphics& g, const juce::String& text, float x, float y, float w, float h, juce::Justification justification)
    {
        g.drawText (text, juce::Rectangle<float> (x, y, w, h), justification, true);
    }

    /** Places one control's children in its cell; (x0, y0) is the cell's top left on the page. */
    void layOut (Editor::Control& control, int x0, int y0)
    {
        // The label takes the top min(height, 18) px, and r is what is left below it for the
        // slider, button or combo. A 122 px cell gives a label of 18 and r = 104.
        const int h = control.height;
        const int labelHeight = std::min (h, kLabelHeight);
        const int m = y0 + labelHeight;
        int r = h - labelHeight;
        // This puts an 18 px label just above a 28 px button centred in r. With r = 104 the
        // button's top is at m+38 and the label runs from m+16 to m+34, which leaves a 4 px gap.
        const juce::Rectangle<int> labelAboveCentre (x0, m + (r - 18) / 2 - 27, kColumnWidth, kLabelHeight);

        control.label.setBounds (x0, y0, kColumnWidth, labelHeight);

        // The bypass button takes the bottom min(r, 20) px and the slider keeps the rest. With r =
        // 104 the slider gets 84 and the button sits at m+84. When r is under 20, the 20 px button
        // is moved up by half the shortfall, so it stays centred on the strip it was given.
        if (control.hasBypassButton)
        {
            const int b = std::min (r, kLinkButtonHeight);
            r -= b;
            control.button->setBounds (x0 + 14, m + r - (kLinkButtonHeight - b) / 2, 76, kLinkButtonHeight);
            control.slider->setBounds (x0, m, kColumnWidth, r);
        }
        else
        {
            if (control.slider != nullptr)
                control.slider->setBounds (x0, m, kColumnWidth, r);
            if (control.button != nullptr)
            {
                // Inside a ring the button is 84 px wide and inset by 10; outside a ring it is 92
                // px wide and inset by 6.
                if (control.inRing)
                    control.button->setBounds (x0 + 10, m + (r - 28) / 2, 84, 28);
                else
                    control.button->setBounds (x0 + 6, m + (r - 28) / 2, 92, 28);
                // A lone button, or any button in a ring, moves its label from the top of the cell
                // to just above the centred button.
                if (control.slider == nullptr || control.inRing)
                    control.label.setBounds (labelAboveCentre);
            }
        }

        // This runs after the branches above, so a combo's label position replaces any set
        // earlier. With r = 104 the combo's top is at m+39 and the label ends at m+34.
        if (control.combo != nullptr)
        {
            control.combo->setBounds (x0 + 6, m + (r - 26) / 2, 92, 26);
            control.label.setBounds (x0, m + r / 2 - 36, kColumnWidth, kLabelHeight);
        }
    }

    /** A ring group of a knob followed only by buttons gets a frame that steps down to a band. */
    bool isKnobWithButtons (const juce::OwnedArray<Editor::Control>& controls, int first, int last)
    {
        // This needs at least two members, and the first must have a slider. Every later member
        // must be a button with no slider.
        if (last <= first || controls[first]->slider == nullptr)
            return false;
        for (int i = first + 1; i <= last; ++i)
            if (controls[i]->button == nullptr || controls[i]->slider != nullptr)
                return false;
        return true;
    }

    // The frame has full height over the knob's column and narrows to a band from u to d over the
    // button columns, with cubic curves between x1 and x2. Offsets 66 and 286 are in page
    // coordinates. For a knob at (0, 0) with height 122, c = 118, u = 72, d = 144, x1 = 286 and x2
    // = 326.
    juce::Path steppedFrame (const Editor::Control& knob, float X, float Y, float W, float H)
    {
        const float R = X + W, B = Y + H;
        const float c = 66.0f + (float) knob.y + (float) (knob.height - 18) / 2.0f;
        const float u = c - 46.0f, d = c + 26.0f;
        const float x1 = 286.0f + (float) knob.x, x2 = x1 + 40.0f, xm = x1 + 20.0f;

        juce::Path p;
        p.startNewSubPath (X + 8, Y);
        p.lineTo (x1, Y);
        p.cubicTo (xm, Y, xm, u, x2, u);
        p.lineTo (R - 8, u);
        p.quadraticTo (R, u, R, u + 8);
        p.lineTo (R, d - 8);
        p.quadraticTo (R, d, R - 8, d);
        p.lineTo (x2, d);
        p.cubicTo (xm, d, xm, B, x1, B);
        p.lineTo (X + 8, B);
        p.quadraticTo (X, B, X, B - 8);
        p.lineTo (X, Y + 8);
        p.quadraticTo (X, Y, X + 8, Y);
        p.closeSubPath();
        return p;
    }
} // namespace

// When sampleRate is not positive, ms becomes 0, so the text reads "LATENCY 0.0 ms". Below 10 ms
// one decimal is shown: 64 samples at 48000 Hz gives 1.333 ms, shown as "1.3". From 10 ms up, the
// value from roundHalfEven is shown.
juce::String Editor::latencyText (int latencySamples, double sampleRate)
{
    if (latencySamples <= 0)
        return "ZERO LATENCY";

    const double ms = sampleRate > 0.0 ? latencySamples * 1000.0 / sampleRate : 0.0;
    const auto number = ms < 10.0 ? juce::String (ms, 1) : juce::String (roundHalfEven (ms));
    return "LATENCY " + number + " ms";
}

// L and T are capped by the current size, so A and H never go negative. The meter uses the
// rightmost slot of up to 70 px, inset 24 px on each side. At 572 × 300 this gives meter bounds
// (526, 66, 22, 208).
void Editor::resized()
{
    const int L = std::min (getWidth(), kPanelWidth);
    const int T = std::min (getHeight(), kTopBarHeight);
    const int A = getWidth() - L;
    const int H = getHeight() - T;

    const int s = std::min (A, page::kMeterSlotWidth);
    meterBounds = { L + A - s + 24, T + 18, std::max (s - 48, 0), H >= 45 ? H - 44 : 0 };

    // This sits on the top bar after the grid. With 3 columns its x is 396.
    if (globalBypassButton != nullptr)
        globalBypassButton->setBounds (columns * kColumnWidth + 84, 11, 98, 24);

    // Cell coordinates are relative to the grid origin, so each cell is offset by the panel width
    // and the top bar height.
    for (auto* control : controls)
        layOut (*control, L + control->x, T + control->y);
}

void Editor::paint (juce::Graphics& g)
{
    // All but the meter stays the same between ticks: kept as one opaque image, drawn again
    // when the page's size or the latency text changes.
    shownLatency = processor.getLatencySamples();
    const auto latency = latencyText (shownLatency, processor.getSampleRate());
    // The cache is dropped only when the latency text changes, not on every sample change.
    // shownLatency is set here so that timerCallback can tell when the top bar needs a repaint.
    if (latency != backgroundLatency)
    {
        background.clear();
        backgroundLatency = latency;
    }
    background.paint (g, getLocalBounds(), [this] (juce::Graphics& layer)
                      { paintBackground (layer); });

    // The meter is painted over the cached layer on every paint call and is never part of the
    // cache.
    paintMeter (g);
}

// This runs only when the cached layer is rebuilt. Later steps paint over earlier ones: fill,
// optional backdrop callback, logo, title, latency, section headers and ring frames.
void Editor::paintBackground (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    const int L = std::min (width, kPanelWidth);

    g.fillAll (kBg);
    if (backdrop)
        backdrop (g, getLocalBounds());

    if (logo.isValid())
    {
        g.setOpacity (1.0f);
        // The logo is fitted centred into the left panel with a 12 px margin. The max with 0 keeps
        // the rectangle valid on a very small page.
        g.drawImage (logo, juce::Rectangle<int> (12, 12, std::max (L - 24, 0), std::max (height - 24, 0)).toFloat(), juce::RectanglePlacement::centred);
    }

    const auto titleFont = bold (22.0f);
    g.setColour (kCyan);
    g.setFont (titleFont);
    drawText (g, title, (float) (L + 8), 0.0f, (float) std::max (width - L - 8, 0), (float) std::min (height, 44), juce::Justification::centredLeft);

    // The latency text starts 22 px after the measured title width. A title 100 px wide with L =
    // 190 puts it at x = 312.
    const int titleWidth = juce::roundToInt (titleFont.getStringWidthFloat (title));
    g.setColour (kCream.withAlpha ((juce::uint8) 0x73));
    g.setFont (bold (10.5f));
    drawText (g, backgroundLatency, (float) (L + titleWidth + 22), 15.0f, 150.0f, 14.0f, juce::Justification::centredLeft);

    // Headers start at x = 196, which is 6 px into the grid. They sit at 48 + section.y, with a 1
    // px rule 23 px lower. For 3 columns the rule is 300 px long.
    const float gridWidth = (float) (columns * kColumnWidth - 12);
    for (const auto& section : sections)
    {
        g.setColour (kCyan);
        g.setFont (bold (15.0f));
        drawText (g, section.title.toUpperCase(), 196.0f, (float) (48 + section.y), gridWidth, 24.0f, juce::Justification::centredLeft);
        g.setColour (kCyan.withAlpha ((juce::uint8) 0x59));
        g.fillRect (196.0f, (float) (71 + section.y), gridWidth, 1.0f);
    }

    paintRingFrames (g);
}

// Each frame spans from the first control's column to the last control's column, and its height
// comes from the first control alone. First at x = 0 and last at x = 208 give W = 306; a first
// height of 122 gives H = 132.
void Editor::paintRingFrames (juce::Graphics& g)
{
    for (const auto& [first, last] : ringGroups)
    {
        const auto& F = *controls[first];
        const auto& G = *controls[last];
        const float X = 193.0f + (float) F.x, Y = 47.0f + (float) F.y;
        const float W = (float) (G.x - F.x + 98), H = (float) (F.height + 10);

        juce::Path frame;
        if (isKnobWithButtons (controls, first, last))
            frame = steppedFrame (F, X, Y, W, H);
        else
            frame.addRoundedRectangle (X, Y, W, H, 8.0f);

        // A nearly transparent fill is drawn first, then a faint 1 px outline.
        g.setColour (kCyan.withAlpha ((juce::uint8) 0x08));
        g.fillPath (frame);
        g.setColour (kCyan.withAlpha ((juce::uint8) 0x2E));
        g.strokePath (frame, juce::PathStrokeType (1.0f));
    }
}

// The bar fills downward from its top in proportion to meterSmoothed / meterRange. For example, a
// range of 24 and a smoothed value of 6 fill the top quarter and read "-6.0 dB".
void Editor::paintMeter (juce::Graphics& g)
{
    const auto bar = meterBounds.toFloat();
    const float bx = bar.getX(), by = bar.getY(), bw = bar.getWidth(), bh = bar.getHeight();
    const auto yOf = [&] (float db)
    { return by + unitProportion (db / meterRange) * bh; };

    g.setColour (kPanel);
    g.fillRoundedRectangle (bar, 4.0f);
    g.setColour (kCyan);
    g.fillRoundedRectangle (bx, by, bw, unitProportion (meterSmoothed / meterRange) * bh, 4.0f);

    // Ticks are drawn only for a positive step. A tick at or within 0.01 of the range's end is
    // skipped, so a range of 24 with step 6 gives ticks at 6, 12 and 18 only.
    if (tickStep > 0.0f)
    {
        const auto tickColour = kCream.withAlpha ((juce::uint8) 0x8C);
        const auto font = g.getCurrentFont();
        g.setFont (plain (9.5f));
        for (int i = 1; i <= kMaxMeterTicks && (float) i * tickStep < meterRange - 0.01f; ++i)
        {
            const float v = (float) i * tickStep;
            const float y = yOf (v);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
            g.fillRect (bx, y - 0.5f, bw, 1.0f);
            g.setColour (tickColour);
            g.fillRect (bx - 4.0f, y - 0.5f, 3.0f, 1.0f);
            drawText (g, juce::String (roundHalfEven (v)), bx - 25.0f, y - 6.0f, 19.0f, 12.0f, juce::Justification::centredRight);
        }
        g.setFont (font);

        // The marker is drawn only while ticks are enabled, and only above 0.05, so an absent
        // callback draws nothing.
        const float marker = meterMarker ? meterMarker() : 0.0f;
        if (marker > 0.05f)
        {
            g.setColour (kOrange);
            g.fillRect (bx - 3.0f, yOf (marker) - 1.0f, bw + 6.0f, 2.0f);
        }
    }

    // If meterText is set, its first line replaces the dB value, and any text after the first
    // newline replaces the caption. "3 dB\nGAIN" shows "3 dB" above the bar and "GAIN" below it.
    auto value = juce::String (-meterSmoothed, 1) + " dB";
    auto caption = meterCaption;
    if (meterText)
    {
        const auto text = meterText();
        value = text.upToFirstOccurrenceOf ("\n", false, false);
        if (text.containsChar ('\n'))
            caption = text.fromFirstOccurrenceOf ("\n", false, false);
    }
    g.setColour (kCream);
    g.setFont (plain (12.0f));
    // The value sits 18 px above the bar and the caption just below it. Both boxes reach 24 px
    // past each side of the bar.
    drawText (g, value, bx - 24.0f, by - 18.0f, bw + 48.0f, 16.0f, juce::Justification::centred);
    drawText (g, caption, bx - 24.0f, by + bh + 2.0f, bw + 48.0f, 16.0f, juce::Justification::centred);
}

void Editor::timerCallback()
{
    // Only the top bar is repainted here. paint then reads the new latency, changes the text and
    // drops the cache.
    if (processor.getLatencySamples() != shownLatency)
        repaint (0, 0, getWidth(), std::min (getHeight(), kTopBarHeight));

    placeRings();
    updateStatuses();

    // A non-finite or negative level counts as 0. A rise is taken at once, and a fall eases by
    // kMeterKeep per tick.
    const float v = std::max (finiteOrZero (meterLevel ? meterLevel() : 0.0f), 0.0f);
    meterSmoothed = meterSmoothed < v ? v : kMeterKeep * meterSmoothed + (1.0f - kMeterKeep) * v;

    // Margins of 30 px on the sides and 22 px above and below cover the tick labels at bx-25 and
    // the value and caption boxes. Otherwise the whole page is repainted.
    if (knobThresholds.empty() && knobLevels.empty() && knobMeters.empty())
        repaint (meterBounds.getX() - 30, meterBounds.getY() - 22, meterBounds.getWidth() + 60, meterBounds.getHeight() + 44);
    else
        repaint();
}

// This resets the cursor when the pointer moves over the page's own surface.
void Editor::mouseMove (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

// This only sees presses that no child took. A dimmed slider does not take clicks, so the first
// press undims it and gives its clicks back. A press on a slider whose bypass is on turns the
// bypass off as one complete gesture. Each press does at most one of these, then returns.
void Editor::mouseDown (const juce::MouseEvent& e)
{
    for (auto* control : controls)
    {
        if (control->slider == nullptr || ! control->slider->getBounds().contains (e.getPosition()))
            continue;

        if (control->dimmed)
        {
            control->dimmed = false;
            control->slider->setAlpha (1.0f);
            control->label.setAlpha (1.0f);
            control->slider->setInterceptsMouseClicks (true, true);
            return;
        }
        if (control->bypassParam != nullptr && control->bypassParam->getValue() > 0.5f && control->buttonAttachment != nullptr)
        {
            control->buttonAttachment->setValueAsCompleteGesture (0.0f);
            return;
        }
    }
}

// Presses act at once in mouseDown, so drag and release on the page do nothing.
void Editor::mouseDrag (const juce::MouseEvent&) {}

void Editor::mouseUp (const juce::MouseEvent&) {}
} // namespace cdl
