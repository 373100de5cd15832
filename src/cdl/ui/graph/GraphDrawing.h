// Drawing shared by the equaliser graphs: the panel, the gain and frequency grids, a spectrum,
// a response curve, band handles and the one-line band readout. Message thread, from paint;
// nothing here changes state.
#pragma once

#include "cdl/ui/CachedLayer.h"
#include "cdl/ui/graph/GraphGeometry.h"
#include "cdl/ui/graph/GraphSpectrum.h"

#include <array>

namespace cdl::graph
{
/** Values of a response curve at the graph's analysis points. */
using CurvePoints = std::array<double, GraphGeometry::kPoints>;

void drawPanel (juce::Graphics&, int width, int height);

/** Gain lines at 0, +-6 and +-12 dB and frequency lines from 50 Hz to 10 kHz, labelled. */
void drawGrid (juce::Graphics&, const GraphGeometry&);

/** The background, the panel and the grid, which cover the whole graph: copied from the cache
    (opaque), which draws them again when the size changes. */
void drawPanelAndGrid (juce::Graphics&, CachedLayer& cache, const GraphGeometry&, int width, int height);

/** A spectrum filled down to the plot bottom and outlined. */
void drawSpectrum (juce::Graphics&, const GraphGeometry&, const GraphSpectrum&, juce::Colour fill, juce::Colour line, float lineWidth);

/** A response curve filled towards the 0 dB line and stroked 1.8 px wide. */
void drawCurve (juce::Graphics&, const GraphGeometry&, const CurvePoints&, juce::Colour fill, juce::Colour line);

/** A handle: a dark disc and a ring of the given diameter and width, with a centre dot of
    dotDiameter when that is above 0. */
void drawHandle (juce::Graphics&, juce::Point<float> centre, float ringDiameter, float ringWidth, juce::Colour colour, float dotDiameter);

/** One-line readout of a free band, e.g. "High Pass   120 Hz   24 dB/oct". */
juce::String bandReadout (int type, float frequency, float gainDb, float q);

/** Draws a readout centred on a 300 px line above the handle (below it near the plot top),
    kept inside the plot area. */
void drawReadout (juce::Graphics&, const GraphGeometry&, juce::Point<float> handle, const juce::String& text);
} // namespace cdl::graph
