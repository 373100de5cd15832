// Editing on the drum-chain graph: hover and pills, presses that solo, switch, grab, remove or
// create, drags of a node or a band, double-clicks that turn an edge band into a cut filter,
// remove a band or switch a stage, and wheel steps of width, Q or slope. Every change goes to the
// parameter tree; these handlers only request repaints. Message thread.
#include "editor/DrumEqGraph.h"

#include "cdl/params/ParameterWrite.h"
#include "cdl/ui/graph/GraphPointer.h"
#include "engine/VortaneProcessor.h"

namespace
{
// Grab radii are 2 px wider than the matching hover radii, so a press just outside the spot that
// lit a handle still takes it (node 16 against 14, band 14 against 12).
constexpr float kNodeHoverRadius = 14.0f;
constexpr float kBandHoverRadius = 12.0f;
constexpr float kNodeGrabRadius = 16.0f;
constexpr float kBandGrabRadius = 14.0f;
constexpr float kBandRemoveRadius = 12.0f;
// A plain press makes a band only within 12 px, vertically, of the combined curve or in an edge
// zone; a new band starts with Q 2; a double-click within 900 ms of a band's creation may turn it
// into a pass filter; a dragged node's gain parameter is clamped to 0 .. 12 dB.
constexpr float kCurveReach = 12.0f;
constexpr float kNewBellQ = 2.0f;
constexpr juce::uint32 kEdgeRetypeMs = 900;
constexpr float kMaxNodeGainDb = 12.0f;
} // namespace

// best starts at radius, so only handles strictly closer than radius count, and the strict
// comparison keeps the lower index on ties: two nodes both 10 px away give 0.
int DrumEqGraph::nodeAt (const Nodes& n, juce::Point<float> p, float radius) const
{
    int nearest = -1;
    float best = radius;
    for (int node = 0; node < vortane::tone::kStages; ++node)
    {
        const float distance = handle (n[(size_t) node]).getDistanceFrom (p);
        if (distance < best)
        {
            nearest = node;
            best = distance;
        }
    }
    return nearest;
}

