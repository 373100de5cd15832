// The drum-chain graph's model: the nodes read from the parameters, their sections from the
// chain's own tone design, the combined curve, the three spectra, the node audition, the timer
// and the end of its life. Message thread.
#include "editor/DrumEqGraph.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/params/ParameterWrite.h"
#include "engine/DrumType.h"
#include "engine/VortaneProcessor.h"

namespace
{
namespace tone = vortane::tone;

// The stage IDs the undo covers besides the free bands.
const char* const kStageIds[] { "sub", "subf", "subbyp", "body", "bodyw", "bodybyp", "note", "clean", "cleanf", "cleanq", "cleanbyp", "att", "attf", "attq", "attbyp", "air", "airf", "airbyp" };

constexpr cdl::GraphGeometry::Axes kAxes { 24.0f, 15.0f };
// Within 12 px of the plot's left or right edge, a new band becomes a low or high shelf.
constexpr float kEdgeZone = 12.0f;

// The displayed readouts jump to a higher reduction and ease towards a lower one.
void follow (float& shown, float target)
{
    // For example, shown 6 with target 0 goes to 5.52 and then 5.08; a higher target is taken at
    // once.
    shown = target > shown ? target : shown + (target - shown) * 0.08f;
}
} // namespace

DrumEqGraph::DrumEqGraph (VortaneProcessor& processorToUse) :
    processor (processorToUse), bands (processor.apvts, "fq")
{
    cdl::ParamUndo::style (undoButton);
    // Stage IDs are added only if this state has them, so a missing parameter is skipped.
    paramUndo.ids = bands.ids();
    for (const char* id : kStageIds)
        if (find (id) != nullptr)
            paramUndo.ids.add (id);

    undoButton.onClick = [this]
    {
        if (paramUndo.undo (processor.apvts))
            repaint();
    };
    addAndMakeVisible (undoButton);
    setOpaque (true); // the paint starts with the cached background
    startTimer (33);
}

DrumEqGraph::~DrumEqGraph()
{
    // The timer stops first so that no callback runs during teardown. The band solo and the
    // audition are then set to -1, so neither outlives the graph.
    stopTimer();
    endDrag();
    processor.freeEq.soloBand.exchange (-1);
    processor.auditionMode.exchange (-1);
}

double DrumEqGraph::sampleRate() const
{
    return cdl::GraphGeometry::usableSampleRate (processor.getSampleRate());
}

juce::RangedAudioParameter* DrumEqGraph::find (const char* id) const
{
    return processor.apvts.getParameter (id);
}

float DrumEqGraph::parameter (const char* id) const
{
    return cdl::parameterValue (processor.apvts, id);
}

DrumEqGraph::Nodes DrumEqGraph::nodes() const
{
    const auto node = [this] (const char* label, const char* gainId, const char* freqId, const char* bypassId, float freqHz, bool negated)
    {
        const float gain = parameter (gainId);
        return Node { label, gainId, freqId, bypassId, freqHz, negated ? -gain : gain, negated, parameter (bypassId) > 0.5f };
    };

    // For a kick, the "note" value is used directly as the body frequency in Hz. Other types
    // derive it from note and bend.
    const bool kick = cdl::roundHalfEven (parameter ("type")) == vortane::drum::kick;
    const float bodyHz = kick ? parameter ("note") : (float) tone::bodyHz (parameter ("note"), parameter ("bend"));

    // The node order must match tone::Stage, because filters and setNodeSolo index both by the
    // same number. CLEAN's gain is negated, so a value of 6 puts its node at -6 dB. SUB and BODY
    // have no frequency ID.
    return { {
        node ("SUB", "sub", nullptr, "subbyp", parameter ("subf"), false),
        node ("BODY", "body", nullptr, "bodybyp", bodyHz, false),
        node ("CLEAN", "clean", "cleanf", "cleanbyp", parameter ("cleanf"), true),
        node ("ATTACK", "att", "attf", "attbyp", parameter ("attf"), false),
        node ("AIR", "air", "airf", "airbyp", parameter ("airf"), false),
    } };
}

DrumEqGraph::NodeFilters DrumEqGraph::filters (const Nodes& n) const
{
    // AIR's Q is passed as 0.
    const double q[tone::kStages] { tone::kSubQ, tone::bodyQ (parameter ("bodyw")), parameter ("cleanq"), parameter ("attq"), 0.0 };
    const double fs = sampleRate();

    NodeFilters result;
    for (int stage = 0; stage < tone::kStages; ++stage)
    {
        tone::design (result.sections[(size_t) stage], (tone::Stage) stage, fs, n[(size_t) stage].freqHz, n[(size_t) stage].gainDb, q[stage]);
        // A stage counts only when its gain is larger in size than the active threshold and it is
        // not bypassed. Inactive stages are left out of curveDb.
        result.active[(size_t) stage] = std::abs (n[(size_t) stage].gainDb) > tone::kActiveGainDb && ! n[(size_t) stage].bypassed;
    }
    return result;
}

DrumEqGraph::Curve DrumEqGraph::designCurve() const
{
    return { bands.design (sampleRate()), filters (nodes()) };
}

