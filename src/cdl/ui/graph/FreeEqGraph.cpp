// The free-equaliser graph's model: construction, band reads and writes, the curve from the
// equaliser's own band design, the spectrum, the timer and the end of its life. Message thread.
#include "FreeEqGraph.h"

namespace cdl
{
namespace
{
} // namespace

// bands is built from prefix, which is declared before it and so is already set when bands is
// made.
FreeEqGraph::FreeEqGraph (juce::AudioProcessorValueTreeState& stateToUse, Scope& scopeToUse, std::function<double()> sampleRateSource, juce::String idPrefix) :
    state (stateToUse), scope (scopeToUse), getSampleRate (std::move (sampleRateSource)), prefix (std::move (idPrefix)), bands (state, prefix)
{
    bypassButton.setClickingTogglesState (true);
    bypassButton.setColour (juce::TextButton::buttonColourId, kPanel);
    bypassButton.setColour (juce::TextButton::buttonOnColourId, kBlue);
    bypassButton.setColour (juce::TextButton::textColourOffId, kCream.withAlpha ((juce::uint8) 0xBF));
    bypassButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    // The button is attached and shown only when the tree has an EQ-wide bypass setting under this
    // prefix; otherwise it is never added.
    if (state.getParameter (prefix + "byp") != nullptr)
    {
        bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, prefix + "byp", bypassButton);
        addAndMakeVisible (bypassButton);
    }
    bypassButton.onStateChange = [this]
    { repaint(); };

    // Undo snapshots cover every band setting the tree has.
    paramUndo.ids = bands.ids();

    ParamUndo::style (undoButton);
    undoButton.onClick = [this]
    {
        if (paramUndo.undo (state))
            repaint();
    };
    addAndMakeVisible (undoButton);

    setWantsKeyboardFocus (true);
    setOpaque (true); // the paint starts with the cached background
    // About 30 ticks a second drive the spectrum, the solo checks and the undo button.
    startTimer (33);
}

FreeEqGraph::~FreeEqGraph()
{
    // The timer stops first so no tick runs during teardown; open drag gestures are closed and the
    // solo is cleared so the audio thread is not left soloing a band this graph can no longer
    // release.
    stopTimer();
    endDrag();
    setSolo (-1);
}

void FreeEqGraph::set (int band, const char* suffix, float newValue)
{
    bands.set (band, suffix, newValue);
}

void FreeEqGraph::setSolo (int band) noexcept
{
    if (soloIndex != nullptr)
        soloIndex->exchange (band);
}

double FreeEqGraph::curveDb (const FreeBands::Response& response, double frequency) const
{
    const double base = baseCurveDb ? baseCurveDb (frequency) : 0.0;
    return base + response.db (frequency);
}

// Designs every band anew on each call; the private overload takes one Response for many
// frequencies.
double FreeEqGraph::curveDb (double frequency) const
{
    return curveDb (bands.design (sampleRate()), frequency);
}

juce::Point<float> FreeEqGraph::centre (int band) const
{
    return bands.handle (band, geometry());
}

int FreeEqGraph::lineAt (juce::Point<float> p) const
{
    const auto geo = geometry();
    // If the curve at the pointer's frequency is drawn at y 200, a pointer at y 210 is 10 px off
    // and counts as on the line.
    const float y = geo.y ((float) curveDb (geo.frequencyAt (p.x)));
    return std::abs (y - p.y) <= 12.0f ? 0 : -1;
}

void FreeEqGraph::remove (int band)
{
    bands.remove (band);

    // A removed band must no longer count as under the mouse.
    if (bandUnderMouse == band)
        bandUnderMouse = -1;
}

void FreeEqGraph::removeWithGroup (int band)
{
    if (! inGroup (band))
    {
        remove (band);
        return;
    }

    for (int member = 0; member < FreeEq::kBands; ++member)
        if (inGroup (member) && bands.isOn (member))
            remove (member);
    // Members already off are skipped; the selection empties once its bands are gone.
    group = 0;
}

void FreeEqGraph::compute()
{
    outSpectrum.refresh (scope, Scope::output, sampleRate());
    repaint();
}

void FreeEqGraph::resized()
{
    bypassButton.setBounds (getWidth() - 110, getHeight() - 28, 84, 18);
    undoButton.setBounds (getWidth() - 172, getHeight() - 28, 56, 18);
}

void FreeEqGraph::timerCallback()
{
    if (dragBand >= 0)
        lastTouchedBand = dragBand;
    else if (lastTouchedBand >= 0 && ! bands.isOn (lastTouchedBand))
        lastTouchedBand = -1;

    // Ends an Alt-press solo once no button is held on the graph, even if mouseUp did not run.
    if (momentarySolo && ! isMouseButtonDown (true))
    {
        setSolo (-1);
        momentarySolo = false;
    }

    const int solo = soloNow();
    // A soloed band switched off by any path, undo included, loses its solo.
    if (solo >= 0 && ! bands.isOn (solo))
        setSolo (-1);

    paramUndo.showOn (undoButton, state);

    // A hidden graph neither refreshes its spectrum nor repaints.
    if (isShowing())
        compute();
}

void FreeEqGraph::visibilityChanged()
{
    if (isVisible())
        return;

    // Nothing held by the mouse outlives hiding: drag gestures, the marquee and any solo are
    // closed here.
    endDrag();
    marqueeActive = false;
    momentarySolo = false;
    setSolo (-1);
}
} // namespace cdl
