// The free-equaliser graph: the response of the eight free bands, plus an owner's base curve,
// drawn over a live spectrum of the output, edited directly with the mouse, wheel and keys.
// Reusable: it knows the free-band parameter IDs (prefix + band number + suffix) and nothing
// of the product. The class is split by concern: model and timer here, editing in
// FreeEqGraphEditing.cpp, drawing in FreeEqGraphPainting.cpp. Message thread.
#pragma once

#include "cdl/dsp/FreeEq.h"
#include "cdl/dsp/Scope.h"
#include "cdl/ui/CachedLayer.h"
#include "cdl/ui/Palette.h"
#include "cdl/ui/graph/FreeBands.h"
#include "cdl/ui/graph/GraphGeometry.h"
#include "cdl/ui/graph/GraphSpectrum.h"
#include "cdl/ui/graph/ParamUndo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace cdl
{
class FreeEqGraph : public juce::Component,
                    private juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    FreeEqGraph (juce::AudioProcessorValueTreeState& state, Scope& scope, std::function<double()> getSampleRate, juce::String prefix);
    ~FreeEqGraph() override;

    /** The audio thread's free-band solo index (-1 none); set by the owner. */
    std::atomic<int>* soloIndex = nullptr;

    /** Response in dB added to every curve value (the page's cut filters); set by the owner. */
    std::function<double (double frequency)> baseCurveDb;

    /** Fill of the curve, rings of boosting bands and the solo pill. */
    juce::Colour curveColour = kOrange;

    /** Q of a Bell made by a press on the curve. */
    float newBellQ = 1.0f;

    /** Band last dragged, the wheel's fallback target until that band is switched off. */
    int lastTouchedBand = -1;

    /** Millisecond counter read by every rule that depends on time; tests step their own. */
    Clock clock = []
    { return juce::Time::getMillisecondCounter(); };

    /** Refreshes the spectrum of scope ring 0 and repaints. */
    void compute();

    /** Value in dB of the drawn response at a frequency. */
    double curveDb (double frequency) const;

    /** Handle of a band: its frequency and gain, High Pass and Low Pass on the 0 dB line. */
    juce::Point<float> centre (int band) const;

    /** 0 when p lies within 12 px of the curve (vertically), else -1. */
    int lineAt (juce::Point<float> p) const;

    /** Writes a band setting's real value without a change gesture; a missing ID is skipped. */
    void set (int band, const char* suffix, float value);

    /** Switches a band off (its frequency and Q stay), resetting its gain, switch and type. */
    void remove (int band);

    /** Removes the whole selected group when band belongs to it, else that band alone. */
    void removeWithGroup (int band);

    /** Smoothed spectrum level in dB at analysis point i. */
    float spectrumLevel (int i) const noexcept { return outSpectrum.level (i); }

    /** Bands selected by a marquee, bit n for band n. */
    juce::uint64 selection() const noexcept { return group; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    /** The 33 ms tick; public so that the frame-cost benchmark can drive it headless. */
    void timerCallback() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    GraphGeometry geometry() const noexcept { return { (float) getWidth(), (float) getHeight() }; }
    double sampleRate() const { return GraphGeometry::usableSampleRate (getSampleRate()); }

    using Setting = FreeBands::Setting;

    juce::String id (int band, const char* suffix) const { return bands.id (band, suffix); }
    bool inGroup (int band) const noexcept { return band >= 0 && band < 64 && ((group >> band) & 1) != 0; }

    bool inCreateZone (juce::Point<float> p) const;
    /** -1 in the left edge's x range, +1 in the right edge's, else 0. */
    int edgeAt (float x) const;

    int soloNow() const noexcept { return soloIndex != nullptr ? soloIndex->load() : -1; }
    void setSolo (int band) noexcept;

    /** Closes the change gestures that a press opened on the grabbed band. */
    void endDrag();

    double curveDb (const FreeBands::Response&, double frequency) const;

    /** Drawing: a readout line of a band and the layers of paint. */
    juce::String readout (int band) const;
    juce::Colour handleColour (int band, bool eqBypassed) const;
    void paintBands (juce::Graphics&, const GraphGeometry&, bool eqBypassed) const;

    juce::AudioProcessorValueTreeState& state;
    Scope& scope;
    std::function<double()> getSampleRate;
    juce::String prefix;
    FreeBands bands;

    juce::TextButton undoButton;
    ParamUndo paramUndo;
    juce::TextButton bypassButton { "EQ BYPASS" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    GraphSpectrum outSpectrum;
    CachedLayer background { CachedLayer::Content::opaque }; // background, panel and grid

    int dragBand = -1;
    int bandUnderMouse = -1;
    int hoverBand = -1;
    int createdBand = -1;
    juce::uint32 createdMs = 0;
    juce::Point<float> createdAt;
    juce::uint32 lastSlopeMs = 0;
    bool newBandGesture = false;
    bool momentarySolo = false;
    float pressY = 0.0f;
    juce::uint64 group = 0;
    bool marqueeActive = false;
    juce::Point<float> marqueeStart, marqueeEnd;
    float groupStartFreq[FreeEq::kBands] {};
    float groupStartGain[FreeEq::kBands] {};
    float dragStartFreq = 1000.0f;
    float dragStartGain = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreeEqGraph)
};
} // namespace cdl
