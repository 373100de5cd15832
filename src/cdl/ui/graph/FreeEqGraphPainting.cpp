// Drawing of the free-equaliser graph: panel, grid, output spectrum, response curve, band
// handles with their pills and readout, the marquee and the help line. Reads the parameters
// and the interaction state and changes nothing. Message thread.
#include "FreeEqGraph.h"

#include "cdl/ui/graph/GraphDrawing.h"
#include "cdl/ui/graph/SoloPill.h"

namespace cdl
{
namespace
{
    // Shown only while no band is on, as the paint method checks before drawing it.
    const char* const kHelpText = "Click on a line to add a band on that line (shelf near the ends)  -  click the left or right edge "
                                  "for High Pass / Low Pass  -  wheel for Q or slope  -  double-click a band to remove it";

    // Alpha for an element that fades while the EQ is bypassed. For example, the curve's stroke
    // uses 0x59 when bypassed and 0xFF otherwise.
    juce::uint8 dimmedWhen (bool dimmed, int dimmedAlpha, int fullAlpha)
    {
        return (juce::uint8) (dimmed ? dimmedAlpha : fullAlpha);
    }
} // namespace

juce::String FreeEqGraph::readout (int band) const
{
    return graph::bandReadout (bands.typeOf (band), bands.value (band, Setting::frequency), bands.value (band, Setting::gain), bands.value (band, Setting::q));
}

// A bypassed band is drawn in faint cream whatever its gain and whatever the EQ bypass is.
// Otherwise a cut below -0.05 dB is blue, and any other gain (0 dB or -0.04 dB, say) uses
// curveColour. That colour is dimmed while the whole EQ is bypassed.
juce::Colour FreeEqGraph::handleColour (int band, bool eqBypassed) const
{
    if (bands.isBypassed (band))
        return kCream.withAlpha ((juce::uint8) 0x59);

    const auto colour = bands.value (band, Setting::gain) < -0.05f ? kBlue : curveColour;
    return colour.withAlpha (dimmedWhen (eqBypassed, 0x66, 0xFF));
}

// Painting goes in layers: the cached panel and grid first, then the spectrum and curve clipped to
// the plot, then the handles, then the marquee and help line on top.
void FreeEqGraph::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const bool eqBypassed = bypassButton.getToggleState();

    graph::drawPanelAndGrid (g, background, geo, getWidth(), getHeight());

    {
        // The saved state restores the clip at the end of the block. This lets handles, pills and
        // readouts drawn afterwards reach past the plot's edges.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (geo.plot().toNearestInt());

        graph::drawSpectrum (g, geo, outSpectrum, kCyan.withAlpha ((juce::uint8) 0x21), kCyan.withAlpha ((juce::uint8) 0x73), 1.0f);

        // The response is designed afresh from the present band values on every paint. The curve
        // holds its curveDb value at each of the kPoints analysis frequencies.
        const auto response = bands.design (sampleRate());
        graph::CurvePoints curve;
        for (int i = 0; i < GraphGeometry::kPoints; ++i)
            curve[(size_t) i] = curveDb (response, GraphGeometry::analysisFrequency (i));
        graph::drawCurve (g, geo, curve, curveColour.withAlpha (dimmedWhen (eqBypassed, 0x0D, 0x29)), kCream.withAlpha (dimmedWhen (eqBypassed, 0x59, 0xFF)));
    }

    paintBands (g, geo, eqBypassed);

    if (marqueeActive)
    {
        // A rectangle built from two corner points spans them in either order, so a marquee
        // dragged up or left draws the same as one dragged down or right.
        const auto area = juce::Rectangle<float> (marqueeStart, marqueeEnd);
        g.setColour (kCream.withAlpha ((juce::uint8) 0x14));
        g.fillRect (area);
        g.setColour (kCream.withAlpha ((juce::uint8) 0x99));
        g.drawRect (area, 1.0f);
    }

    if (! bands.anyOn())
    {
        g.setColour (kCream.withAlpha ((juce::uint8) 0x73));
        g.setFont (juce::Font (11.0f));
        // The help line sits in the bottom 20 px of the plot, across its full width, and is cut
        // short with an ellipsis if it does not fit.
        g.drawText (kHelpText, juce::Rectangle<float> (GraphGeometry::kPlotLeft, geo.plotBottom() - 20.0f, geo.plotW, 20.0f), juce::Justification::centred, true);
    }
}

void FreeEqGraph::paintBands (juce::Graphics& g, const GraphGeometry& geo, bool eqBypassed) const
{
    // The solo state is read once, so every handle in this pass agrees on which band is soloed.
    const int solo = soloNow();

    for (int band = 0; band < FreeEq::kBands; ++band)
    {
        // Bands that are off get no handle, pills or readout.
        if (! bands.isOn (band))
            continue;

        const auto handle = centre (band);
        const auto colour = handleColour (band, eqBypassed);
        // A band being dragged or under the mouse gets an 8 px centre dot and the readout line.
        const bool pointed = band == dragBand || band == bandUnderMouse;

        graph::drawHandle (g, handle, 14.0f, 2.0f, colour, pointed ? 8.0f : 0.0f);

        // Grouped bands get an extra 22 px ring around the 14 px handle.
        if (inGroup (band))
        {
            g.setColour (kCream.withAlpha ((juce::uint8) 0xE6));
            g.drawEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (handle), 1.5f);
        }
        // The solo pill appears only when soloIndex is set, on the hovered band or the soloed one.
        // It is lit only on the soloed band.
        if (soloIndex != nullptr && (band == hoverBand || band == solo))
            SoloPill::paint (g, geo.soloPill (handle), band == solo, curveColour, "S");
        // The on/off pill appears only on the hovered band and reads OFF while the band is
        // bypassed.
        if (band == hoverBand)
            SoloPill::paint (g, geo.switchPill (handle), bands.isBypassed (band), kBlue, bands.isBypassed (band) ? "OFF" : "ON");
        if (pointed)
            graph::drawReadout (g, geo, handle, readout (band));
    }
}
} // namespace cdl
