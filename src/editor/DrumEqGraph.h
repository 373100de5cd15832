// The drum-chain graph under the drum page: the five tone stages of the close-microphone chain
// as nodes (SUB, BODY, CLEAN, ATTACK, AIR) and the eight free bands on one combined curve, over
// the spectra of the output and of the two parallel stages. Nodes and bands are dragged,
// switched, soloed and undone on the curve; a soloed node is heard through the processor's
// audition filter. Split by concern: model, timer and solo here, editing in
// DrumEqGraphEditing.cpp, drawing in DrumEqGraphPainting.cpp. Message thread.
#pragma once

#include "cdl/ui/CachedLayer.h"
#include "cdl/ui/graph/FreeBands.h"
#include "cdl/ui/graph/GraphGeometry.h"
#include "cdl/ui/graph/GraphSpectrum.h"
#include "cdl/ui/graph/ParamUndo.h"
#include "engine/close/ToneDesign.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class VortaneProcessor;

class DrumEqGraph : public juce::Component,
                    private juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    /** A tone stage as the graph shows it, read from the parameters whenever it is needed. */
    struct Node
    {
        const char* label;
        const char* gainId;
        const char* freqId; // null when the frequency is not dragged
        const char* bypassId;
        float freqHz;
        float gainDb;
        bool negated; // the gain parameter is a cut depth, drawn downward
        bool bypassed;
    };

    using Nodes = std::array<Node, vortane::tone::kStages>;

    /** The sections of the five nodes and which of them shape the curve. */
    struct NodeFilters
    {
        std::array<cdl::Biquad, vortane::tone::kStages> sections;
        std::array<bool, vortane::tone::kStages> active {};
    };

    explicit DrumEqGraph (VortaneProcessor&);
    ~DrumEqGraph() override;

    /** Millisecond counter read by every rule that depends on time; tests step their own. */
    Clock clock = []
    { return juce::Time::getMillisecondCounter(); };

    /** Analyses the three scope rings once and repaints. */
    void compute();

    Nodes nodes() const;
    NodeFilters filters (const Nodes&) const;

    /** Response in dB of the free bands, and of the free bands with the active nodes. */
    double freeDb (double frequency) const;
    double totalDb (double frequency) const;

    /** Starts auditioning a node (0 .. 4) through the processor's audition filter; any other
        value stops the audition. */
    void setNodeSolo (int node);

    /** Geometry: the plot, x to frequency, gain to y (pinned to the plot), the type of a band
        created at p, and -1 / +1 in the left / right edge zone, else 0. */
    cdl::GraphGeometry plot() const noexcept;
    double fOf (float x) const noexcept { return plot().frequencyAt (x); }
    float yOf (float gainDb) const noexcept { return plot().y (gainDb); }
    int createType (juce::Point<float> p) const noexcept;
    int edge (juce::Point<float> p) const noexcept;
    juce::Point<float> handle (const Node&) const noexcept;

    /** Interaction state, read by the tests. */
    int soloedNode() const noexcept { return soloNode; }
    int hoveredNode() const noexcept { return hoverNode; }
    int hoveredBand() const noexcept { return hoverFree; }
    int bandUnderMouse() const noexcept { return freeUnderMouse; }
    const cdl::GraphSpectrum& outputSpectrum() const noexcept { return outSpectrum; }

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
    void resized() override;

private:
    double sampleRate() const;
    float parameter (const char* id) const;
    juce::RangedAudioParameter* find (const char* id) const;

    /** The curve's parts designed once, for evaluation at many frequencies. */
    struct Curve
    {
        cdl::FreeBands::Response free;
        NodeFilters nodes;
    };
    Curve designCurve() const;
    static double curveDb (const Curve&, double frequency);

    void fRemove (int band);
    void setBandSolo (int band);
    void stopSolos();
    /** The node nearest to p closer than radius, lowest index on ties; -1 when none. */
    int nodeAt (const Nodes&, juce::Point<float> p, float radius) const;
    void toggleSwitch (const char* id);
    /** Closes the gestures a press opened on the grabbed node or band. */
    void endDrag();

    void paintStageSpectra (juce::Graphics&, const cdl::GraphGeometry&) const;
    void paintBands (juce::Graphics&, const cdl::GraphGeometry&) const;
    void paintNodes (juce::Graphics&, const cdl::GraphGeometry&) const;

    VortaneProcessor& processor;
    cdl::FreeBands bands;
    cdl::GraphSpectrum outSpectrum, bodySpectrum, powerSpectrum;
    cdl::CachedLayer background { cdl::CachedLayer::Content::opaque }; // background, panel and grid
    float bodyGrShown = 0.0f;
    float powerGrShown = 0.0f;
    float pressY = 0.0f;
    int dragNode = -1;
    int dragFree = -1;
    int freeUnderMouse = -1;
    int hoverFree = -1;
    int hoverNode = -1;
    int soloNode = -1;
    int createdBand = -1;
    juce::uint32 createdMs = 0;
    juce::Point<float> createdAt;
    juce::uint32 lastSlopeMs = 0;
    bool momentarySolo = false;
    juce::TextButton undoButton;
    cdl::ParamUndo paramUndo;
    bool newBandGesture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumEqGraph)
};
