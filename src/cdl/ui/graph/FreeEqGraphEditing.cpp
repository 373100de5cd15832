// Editing on the free-equaliser graph: hover, presses that create, grab, switch, solo or
// remove bands, drags of one band or a selected group, the marquee, double-clicks, wheel
// steps of Q or slope, and the Delete and Escape keys. Every change goes to the parameter
// tree; these handlers only request repaints. Message thread.
#include "FreeEqGraph.h"

#include "cdl/params/ParameterWrite.h"
#include "cdl/ui/graph/GraphPointer.h"

namespace cdl
{
namespace
{
    // Pixel reach of a band's handle for presses and hover; the wheel's reach below is a little
    // wider.
    constexpr float kHandleRadius = 14.0f;
    constexpr float kWheelHandleRadius = 16.0f;
    // Width, in pixels, of the strips inside the plot's left and right edges where a press makes a
    // High Pass or Low Pass.
    constexpr float kEdgeWidth = 30.0f;
    // Horizontal distance within which a wheel step off every handle still reaches the nearest
    // band.
    constexpr float kWheelReach = 60.0f;
    // How long after a band's creation a double-click still counts it as made by its own first
    // press.
    constexpr juce::uint32 kEdgeConfirmMs = 899;
} // namespace

bool FreeEqGraph::inCreateZone (juce::Point<float> p) const
{
    const auto geo = geometry();
    return p.x >= GraphGeometry::kPlotLeft && p.x < geo.plotRight() && p.y >= 12.0f && p.y < geo.plotBottom() + 4.0f;
}

int FreeEqGraph::edgeAt (float x) const
{
    // The left strip is tested first, so on a plot narrower than two strips a press in the overlap
    // counts as left.
    if (x <= GraphGeometry::kPlotLeft + kEdgeWidth)
        return -1;
    return x >= geometry().plotRight() - kEdgeWidth ? 1 : 0;
}

void FreeEqGraph::endDrag()
{
    if (dragBand < 0)
        return;

    bands.endDrag (dragBand);
    dragBand = -1;
    newBandGesture = false;
}

void FreeEqGraph::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = geometry();