// This is the free bands' dB plus one section per active stage, evaluated at the free design's
// sample rate.
double DrumEqGraph::curveDb (const Curve& curve, double frequency)
{
    double db = curve.free.db (frequency);
    for (int stage = 0; stage < tone::kStages; ++stage)
        if (curve.nodes.active[(size_t) stage])
            db += cdl::sectionsDb (&curve.nodes.sections[(size_t) stage], 1, frequency, curve.free.sampleRate);
    return db;
}

double DrumEqGraph::freeDb (double frequency) const
{
    return bands.design (sampleRate()).db (frequency);
}

double DrumEqGraph::totalDb (double frequency) const
{
    // Both this and freeDb redesign on every call. To evaluate many points, call designCurve once
    // and then curveDb for each point.
    return curveDb (designCurve(), frequency);
}

cdl::GraphGeometry DrumEqGraph::plot() const noexcept
{
    return { (float) getWidth(), (float) getHeight(), kAxes };
}

// Returns -1 in the left edge zone, 1 in the right one and 0 elsewhere.
int DrumEqGraph::edge (juce::Point<float> p) const noexcept
{
    if (p.x <= cdl::GraphGeometry::kPlotLeft + kEdgeZone)
        return -1;
    return p.x >= plot().plotRight() - kEdgeZone ? 1 : 0;
}

int DrumEqGraph::createType (juce::Point<float> p) const noexcept
{
    if (const int side = edge (p); side != 0)
        return side < 0 ? cdl::FreeEq::lowShelf : cdl::FreeEq::highShelf;

    return cdl::FreeBands::typeAt ((float) fOf (p.x));
}

juce::Point<float> DrumEqGraph::handle (const Node& node) const noexcept
{
    const auto geo = plot();
    return { geo.x (node.freqHz), geo.y (node.gainDb) };
}

void DrumEqGraph::fRemove (int band)
{
    bands.remove (band);
    // This clears the hover index when the removed band was the one under the mouse.
    if (freeUnderMouse == band)
        freeUnderMouse = -1;
}

void DrumEqGraph::setBandSolo (int band)
{
    processor.freeEq.soloBand.exchange (band);
}

void DrumEqGraph::setNodeSolo (int node)
{
    // Anything but a node index stops the audition, so that the tables below are never read
    // outside their bounds.
    if (node < 0 || node >= tone::kStages)
    {
        soloNode = -1;
        processor.auditionMode.exchange (-1);
        return;
    }

    soloNode = node;
    const auto n = nodes()[(size_t) node];
    const float attq = parameter ("attq");
    // AIR's audition borrows the attack Q. ATTACK auditions as a high-pass when attackIsShelf
    // holds for its Q, and AIR always does; the others are band-passes.
    const float q[tone::kStages] { (float) tone::kSubQ, (float) tone::bodyQ (parameter ("bodyw")), parameter ("cleanq"), attq, attq };
    const int highPass = 1, bandPass = 0;
    const int mode[tone::kStages] { bandPass, bandPass, bandPass, tone::attackIsShelf (attq) ? highPass : bandPass, highPass };

    processor.auditionFreq.exchange (n.freqHz);
    processor.auditionQ.exchange (q[node]);
    processor.auditionMode.exchange (mode[node]);
}

void DrumEqGraph::stopSolos()
{
    setBandSolo (-1);
    soloNode = -1;
    processor.auditionMode.exchange (-1);
    momentarySolo = false;
}

// The three spectra are refreshed from the processor's scope, then both reduction readouts follow
// their published values.
void DrumEqGraph::compute()
{
    const double fs = sampleRate();
    outSpectrum.refresh (processor.scope, cdl::Scope::output, fs);
    bodySpectrum.refresh (processor.scope, cdl::Scope::bodyParallel, fs);
    powerSpectrum.refresh (processor.scope, cdl::Scope::power, fs);

    follow (powerGrShown, processor.published.powerGrDb.load());
    follow (bodyGrShown, processor.published.bodyGrDb.load());
    repaint();
}

void DrumEqGraph::resized()
{
    undoButton.setBounds (getWidth() - 82, 10, 56, 18);
}

void DrumEqGraph::timerCallback()
{
    // A momentary solo ends on the first tick with no mouse button held.
    if (momentarySolo && ! isMouseButtonDown (true))
        stopSolos();

    // A soloed band that has been switched off loses its solo.
    if (const int solo = processor.freeEq.soloBand.load(); solo >= 0 && ! bands.isOn (solo))
        setBandSolo (-1);

    // The node audition is sent again each tick, so frequency and Q changes follow while it plays.
    if (soloNode >= 0)
        setNodeSolo (soloNode);

    paramUndo.showOn (undoButton, processor.apvts);

    // Spectra and readouts are computed only while the graph is on screen.
    if (isShowing())
        compute();
}

void DrumEqGraph::visibilityChanged()
{
    if (isVisible())
        return;

    // A hidden graph ends any drag and stops every solo and audition.
    endDrag();
    stopSolos();
}