// A normalised value above 0.5 counts as on and is set to the opposite end. The single begin/end
// pair makes the host see one change. An unknown id does nothing.
void DrumEqGraph::toggleSwitch (const char* id)
{
    if (auto* p = find (id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        p->endChangeGesture();
    }
}

// The node's ids are read again from nodes(), so the gestures ended are the gain and frequency
// ones mouseDown began; a null freqId is skipped. Clearing the indices makes a second call do
// nothing.
void DrumEqGraph::endDrag()
{
    if (dragFree >= 0)
        bands.endDrag (dragFree);

    if (dragNode >= 0)
    {
        const auto node = nodes()[(size_t) dragNode];
        for (const char* id : { node.gainId, node.freqId })
            if (auto* p = id != nullptr ? find (id) : nullptr)
                p->endChangeGesture();
    }

    dragFree = -1;
    dragNode = -1;
    newBandGesture = false;
}

void DrumEqGraph::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = plot();

    // The hovered band's pills are tested first, so moving onto a pill that overlaps another
    // handle keeps the current hover and its pills reachable.
    if (bands.isOn (hoverFree) && (geo.soloPill (bands.handle (hoverFree, geo)).contains (p) || geo.switchPill (bands.handle (hoverFree, geo)).contains (p)))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const auto n = nodes();
    if (hoverNode >= 0)
    {
        const auto h = handle (n[(size_t) hoverNode]);
        if (geo.soloPill (h).contains (p) || geo.switchPill (h).contains (p))
        {
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
            return;
        }
    }

    // Hover is dropped only once the pointer is farther than kHoverKeepDistance from the hovered
    // handle, so the pills beside it can be reached. Node and band hover exclude each other:
    // setting one clears the other.
    const int node = nodeAt (n, p, kNodeHoverRadius);
    if (node < 0 && hoverNode >= 0 && handle (n[(size_t) hoverNode]).getDistanceFrom (p) > cdl::pointer::kHoverKeepDistance)
    {
        hoverNode = -1;
        repaint();
    }
    else if (node >= 0 && node != hoverNode)
    {
        hoverNode = node;
        hoverFree = -1;
        repaint();
    }

    const int band = bands.highestWithin (p, geo, kBandHoverRadius);
    // A hovered band that has been switched off loses its hover at once, whatever the distance.
    if (band < 0 && hoverFree >= 0 && (! bands.isOn (hoverFree) || bands.handle (hoverFree, geo).getDistanceFrom (p) > cdl::pointer::kHoverKeepDistance))
    {
        hoverFree = -1;
        repaint();
    }
    else if (band >= 0 && band != hoverFree)
    {
        hoverFree = band;
        hoverNode = -1;
        repaint();
    }

    // freeUnderMouse follows the band strictly under the pointer, without the keep distance;
    // paintBands shows the readout for it.
    if (band != freeUnderMouse)
    {
        freeUnderMouse = band;
        repaint();
    }

    setMouseCursor (band >= 0 || node >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void DrumEqGraph::mouseExit (const juce::MouseEvent&)
{
    // While a button is held, as when a drag leaves the component, hover is kept so the dragged
    // handle keeps its pills and readout.
    if (isMouseButtonDown (true))
        return;

    if (hoverNode >= 0 || hoverFree >= 0 || freeUnderMouse >= 0)
    {
        hoverNode = hoverFree = freeUnderMouse = -1;
        repaint();
    }
}

// Checks run in a fixed order: band solo pill, node solo pill, node switch pill, band switch pill,
// then grab, removal or creation. The first that matches ends the press.
void DrumEqGraph::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = plot();
    const bool popup = cdl::pointer::isRemovalClick (e.mods);
    const int solo = processor.freeEq.soloBand.load();

    // A press without the release of the last one must not leave its gestures open.
    endDrag();

    // The soloed band's pill answers even when it is not hovered. Pressing the pill of the band
    // already soloed clears the solo; pressing a hovered band's pill solos that band and stops any
    // node audition.
    const bool onHoveredBandPill = bands.isOn (hoverFree) && geo.soloPill (bands.handle (hoverFree, geo)).contains (p);
    if (onHoveredBandPill || (bands.isOn (solo) && geo.soloPill (bands.handle (solo, geo)).contains (p)))
    {
        soloNode = -1;
        processor.auditionMode.exchange (-1);
        setBandSolo (onHoveredBandPill && solo != hoverFree ? hoverFree : -1);
        momentarySolo = false;
        repaint();
        return;
    }

    const auto n = nodes();
    const bool onHoveredNodePill = hoverNode >= 0 && geo.soloPill (handle (n[(size_t) hoverNode])).contains (p);
    // The same for nodes: a band solo is cleared first, and pressing the soloed node's pill again
    // stops the audition.
    if (onHoveredNodePill || (soloNode >= 0 && geo.soloPill (handle (n[(size_t) soloNode])).contains (p)))
    {
        setBandSolo (-1);
        setNodeSolo (onHoveredNodePill && soloNode != hoverNode ? hoverNode : -1);
        momentarySolo = false;
        repaint();
        return;
    }

    if (hoverNode >= 0 && geo.switchPill (handle (n[(size_t) hoverNode])).contains (p))
    {
        paramUndo.push (processor.apvts);
        toggleSwitch (n[(size_t) hoverNode].bypassId);
        repaint();
        return;
    }

    // The undo snapshot is taken before any band switch, removal, creation or drag changes the
    // tree.
    paramUndo.push (processor.apvts);

    if (bands.isOn (hoverFree) && geo.switchPill (bands.handle (hoverFree, geo)).contains (p))
    {
        toggleSwitch (bands.id (hoverFree, "byp").toRawUTF8());
        repaint();
        return;
    }

    // Bands compete with the nearest node on one shared distance: a band wins only when it is
    // within 14 px and strictly nearer. With the node at 10 px, a band at 9 px is grabbed and
    // dragNode goes back to -1; a band at 12 px loses.
    dragNode = nodeAt (n, p, kNodeGrabRadius);
    float best = dragNode >= 0 ? handle (n[(size_t) dragNode]).getDistanceFrom (p) : kNodeGrabRadius;
    for (int band = 0; band < cdl::FreeEq::kBands; ++band)
    {
        if (! bands.isOn (band))
            continue;
        const float distance = bands.handle (band, geo).getDistanceFrom (p);
        if (distance < kBandGrabRadius && distance < best)
        {
            dragFree = band;
            dragNode = -1;
            best = distance;
        }
    }

    // A removal click on a band removes it rather than starting a drag.
    if (dragFree >= 0 && popup)
    {
        fRemove (dragFree);
        dragFree = -1;
        repaint();
        return;
    }

    // The creation area spans the plot's width and runs from 12 px below the component's top to 4
    // px below the plot's bottom.
    const bool inCreationArea = p.x >= cdl::GraphGeometry::kPlotLeft && p.x < geo.plotRight() && p.y >= 12.0f && p.y < geo.plotBottom() + 4.0f;
    // The second press of a double-click leaves the band its first press made to the
    // double-click handler instead of making another.
    if (dragNode < 0 && dragFree < 0 && ! popup && inCreationArea && e.getNumberOfClicks() < 2)
    {
        const double f = fOf (p.x);
        const bool onCurve = std::abs (geo.y ((float) totalDb (f)) - p.y) <= kCurveReach;
        // A band is made only if bands.lowestOff() returns an index of 0 or more. The band, time
        // and point are kept so that a double-click can retype it; newBandGesture and pressY go to
        // bands.drag.
        const int band = bands.lowestOff();
        if ((edge (p) != 0 || onCurve) && band >= 0)
        {
            bands.create (band, createType (p), (float) f, kNewBellQ);
            dragFree = band;
            newBandGesture = true;
            pressY = p.y;
            createdBand = band;
            createdMs = clock();
            createdAt = p;
        }
    }

    // Alt starts a momentary solo of the grabbed handle only while nothing is soloed; mouseUp ends
    // it.
    const bool startsMomentarySolo = e.mods.isAltDown() && processor.freeEq.soloBand.load() < 0 && soloNode < 0;
    if (dragFree >= 0)
    {
        bands.beginDrag (dragFree);
        hoverFree = dragFree;
        if (startsMomentarySolo)
        {
            setBandSolo (dragFree);
            momentarySolo = true;
        }
        repaint();
    }
    else if (dragNode >= 0)
    {
        if (startsMomentarySolo)
        {
            setNodeSolo (dragNode);
            momentarySolo = true;
        }
        // These gestures stay open until endDrag, on release or on the next press.
        for (const char* id : { n[(size_t) dragNode].gainId, n[(size_t) dragNode].freqId })
            if (auto* parameter = id != nullptr ? find (id) : nullptr)
                parameter->beginChangeGesture();
    }
}

void DrumEqGraph::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = plot();

    if (dragFree >= 0)
    {
        bands.drag (dragFree, p, geo, newBandGesture, pressY);
        repaint();
        return;
    }
    if (dragNode < 0)
        return;

    const auto node = nodes()[(size_t) dragNode];
    // A negated node stores a cut depth, so its gain is mirrored before clamping: dragging to -6
    // dB sets 6 dB, while a plain node dragged to -6 dB clamps to 0.
    const float db = geo.gainAt (p.y);
    if (auto* gain = find (node.gainId))
        gain->setValueNotifyingHost (gain->convertTo0to1 (juce::jlimit (0.0f, kMaxNodeGainDb, node.negated ? -db : db)));

    if (auto* frequency = node.freqId != nullptr ? find (node.freqId) : nullptr)
    {
        // Frequency maps x logarithmically from 30 Hz to 20 kHz across the plot. Halfway gives 30
        // * sqrt(20000 / 30), about 775 Hz. Left of the plot, or with no plot width, gives 30 Hz;
        // right of it gives 20 kHz.
        const float t = p.x < cdl::GraphGeometry::kPlotLeft || geo.plotW <= 0.0f ? 0.0f : std::min (1.0f, (p.x - cdl::GraphGeometry::kPlotLeft) / geo.plotW);
        const float hz = 30.0f * std::pow (20000.0f / 30.0f, t);
        frequency->setValueNotifyingHost (frequency->convertTo0to1 (hz));
    }
    repaint();
}

