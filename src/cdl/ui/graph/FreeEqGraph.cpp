// The free-equaliser graph's model: construction, band reads and writes, the curve from the
// equaliser's own band design, the spectrum, the timer and the end of its life. Message thread.
#include "FreeEqGraph.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/params/ParameterWrite.h"

#include <complex>

namespace cdl
{
namespace
{
    const char* const kBandSuffixes[] { "on", "f", "g", "q", "byp", "t" };

    // A Bell, shelf or Air band this close to 0 dB adds nothing to the curve.
    constexpr double kFlatGainDb = 0.02;

    double sectionDb (const Biquad& s, double omega)
    {
        const std::complex<double> z1 = std::polar (1.0, -omega);
        const std::complex<double> z2 = z1 * z1;
        const auto h = ((double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2) / (1.0 + (double) s.a1 * z1 + (double) s.a2 * z2);
        return 20.0 * std::log10 (std::abs (h) + 1e-12);
    }
} // namespace

FreeEqGraph::FreeEqGraph (juce::AudioProcessorValueTreeState& stateToUse, Scope& scopeToUse, std::function<double()> sampleRateSource, juce::String idPrefix) :
    state (stateToUse), scope (scopeToUse), getSampleRate (std::move (sampleRateSource)), prefix (std::move (idPrefix))
{
    bypassButton.setClickingTogglesState (true);
    bypassButton.setColour (juce::TextButton::buttonColourId, kPanel);
    bypassButton.setColour (juce::TextButton::buttonOnColourId, kBlue);
    bypassButton.setColour (juce::TextButton::textColourOffId, kCream.withAlpha ((juce::uint8) 0xBF));
    bypassButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    if (state.getParameter (prefix + "byp") != nullptr)
    {
        bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, prefix + "byp", bypassButton);
        addAndMakeVisible (bypassButton);
    }
    bypassButton.onStateChange = [this]
    { repaint(); };

    for (int band = 0; band < FreeEq::kBands; ++band)
        for (const char* suffix : kBandSuffixes)
            if (state.getParameter (id (band, suffix)) != nullptr)
                paramUndo.ids.add (id (band, suffix));

    ParamUndo::style (undoButton);
    undoButton.onClick = [this]
    {
        if (paramUndo.undo (state))
            repaint();
    };
    addAndMakeVisible (undoButton);

    setWantsKeyboardFocus (true);
    startTimer (33);
}

FreeEqGraph::~FreeEqGraph()
{
    stopTimer();
    endDrag();
    setSolo (-1);
}

float FreeEqGraph::value (int band, const char* suffix) const
{
    return parameterValue (state, id (band, suffix));
}

bool FreeEqGraph::isActive (int band) const
{
    return band >= 0 && band < FreeEq::kBands && value (band, "on") > 0.5f;
}

int FreeEqGraph::typeOf (int band) const
{
    return roundHalfEven (value (band, "t"));
}

bool FreeEqGraph::isPass (int band) const
{
    const int type = typeOf (band);
    return type == FreeEq::highPass || type == FreeEq::lowPass;
}

int FreeEqGraph::lowestInactiveBand() const
{
    for (int band = 0; band < FreeEq::kBands; ++band)
        if (! isActive (band))
            return band;
    return -1;
}

bool FreeEqGraph::anyBandActive() const
{
    for (int band = 0; band < FreeEq::kBands; ++band)
        if (isActive (band))
            return true;
    return false;
}

void FreeEqGraph::set (int band, const char* suffix, float newValue)
{
    setParameterValue (state, id (band, suffix), newValue);
}

void FreeEqGraph::setSolo (int band) noexcept
{
    if (soloIndex != nullptr)
        soloIndex->exchange (band);
}

double FreeEqGraph::curveDb (double frequency) const
{
    const double fs = sampleRate();
    const double omega = 2.0 * juce::MathConstants<double>::pi * frequency / fs;
    double db = baseCurveDb ? baseCurveDb (frequency) : 0.0;

    for (int band = 0; band < FreeEq::kBands; ++band)
    {
        if (! isActive (band) || isBypassed (band))
            continue;

        const double gain = value (band, "g");
        if (std::abs (gain) <= kFlatGainDb && ! isPass (band))
            continue;

        Biquad sections[FreeEq::kMaxSections];
        const int count = FreeEq::design (sections, typeOf (band), fs, value (band, "f"), value (band, "q"), gain);
        for (int k = 0; k < count; ++k)
            db += sectionDb (sections[k], omega);
    }
    return db;
}

juce::Point<float> FreeEqGraph::centre (int band) const
{
    const auto geo = geometry();
    return { geo.x (value (band, "f")), geo.y (isPass (band) ? 0.0f : value (band, "g")) };
}

int FreeEqGraph::lineAt (juce::Point<float> p) const
{
    const auto geo = geometry();
    const float y = geo.y ((float) curveDb (geo.frequencyAt (p.x)));
    return std::abs (y - p.y) <= 12.0f ? 0 : -1;
}

int FreeEqGraph::handleAt (juce::Point<float> p, float radius) const
{
    int nearest = -1;
    float nearestDistance = radius;

    for (int band = 0; band < FreeEq::kBands; ++band)
    {
        if (! isActive (band))
            continue;

        const float distance = centre (band).getDistanceFrom (p);
        if (distance < nearestDistance)
        {
            nearest = band;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void FreeEqGraph::remove (int band)
{
    setParameterValueWithGesture (state, id (band, "on"), 0.0f);
    set (band, "g", 0.0f);
    set (band, "byp", 0.0f);
    set (band, "t", (float) FreeEq::bell);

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
        if (inGroup (member) && isActive (member))
            remove (member);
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
    else if (lastTouchedBand >= 0 && ! isActive (lastTouchedBand))
        lastTouchedBand = -1;

    if (momentarySolo && ! isMouseButtonDown (true))
    {
        setSolo (-1);
        momentarySolo = false;
    }

    const int solo = soloNow();
    if (solo >= 0 && ! isActive (solo))
        setSolo (-1);

    const bool canUndo = paramUndo.canUndo (state);
    undoButton.setEnabled (canUndo);
    undoButton.setAlpha (canUndo ? 1.0f : 0.4f);

    if (isShowing())
        compute();
}

void FreeEqGraph::visibilityChanged()
{
    if (isVisible())
        return;

    endDrag();
    marqueeActive = false;
    momentarySolo = false;
    setSolo (-1);
}
} // namespace cdl
