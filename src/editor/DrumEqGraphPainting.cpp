// Drawing of the drum-chain graph: panel, grid, the output spectrum and the spectra of the
// active parallel stages with their labels, the combined curve, the free bands with their pills
// and readout, and the nodes with their labels and pills. Reads the parameters and the
// interaction state and changes nothing. Message thread.
#include "editor/DrumEqGraph.h"

#include "cdl/ui/Palette.h"
#include "cdl/ui/graph/GraphDrawing.h"
#include "cdl/ui/graph/SoloPill.h"
#include "editor/EditorColours.h"
#include "engine/VortaneProcessor.h"

namespace
{
using cdl::kBg;
using cdl::kBlue;
using cdl::kCream;
using cdl::kCyan;
using cdl::kOrange;
using Setting = cdl::FreeBands::Setting;

// Only a gain below -0.05 dB draws as a cut, in blue, so values a hair below zero keep the boost
// colour.
constexpr float kVisibleGainDb = 0.05f;
const juce::Colour kBypassedHandle = kCream.withAlpha ((juce::uint8) 0x59);

juce::Font labelFont()
{
    return { 10.5f, juce::Font::bold };
}
} // namespace

void DrumEqGraph::paint (juce::Graphics& g)
{
    const auto geo = plot();

    // The cached background is drawn first. The spectra and the curve are clipped to the plot;
    // bands and nodes are drawn after the clip is restored, so handles, pills and readouts near
    // the edges can spill past it.
    cdl::graph::drawPanelAndGrid (g, background, geo, getWidth(), getHeight());

    {
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (geo.plot().toNearestInt());

        cdl::graph::drawSpectrum (g, geo, outSpectrum, kCyan.withAlpha ((juce::uint8) 0x21), kCyan.withAlpha ((juce::uint8) 0x73), 1.0f);
        paintStageSpectra (g, geo);

        // The curve is pinned to the plot's gain range, as the handles are.
        const auto curve = designCurve();
        // The curve is designed once per paint and sampled at the kPoints analysis frequencies.
        cdl::graph::CurvePoints points;
        for (int i = 0; i < cdl::GraphGeometry::kPoints; ++i)
            points[(size_t) i] = std::clamp (curveDb (curve, cdl::GraphGeometry::analysisFrequency (i)), (double) -geo.maxGainDb, (double) geo.maxGainDb);
        cdl::graph::drawCurve (g, geo, points, kOrange.withAlpha ((juce::uint8) 0x29), kCream);
    }

    paintBands (g, geo);
    paintNodes (g, geo);
}

void DrumEqGraph::paintStageSpectra (juce::Graphics& g, const cdl::GraphGeometry& geo) const
{
    // A parallel stage shows only with its amount above 0.05 and its bypass below 0.5.
    const bool bodyActive = parameter ("bodyc") > 0.05f && parameter ("bodycbyp") < 0.5f;
    const bool powerActive = parameter ("power") > 0.05f && parameter ("powerbyp") < 0.5f;

    const auto stage = [&] (const cdl::GraphSpectrum& spectrum, juce::Colour colour, const juce::String& label, int row)
    {
        cdl::graph::drawSpectrum (g, geo, spectrum, colour.withAlpha ((juce::uint8) 0x42), colour.withAlpha ((juce::uint8) 0xE6), 1.2f);
        g.setColour (colour);
        g.setFont (labelFont());
        g.drawText (label, juce::Rectangle<float> (geo.plot().getX() + 8.0f, geo.plotBottom() - 18.0f - 15.0f * (float) row, 240.0f, 13.0f), juce::Justification::centredLeft, true);
    };

    // POWER takes row 1, 15 px above BODY's label, when both show, and row 0 otherwise. Rows stack
    // upward from 18 px above the plot's bottom. The reduction prints with one decimal, for
    // example "comp -2.0 dB".
    if (powerActive)
        stage (powerSpectrum, vortane::kViolet, "POWER  comp -" + juce::String (powerGrShown, 1) + " dB", bodyActive ? 1 : 0);
    if (bodyActive)
        stage (bodySpectrum, kOrange, "BODY PARALLEL  comp -" + juce::String (bodyGrShown, 1) + " dB", 0);
}

void DrumEqGraph::paintBands (juce::Graphics& g, const cdl::GraphGeometry& geo) const
{
    const int solo = processor.freeEq.soloBand.load();

    for (int band = 0; band < cdl::FreeEq::kBands; ++band)
    {
        if (! bands.isOn (band))
            continue;

        const auto h = bands.handle (band, geo);
        const bool bypassed = bands.isBypassed (band);
        const auto colour = bypassed ? kBypassedHandle : bands.value (band, Setting::gain) < -kVisibleGainDb ? kBlue
                                                                                                             : kCream;
        // The readout follows the dragged band and the band directly under the pointer.
        const bool pointed = band == dragFree || band == freeUnderMouse;

        cdl::graph::drawHandle (g, h, 12.0f, 1.8f, colour, pointed ? 6.0f : 0.0f);
        // The soloed band keeps its solo pill after the pointer leaves; the switch pill shows only
        // on the hovered band.
        if (band == hoverFree || band == solo)
            cdl::SoloPill::paint (g, geo.soloPill (h), band == solo, kOrange, "S");
        if (band == hoverFree)
            cdl::SoloPill::paint (g, geo.switchPill (h), bypassed, kBlue, bypassed ? "OFF" : "ON");
        if (pointed)
            cdl::graph::drawReadout (g, geo, h, cdl::graph::bandReadout (bands.typeOf (band), bands.value (band, Setting::frequency), bands.value (band, Setting::gain), bands.value (band, Setting::q)));
    }
}

void DrumEqGraph::paintNodes (juce::Graphics& g, const cdl::GraphGeometry& geo) const
{
    const auto n = nodes();
    const auto active = filters (n).active;

    for (int index = 0; index < vortane::tone::kStages; ++index)
    {
        const auto& node = n[(size_t) index];
        const auto h = handle (node);
        const bool cut = node.gainDb < -kVisibleGainDb;
        const auto colour = node.bypassed ? kBypassedHandle : cut ? kBlue
                                                                  : kOrange;
        // The dot marks nodes that shape the curve, or the one being dragged, but never a bypassed
        // node.
        const bool dot = ! node.bypassed && (active[(size_t) index] || index == dragNode);

        cdl::graph::drawHandle (g, h, 14.0f, 2.0f, colour, dot ? 8.0f : 0.0f);

        // The label sits below the handle for a cut or for a handle within 20 px of the plot's
        // top, and above it otherwise.
        const float offset = cut || h.y < cdl::GraphGeometry::kPlotTop + 20.0f ? 10.0f : -23.0f;
        g.setFont (labelFont());
        g.setColour (kCream.withAlpha ((juce::uint8) (node.bypassed ? 0x66 : 0xE6)));
        g.drawText (node.label, juce::Rectangle<float> (h.x - 40.0f, h.y + offset, 80.0f, 13.0f), juce::Justification::centred, false);

        if (index == hoverNode || index == soloNode)
            cdl::SoloPill::paint (g, geo.soloPill (h), index == soloNode, kOrange, "S");
        if (index == hoverNode)
            cdl::SoloPill::paint (g, geo.switchPill (h), node.bypassed, kBlue, node.bypassed ? "OFF" : "ON");
    }
}