void DrumEqGraph::mouseUp (const juce::MouseEvent&)
{
    // Only a momentary solo ends on release; a solo set by a pill stays.
    if (momentarySolo)
        stopSolos();

    if (dragFree >= 0 || dragNode >= 0)
    {
        endDrag();
        repaint();
    }
}

void DrumEqGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = plot();
    paramUndo.push (processor.apvts);

    // With no band under the pointer, the band that this double-click's first press made is taken
    // if it is still on, was made less than 900 ms ago and lies within the multiple-click
    // distance. A band made at 1000 ms and double-clicked at 1500 ms qualifies. The unsigned
    // difference also holds across counter wrap.
    int band = bands.highestWithin (p, geo, kBandGrabRadius);
    const bool recent = bands.isOn (createdBand) && clock() - createdMs < kEdgeRetypeMs;
    // The band this double-click's first press made at an edge, wherever its handle sits.
    if (band < 0 && recent && createdAt.getDistanceFrom (p) < cdl::pointer::kMultipleClickDistance)
        band = createdBand;

    // In an edge zone, either the band just made or a fresh free band becomes a pass filter, with
    // side < 0 for the left edge. Any other band under the pointer at an edge goes on to removal
    // instead. createdBand is cleared so later double-clicks do not reuse it.
    if (const int side = edge (p); side != 0 && (band < 0 || (band == createdBand && recent)))
    {
        if (band < 0)
        {
            band = bands.lowestOff();
            if (band < 0)
                return;
            bands.set (band, "f", (float) fOf (p.x));
            bands.set (band, "byp", 0.0f);
        }
        bands.makePass (band, side < 0);
        newBandGesture = false;
        createdBand = -1;
        hoverFree = band;
        repaint();
        return;
    }

    if (const int removed = bands.lowestWithin (p, geo, kBandRemoveRadius); removed >= 0)
    {
        fRemove (removed);
        repaint();
        return;
    }

    const auto n = nodes();
    // Every node whose handle lies within 14 px is switched, so overlapping handles switch
    // together.
    for (const auto& node : n)
        if (handle (node).getDistanceFrom (p) < kNodeHoverRadius)
            toggleSwitch (node.bypassId);
    repaint();
}