    // The pills of the hovered band win over every handle, so the pointer can reach them without
    // hover moving on.
    if (bands.isOn (hoverBand) && (geo.soloPill (centre (hoverBand)).contains (p) || geo.switchPill (centre (hoverBand)).contains (p)))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const int solo = soloNow();
    if (bands.isOn (solo) && geo.soloPill (centre (solo)).contains (p))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const int hit = bands.nearest (p, geometry(), kHandleRadius);
    if (hit >= 0)
    {
        if (hoverBand != hit)
        {
            hoverBand = hit;
            repaint();
        }
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    else
    {
        // Hover lingers until the pointer is more than kHoverKeepDistance from the handle, so
        // moving from a handle onto its pills keeps them pressable.
        if (hoverBand >= 0 && (! bands.isOn (hoverBand) || centre (hoverBand).getDistanceFrom (p) > pointer::kHoverKeepDistance))
        {
            hoverBand = -1;
            repaint();
        }
        // Crosshair only where a press would make a band: an edge strip or within 12 px of the
        // curve.
        const bool creates = inCreateZone (p) && (edgeAt (p.x) != 0 || lineAt (p) >= 0);
        setMouseCursor (creates ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    }

    if (bandUnderMouse != hit)
    {
        bandUnderMouse = hit;
        repaint();
    }
}

void FreeEqGraph::mouseExit (const juce::MouseEvent&)
{
    if (bandUnderMouse >= 0 || hoverBand >= 0)
    {
        bandUnderMouse = -1;
        hoverBand = -1;
        repaint();
    }
}

void FreeEqGraph::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = geometry();
    grabKeyboardFocus();

    // A press without the release of the last one must not leave its gestures open.
    endDrag();

    // Solo pills come first and push no undo step, as they change no parameter: with band 3 soloed
    // and hovered, its pill clears the solo; with none soloed, the hovered band's pill solos it.
    if (soloIndex != nullptr)
    {
        const int solo = soloNow();
        const bool onHoverPill = bands.isOn (hoverBand) && geo.soloPill (centre (hoverBand)).contains (p);
        if (onHoverPill || (bands.isOn (solo) && geo.soloPill (centre (solo)).contains (p)))
        {
            setSolo (onHoverPill && solo != hoverBand ? hoverBand : -1);
            momentarySolo = false;
            repaint();
            return;
        }
    }

    // The snapshot is taken before any change below, including presses that only grab a band or
    // start a marquee.
    paramUndo.push (state);

    if (bands.isOn (hoverBand) && geo.switchPill (centre (hoverBand)).contains (p))
    {
        setParameterValueWithGesture (state, id (hoverBand, "byp"), bands.isBypassed (hoverBand) ? 0.0f : 1.0f);
        repaint();
        return;
    }

    const int hit = bands.nearest (p, geometry(), kHandleRadius);
    if (hit >= 0)
    {
        if (pointer::isRemovalClick (e.mods))
        {
            removeWithGroup (hit);
            repaint();
            return;
        }

        // Grabbing a band outside the selection drops it; inside, every member's start frequency
        // and gain are kept so a group drag moves them from where they began.
        if (! inGroup (hit))
            group = 0;
        for (int band = 0; band < FreeEq::kBands; ++band)
        {
            if (inGroup (band))
            {
                groupStartFreq[band] = bands.value (band, Setting::frequency);
                groupStartGain[band] = bands.value (band, Setting::gain);
            }
        }
        dragStartFreq = bands.value (hit, Setting::frequency);
        dragStartGain = bands.value (hit, Setting::gain);
        dragBand = hit;
    }
    else
    {
        if (pointer::isRemovalClick (e.mods))
        {
            repaint();
            return;
        }
        if (! inCreateZone (p))
            return;

        const int edge = edgeAt (p.x);
        const float frequency = geo.frequencyAt (p.x);
        int type = FreeBands::typeAt (frequency);
        // Left strip: High Pass; right strip: Low Pass; elsewhere the type follows the frequency.
        if (edge != 0)
            type = edge < 0 ? FreeEq::highPass : FreeEq::lowPass;

        const bool onCurve = lineAt (p) >= 0;
        group = 0;

        // A press off the curve and away from the edges starts a marquee instead of a band.
        if (edge == 0 && ! onCurve)
        {
            marqueeActive = true;
            marqueeStart = marqueeEnd = p;
            repaint();
            return;
        }

        // The second press of a double-click leaves the band its first press made to the
        // double-click handler instead of making another.
        if (e.getNumberOfClicks() >= 2)
            return;

        const int band = bands.lowestOff();
        if (band < 0)
            return;

        bands.create (band, type, frequency, newBellQ);
        // newBandGesture holds the new band's gain at 0 dB until the pointer leaves the dead zone
        // around pressY.
        newBandGesture = true;
        pressY = p.y;
        createdBand = band;
        createdMs = clock();
        createdAt = p;
        dragBand = band;
    }

    // Opened for a grabbed or a new band alike; endDrag closes them on release.
    bands.beginDrag (dragBand);

    hoverBand = dragBand;
    // Alt on a press solos the grabbed band until release, but only when nothing is soloed
    // already.
    if (e.mods.isAltDown() && soloIndex != nullptr && soloNow() < 0)
    {
        setSolo (dragBand);
        momentarySolo = true;
    }
    repaint();
}

void FreeEqGraph::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = geometry();

    if (marqueeActive)
    {
        // The selection is rebuilt on every move, so shrinking the marquee deselects bands; the
        // rectangle spans the two corners in any order.
        marqueeEnd = p;
        const auto area = juce::Rectangle<float> (marqueeStart, marqueeEnd);
        group = 0;
        for (int band = 0; band < FreeEq::kBands; ++band)
            if (bands.isOn (band) && area.contains (centre (band)))
                group |= juce::uint64 (1) << band;
        repaint();
        return;
    }

    if (dragBand < 0)
        return;

    if (inGroup (dragBand) && ! newBandGesture)
    {
        // A grabbed band dragged from 1000 Hz to 2000 Hz gives ratio 2, moving a member from 300
        // Hz to 600 Hz; its gain dragged from 0 to +6 dB moves a member from -3 to +3 dB. The max
        // keeps the divisor from being zero.
        const float ratio = geo.frequencyAt (p.x) / std::max (dragStartFreq, 1.0f);
        const float delta = geo.gainAt (p.y) - dragStartGain;

        for (int band = 0; band < FreeEq::kBands; ++band)
        {
            if (! inGroup (band) || ! bands.isOn (band))
                continue;

            set (band, "f", juce::jlimit (20.0f, 20000.0f, groupStartFreq[band] * ratio));
            if (! bands.isPass (band))
                set (band, "g", juce::jlimit (-18.0f, 18.0f, groupStartGain[band] + delta));
        }
    }
    else
    {
        bands.drag (dragBand, p, geo, newBandGesture, pressY);
    }
    repaint();
}

