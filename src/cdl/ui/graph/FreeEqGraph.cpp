// The free-equaliser graph's model: construction, band reads and writes, the curve from the
// equaliser's own band design, the spectrum, the timer and the end of its life. Message thread.
#include "FreeEqGraph.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/params/ParameterWrite.h"

namespace cdl
{
namespace
{
    // The ID suffixes of a band's settings, in the order of FreeEqGraph::Setting.
    const char* const kBandSuffixes[] { "on", "f", "g", "q", "byp", "t" };

    // A Bell, shelf or Air band this close to 0 dB adds nothing to the curve.
    constexpr double kFlatGainDb = 0.02;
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
    {
        for (int setting = 0; setting < (int) std::size (kBandSuffixes); ++setting)
        {
            bandParameters[band][setting] = state.getParameter (id (band, kBandSuffixes[setting]));
            if (bandParameters[band][setting] != nullptr)
                paramUndo.ids.add (id (band, kBandSuffixes[setting]));
        }
    }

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

float FreeEqGraph::value (int band, Setting setting) const
{
    const auto* parameter = bandParameters[band][(int) setting];
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

bool FreeEqGraph::isActive (int band) const
{
    return band >= 0 && band < FreeEq::kBands && value (band, Setting::on) > 0.5f;
}

int FreeEqGraph::typeOf (int band) const
{
    return roundHalfEven (value (band, Setting::type));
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

FreeEqGraph::Response FreeEqGraph::designResponse() const
{
    Response response;
    response.sampleRate = sampleRate();

    for (int band = 0; band < FreeEq::kBands; ++band)
    {
        if (! isActive (band) || isBypassed (band))
            continue;

        const double gain = value (band, Setting::gain);
        if (std::abs (gain) <= kFlatGainDb && ! isPass (band))
            continue;

        response.count += FreeEq::design (response.sections + response.count, typeOf (band), response.sampleRate, value (band, Setting::frequency), value (band, Setting::q), gain);
    }
    return response;
}

double FreeEqGraph::curveDb (const Response& response, double frequency) const
{
    const double base = baseCurveDb ? baseCurveDb (frequency) : 0.0;
    return base + sectionsDb (response.sections, response.count, frequency, response.sampleRate);
}

double FreeEqGraph::curveDb (double frequency) const
{
    return curveDb (designResponse(), frequency);
}

juce::Point<float> FreeEqGraph::centre (int band) const
{
    const auto geo = geometry();
    return { geo.x (value (band, Setting::frequency)), geo.y (isPass (band) ? 0.0f : value (band, Setting::gain)) };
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