void DrumEqGraph::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.position;
    const auto geo = plot();
    const auto now = clock();
    paramUndo.pushForWheel (processor.apvts, now);

    // A band under the pointer takes the wheel before any node. Repainting happens only when
    // bands.wheel reports that it did something.
    if (const int band = bands.lowestWithin (p, geo, kBandGrabRadius); band >= 0)
    {
        if (bands.wheel (band, wheel.deltaY, now, lastSlopeMs))
            repaint();
        return;
    }

    const auto n = nodes();
    int node = -1;
    // Counting down leaves the lowest index within range as the winner.
    for (int candidate = vortane::tone::kStages - 1; candidate >= 0; --candidate)
        if (handle (n[(size_t) candidate]).getDistanceFrom (p) < kNodeGrabRadius)
            node = candidate;

    // The step scales with the wheel delta, is limited to 0.02 .. 0.25, and is applied as a
    // factor. A deltaY of 0.1 gives 0.15, so CLEAN's Q of 1.0 becomes 1.15; a deltaY of 0.5 is
    // capped at 0.25.
    const float s = juce::jlimit (0.02f, 0.25f, std::abs (wheel.deltaY) * 1.5f);
    const float step = wheel.deltaY > 0.0f ? s : -s;
    const auto scale = [this] (const char* id, float factor, float low, float high)
    { cdl::setParameterValueWithGesture (processor.apvts, id, juce::jlimit (low, high, parameter (id) * factor)); };

    switch (node)
    {
        case vortane::tone::body:
            scale ("bodyw", 1.0f - step, 0.3f, 3.0f); // wheel up narrows
            break;
        case vortane::tone::clean:
            scale ("cleanq", 1.0f + step, 0.3f, 4.0f);
            break;
        case vortane::tone::attack:
            scale ("attq", 1.0f + step, 0.3f, 3.0f);
            break;
        default:
            return; // SUB and AIR have no width; nothing else is under the pointer
    }
    repaint();
}