void FreeEqGraph::mouseUp (const juce::MouseEvent&)
{
    if (marqueeActive)
    {
        // The selection the marquee made stays in group after release.
        marqueeActive = false;
        repaint();
        return;
    }

    if (momentarySolo)
    {
        setSolo (-1);
        momentarySolo = false;
    }
    if (dragBand >= 0)
    {
        endDrag();
        repaint();
    }
}

void FreeEqGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const int edge = edgeAt (p.x);
    int band = bands.nearest (p, geometry(), kHandleRadius);

    // The band that this double-click's first press made, wherever its handle now sits.
    const bool madeByFirstPress = bands.isOn (createdBand) && clock() - createdMs <= kEdgeConfirmMs
                                  && createdAt.getDistanceFrom (p) < pointer::kMultipleClickDistance;
    if (band < 0 && madeByFirstPress)
        band = createdBand;

    if (band >= 0)
    {
        // Any other band hit, or the made band away from the edges, is removed: a double-click on
        // the curve away from the edges removes the band its first press made.
        if (band != createdBand || edge == 0 || ! madeByFirstPress)
        {
            paramUndo.push (state);
            removeWithGroup (band);
            repaint();
            return;
        }
    }
    else
    {
        if (edge == 0)
            return;

        // A double-click in an edge strip with no band made by its first press makes a pass band
        // in the lowest free slot.
        paramUndo.push (state);
        band = bands.lowestOff();
        if (band < 0)
            return;

        set (band, "f", geometry().frequencyAt (p.x));
        set (band, "byp", 0.0f);
    }

    // At an edge the band becomes a one-order cut: High Pass on the left, Low Pass on the right.
    bands.makePass (band, edge < 0);
    newBandGesture = false;
    // Cleared so a later double-click does not treat the band as just made.
    createdBand = -1;
    hoverBand = band;
    repaint();
}

void FreeEqGraph::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;

    const auto p = e.position;
    const auto geo = geometry();
    int band = bands.nearest (p, geometry(), kWheelHandleRadius);

    if (band < 0)
    {
        // Off every handle, a step inside the plot picks the band that is on and nearest in x
        // within 60 px, else the band last touched if it is still on.
        const bool inWheelZone = p.x >= GraphGeometry::kPlotLeft && p.x <= geo.plotRight() && p.y >= 10.0f && p.y < geo.plotBottom() + 6.0f;
        if (! inWheelZone)
            return;

        float nearest = kWheelReach;
        for (int candidate = 0; candidate < FreeEq::kBands; ++candidate)
        {
            // Bands that are off get the full reach, which strict < never accepts.
            const float distance = bands.isOn (candidate) ? std::abs (centre (candidate).x - p.x) : kWheelReach;
            if (distance < nearest)
            {
                band = candidate;
                nearest = distance;
            }
        }
        if (band < 0 && bands.isOn (lastTouchedBand))
            band = lastTouchedBand;
        if (band < 0)
            return;
    }

    const auto now = clock();
    paramUndo.pushForWheel (state, now);

    // False when a slope step was throttled.
    if (bands.wheel (band, wheel.deltaY, now, lastSlopeMs))
        repaint();
}

bool FreeEqGraph::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key == juce::KeyPress::backspaceKey || key == juce::KeyPress::deleteKey)
    {
        int band = -1;
        // Counting down leaves the lowest-index selected band that is on; removeWithGroup then
        // takes the whole group.
        for (int candidate = FreeEq::kBands - 1; candidate >= 0; --candidate)
            if (inGroup (candidate) && bands.isOn (candidate))
                band = candidate;
        if (band < 0 && bands.isOn (hoverBand))
            band = hoverBand;
        if (band < 0)
            return false;

        paramUndo.push (state);
        removeWithGroup (band);
        repaint();
        return true;
    }

    // Escape clears the selection; with none, the key is passed on.
    if (key == juce::KeyPress::escapeKey && group != 0)
    {
        group = 0;
        repaint();
        return true;
    }
    return false;
}
} // namespace cdl
