// Drawing shared by the equaliser graphs. Message thread.
#include "GraphDrawing.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FreeEq.h"
#include "cdl/ui/Palette.h"

namespace cdl::graph
{
namespace
{
    // Shared by the grid's labels and its non-zero gain and frequency lines.
    const juce::Colour kLabel = kCream.withAlpha ((juce::uint8) 0x73);
    const juce::Colour kFaintLine = kCream.withAlpha ((juce::uint8) 0x12);

    // Builds an open polyline through all kPoints analysis frequencies, left to right. x comes
    // from the frequency and y from the callback, and the first point starts the sub-path.
    juce::Path pathThrough (const GraphGeometry& geo, const std::function<float (int)>& yOf)
    {
        juce::Path path;
        for (int i = 0; i < GraphGeometry::kPoints; ++i)
        {
            const juce::Point<float> point { geo.x (GraphGeometry::analysisFrequency (i)), yOf (i) };
            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }
        return path;
    }

    /** A copy of an open path closed along a horizontal line at y. */
    juce::Path closedAt (juce::Path path, const GraphGeometry& geo, float y)
    {
        // The path is taken by value, so the caller's copy stays open for stroking. The closing
        // edge runs from the right edge to the left edge because the path ends at 20 kHz
        // (plotRight) and starts at 30 Hz (kPlotLeft).
        path.lineTo (geo.plotRight(), y);
        path.lineTo (GraphGeometry::kPlotLeft, y);
        path.closeSubPath();
        return path;
    }
} // namespace

// The panel is inset 10 px at the sides and 4 px at the top and bottom. std::max keeps a tiny
// component from giving a negative size.
void drawPanel (juce::Graphics& g, int width, int height)
{
    g.setColour (kPanel.withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (10.0f, 4.0f, (float) std::max (0, width - 20), (float) std::max (0, height - 8), 8.0f);
}

void drawGrid (juce::Graphics& g, const GraphGeometry& geo)
{
    g.setFont (juce::Font (10.0f));

    // The lines are fixed at +-12 dB whatever maxGainDb is, and y clamps any out-of-range gain to
    // an edge. With maxGainDb 18 and plotH 200, +12 dB lands at 16 + 200 * 6 / 36 ≈ 49.3.
    for (const int db : { -12, -6, 0, 6, 12 })
    {
        const float y = geo.y ((float) db);
        // With no plot width the line is skipped, but its label is still drawn.
        if (geo.plotW > 0.0f)
        {
            g.setColour (db == 0 ? kCream.withAlpha ((juce::uint8) 0x38) : kFaintLine);
            // Truncating y to a whole pixel keeps each 1 px line on a single row instead of
            // blurring across two.
            g.fillRect (juce::Rectangle<float> (GraphGeometry::kPlotLeft, (float) (int) y, geo.plotW, 1.0f));
        }
        g.setColour (kLabel);
        // The label box ends at x = 42, just left of the plot at 46. Positive gains get a "+", and
        // 0 dB gets no sign.
        g.drawText ((db > 0 ? "+" : "") + juce::String (db), juce::Rectangle<float> (18.0f, y - 6.0f, 24.0f, 12.0f), juce::Justification::centredRight, true);
    }

    for (const int hz : { 50, 100, 200, 500, 1000, 2000, 5000, 10000 })
    {
        const float x = geo.x (hz);
        if (geo.plotH > 0.0f)
        {
            g.setColour (kFaintLine);
            g.fillRect (juce::Rectangle<float> ((float) (int) x, GraphGeometry::kPlotTop, 1.0f, geo.plotH));
        }
        g.setColour (kLabel);
        // Every value of 1000 or more is a whole multiple of 1000, so integer division is exact:
        // 1000 gives "1k" and 10000 gives "10k".
        const auto text = hz >= 1000 ? juce::String (hz / 1000) + "k" : juce::String (hz);
        g.drawText (text, juce::Rectangle<float> (x - 20.0f, geo.plotBottom() + 3.0f, 40.0f, 12.0f), juce::Justification::centred, false);
    }
}

void drawPanelAndGrid (juce::Graphics& g, CachedLayer& cache, const GraphGeometry& geo, int width, int height)
{
    cache.paint (g, { width, height }, [&] (juce::Graphics& layer)
                 {
        // Filling the whole layer makes it opaque, so copying it covers everything painted before.
        layer.fillAll (kBg);
        drawPanel (layer, width, height);
        drawGrid (layer, geo); });
}

void drawSpectrum (juce::Graphics& g, const GraphGeometry& geo, const GraphSpectrum& spectrum, juce::Colour fill, juce::Colour line, float lineWidth)
{
    // Levels map from -12 dB at the top to -96 dB at the bottom, and the fill reaches down to the
    // plot bottom.
    const auto path = pathThrough (geo, [&] (int i)
                                   { return geo.spectrumY (spectrum.level (i)); });
    g.setColour (fill);
    g.fillPath (closedAt (path, geo, geo.plotBottom()));
    g.setColour (line);
    g.strokePath (path, juce::PathStrokeType (lineWidth));
}

void drawCurve (juce::Graphics& g, const GraphGeometry& geo, const CurvePoints& curve, juce::Colour fill, juce::Colour line)
{
    const auto path = pathThrough (geo, [&] (int i)
                                   { return geo.curveY (curve[(size_t) i]); });
    g.setColour (fill);
    // Half the plot height is where y (0) falls, so boosts fill above the 0 dB line and cuts fill
    // below it.
    g.fillPath (closedAt (path, geo, GraphGeometry::kPlotTop + geo.plotH / 2.0f));
    g.setColour (line);
    g.strokePath (path, juce::PathStrokeType (1.8f));
}

void drawHandle (juce::Graphics& g, juce::Point<float> centre, float ringDiameter, float ringWidth, juce::Colour colour, float dotDiameter)
{
    const auto circle = [centre] (float diameter)
    { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    // A dark disc 2 px wider than the ring hides the curve and grid behind the handle.
    g.setColour (kBg);
    g.fillEllipse (circle (ringDiameter + 2.0f));
    g.setColour (colour);
    g.drawEllipse (circle (ringDiameter), ringWidth);
    if (dotDiameter > 0.0f)
        g.fillEllipse (circle (dotDiameter));
}

juce::String bandReadout (int type, float frequency, float gainDb, float q)
{
    // The names carry their own trailing spaces as a separator, and index 0 adds nothing. Clamping
    // keeps an out-of-range type from reading past the table.
    static const char* const kTypeNames[] { "", "Low Shelf   ", "High Shelf   ", "High Pass   ", "Low Pass   ", "Air   " };
    const int t = std::clamp (type, 0, 5);

    juce::String text = kTypeNames[t];
    // From 1000 Hz up, the value is shown in kHz with two decimals, so 1250 gives "1.25 kHz".
    // Lower values are whole Hz rounded by roundHalfEven.
    text << (frequency >= 1000.0f ? juce::String (frequency / 1000.0f, 2) + " kHz" : juce::String (roundHalfEven (frequency)) + " Hz");

    // Pass filters show only a slope: q goes through roundedIndex into 1..kMaxSections, times 12.
    // Two sections give "24 dB/oct".
    if (t == FreeEq::highPass || t == FreeEq::lowPass)
        return text + "   " + juce::String (roundedIndex (q, 1, FreeEq::kMaxSections) * 12) + " dB/oct";

    // The gain gets one decimal and a "+" when positive, so 3 gives "+3.0 dB".
    text << "   " << (gainDb > 0.0f ? "+" : "") << juce::String (gainDb, 1) << " dB";
    if (t == FreeEq::bell || t == FreeEq::air)
        text << "   Q " << juce::String (q, 2);
    return text;
}

void drawReadout (juce::Graphics& g, const GraphGeometry& geo, juce::Point<float> handle, const juce::String& text)
{
    // The box is centred on the handle but pulled left so it ends at the plot's right edge, and
    // kPlotLeft wins if the plot is narrower than 300 px. For example, plotRight 700 and handle.x
    // 650 give min (500, 400) = 400.
    const float left = std::max (GraphGeometry::kPlotLeft, std::min (handle.x - 150.0f, geo.plotRight() - 300.0f));
    // Within 30 px of the plot top, the box goes 12 px below the handle. Otherwise its 16 px
    // height ends 12 px above it.
    const float top = handle.y < GraphGeometry::kPlotTop + 30.0f ? handle.y + 12.0f : handle.y - 28.0f;

    g.setFont (juce::Font (13.5f, juce::Font::bold));
    g.setColour (kCream.withAlpha ((juce::uint8) 0xF2));
    g.drawText (text, juce::Rectangle<float> (left, top, 300.0f, 16.0f), juce::Justification::centred, true);
}
} // namespace cdl::graph
