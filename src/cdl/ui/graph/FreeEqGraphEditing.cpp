// Editing on the free-equaliser graph: hover, presses that create, grab, switch, solo or
// remove bands, drags of one band or a selected group, the marquee, double-clicks, wheel
// steps of Q or slope, and the Delete and Escape keys. Every change goes to the parameter
// tree; these handlers only request repaints. Message thread.
#include "FreeEqGraph.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/params/ParameterWrite.h"

namespace cdl
{
namespace
{
    constexpr float kHandleRadius = 14.0f;
    constexpr float kWheelHandleRadius = 16.0f;
    constexpr float kEdgeWidth = 30.0f;
    constexpr float kHoverKeepDistance = 80.0f;
    constexpr float kNewBandDeadZone = 3.0f;
    constexpr float kWheelReach = 60.0f;
    constexpr juce::uint32 kSlopeStepMs = 250;
    constexpr juce::uint32 kEdgeConfirmMs = 899;
    // JUCE counts presses this close together as one multiple click.
    constexpr float kMultipleClickDistance = 8.0f;
    constexpr float kLowShelfBelowHz = 80.0f;
    constexpr float kHighShelfAboveHz = 8000.0f;

    // A right-click or a ctrl-click, on every platform (JUCE counts ctrl only on macOS).
    bool isRemovalClick (const juce::ModifierKeys& mods)
    {
        return mods.isPopupMenu() || mods.isCtrlDown();
    }
} // namespace

bool FreeEqGraph::inCreateZone (juce::Point<float> p) const
{
    const auto geo = geometry();
    return p.x >= GraphGeometry::kPlotLeft && p.x < geo.plotRight() && p.y >= 12.0f && p.y < geo.plotBottom() + 4.0f;
}

int FreeEqGraph::edgeAt (float x) const
{
    if (x <= GraphGeometry::kPlotLeft + kEdgeWidth)
        return -1;
    return x >= geometry().plotRight() - kEdgeWidth ? 1 : 0;
}

void FreeEqGraph::endDrag()
{
    if (dragBand < 0)
        return;

    for (const char* suffix : { "f", "g" })
        if (auto* parameter = state.getParameter (id (dragBand, suffix)))
            parameter->endChangeGesture();

    dragBand = -1;
    newBandGesture = false;
}

void FreeEqGraph::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto geo = geometry();

    if (isActive (hoverBand) && (geo.soloPill (centre (hoverBand)).contains (p) || geo.switchPill (centre (hoverBand)).contains (p)))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const int solo = soloNow();
    if (isActive (solo) && geo.soloPill (centre (solo)).contains (p))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const int hit = handleAt (p, kHandleRadius);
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
        if (hoverBand >= 0 && (! isActive (hoverBand) || centre (hoverBand).getDistanceFrom (p) > kHoverKeepDistance))
        {
            hoverBand = -1;
            repaint();
        }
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

    if (soloIndex != nullptr)
    {
        const int solo = soloNow();
        const bool onHoverPill = isActive (hoverBand) && geo.soloPill (centre (hoverBand)).contains (p);
        if (onHoverPill || (isActive (solo) && geo.soloPill (centre (solo)).contains (p)))
        {
            setSolo (onHoverPill && solo != hoverBand ? hoverBand : -1);
            momentarySolo = false;
            repaint();
            return;
        }
    }

    paramUndo.push (state);

    if (isActive (hoverBand) && geo.switchPill (centre (hoverBand)).contains (p))
    {
        setParameterValueWithGesture (state, id (hoverBand, "byp"), isBypassed (hoverBand) ? 0.0f : 1.0f);
        repaint();
        return;
    }

    const int hit = handleAt (p, kHandleRadius);
    if (hit >= 0)
    {
        if (isRemovalClick (e.mods))
        {
            removeWithGroup (hit);
            repaint();
            return;
        }

        if (! inGroup (hit))
            group = 0;
        for (int band = 0; band < FreeEq::kBands; ++band)
        {
            if (inGroup (band))
            {
                groupStartFreq[band] = value (band, Setting::frequency);
                groupStartGain[band] = value (band, Setting::gain);
            }
        }
        dragStartFreq = value (hit, Setting::frequency);
        dragStartGain = value (hit, Setting::gain);
        dragBand = hit;
    }
    else
    {
        if (isRemovalClick (e.mods))
        {
            repaint();
            return;
        }
        if (! inCreateZone (p))
            return;

        const int edge = edgeAt (p.x);
        const float frequency = geo.frequencyAt (p.x);
        int type = FreeEq::bell;
        if (edge != 0)
            type = edge < 0 ? FreeEq::highPass : FreeEq::lowPass;
        else if (frequency < kLowShelfBelowHz)
            type = FreeEq::lowShelf;
        else if (frequency > kHighShelfAboveHz)
            type = FreeEq::highShelf;

        const bool onCurve = lineAt (p) >= 0;
        group = 0;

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

        const int band = lowestInactiveBand();
        if (band < 0)
            return;

        set (band, "t", (float) type);
        set (band, "f", frequency);
        set (band, "g", 0.0f);
        set (band, "q", type == FreeEq::bell ? newBellQ : 1.0f);
        set (band, "byp", 0.0f);
        set (band, "on", 1.0f);
        newBandGesture = true;
        pressY = p.y;
        createdBand = band;
        createdMs = clock();
        createdAt = p;
        dragBand = band;
    }

    for (const char* suffix : { "f", "g" })
        if (auto* parameter = state.getParameter (id (dragBand, suffix)))
            parameter->beginChangeGesture();

    hoverBand = dragBand;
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
        marqueeEnd = p;
        const auto area = juce::Rectangle<float> (marqueeStart, marqueeEnd);
        group = 0;
        for (int band = 0; band < FreeEq::kBands; ++band)
            if (isActive (band) && area.contains (centre (band)))
                group |= juce::uint64 (1) << band;
        repaint();
        return;
    }

    if (dragBand < 0)
        return;

    if (inGroup (dragBand) && ! newBandGesture)
    {
        const float ratio = geo.frequencyAt (p.x) / std::max (dragStartFreq, 1.0f);
        const float delta = geo.gainAt (p.y) - dragStartGain;

        for (int band = 0; band < FreeEq::kBands; ++band)
        {
            if (! inGroup (band) || ! isActive (band))
                continue;

            set (band, "f", juce::jlimit (20.0f, 20000.0f, groupStartFreq[band] * ratio));
            if (! isPass (band))
                set (band, "g", juce::jlimit (-18.0f, 18.0f, groupStartGain[band] + delta));
        }
    }
    else if (newBandGesture && std::abs (p.y - pressY) < kNewBandDeadZone)
    {
        set (dragBand, "f", geo.frequencyAt (p.x));
    }
    else
    {
        newBandGesture = false;
        if (! isPass (dragBand))
            set (dragBand, "g", geo.gainAt (p.y));
        set (dragBand, "f", geo.frequencyAt (p.x));
    }
    repaint();
}

void FreeEqGraph::mouseUp (const juce::MouseEvent&)
{
    if (marqueeActive)
    {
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
    int band = handleAt (p, kHandleRadius);

    // The band that this double-click's first press made, wherever its handle now sits.
    const bool madeByFirstPress = isActive (createdBand) && clock() - createdMs <= kEdgeConfirmMs
                                  && createdAt.getDistanceFrom (p) < kMultipleClickDistance;
    if (band < 0 && madeByFirstPress)
        band = createdBand;

    if (band >= 0)
    {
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

        paramUndo.push (state);
        band = lowestInactiveBand();
        if (band < 0)
            return;

        set (band, "f", geometry().frequencyAt (p.x));
        set (band, "byp", 0.0f);
    }

    set (band, "t", (float) (edge < 0 ? FreeEq::highPass : FreeEq::lowPass));
    set (band, "g", 0.0f);
    set (band, "q", 1.0f);
    set (band, "on", 1.0f);
    newBandGesture = false;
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
    int band = handleAt (p, kWheelHandleRadius);

    if (band < 0)
    {
        const bool inWheelZone = p.x >= GraphGeometry::kPlotLeft && p.x <= geo.plotRight() && p.y >= 10.0f && p.y < geo.plotBottom() + 6.0f;
        if (! inWheelZone)
            return;

        float nearest = kWheelReach;
        for (int candidate = 0; candidate < FreeEq::kBands; ++candidate)
        {
            const float distance = isActive (candidate) ? std::abs (centre (candidate).x - p.x) : kWheelReach;
            if (distance < nearest)
            {
                band = candidate;
                nearest = distance;
            }
        }
        if (band < 0 && isActive (lastTouchedBand))
            band = lastTouchedBand;
        if (band < 0)
            return;
    }

    const auto now = clock();
    paramUndo.pushForWheel (state, now);

    if (! isPass (band))
    {
        const float step = juce::jlimit (0.02f, 0.25f, std::abs (wheel.deltaY) * 1.5f);
        const float q = value (band, Setting::q) * (1.0f + (wheel.deltaY > 0.0f ? step : -step));
        setParameterValueWithGesture (state, id (band, "q"), juce::jlimit (0.3f, 30.0f, q));
    }
    else
    {
        if (now - lastSlopeMs < kSlopeStepMs)
            return;

        lastSlopeMs = now;
        const int order = roundedIndex (value (band, Setting::q), 1, FreeEq::kMaxSections);
        const int next = juce::jlimit (1, FreeEq::kMaxSections, order + (wheel.deltaY > 0.0f ? 1 : -1));
        setParameterValueWithGesture (state, id (band, "q"), (float) next);
    }
    repaint();
}

bool FreeEqGraph::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key == juce::KeyPress::backspaceKey || key == juce::KeyPress::deleteKey)
    {
        int band = -1;
        for (int candidate = FreeEq::kBands - 1; candidate >= 0; --candidate)
            if (inGroup (candidate) && isActive (candidate))
                band = candidate;
        if (band < 0 && isActive (hoverBand))
            band = hoverBand;
        if (band < 0)
            return false;

        paramUndo.push (state);
        removeWithGroup (band);
        repaint();
        return true;
    }

    if (key == juce::KeyPress::escapeKey && group != 0)
    {
        group = 0;
        repaint();
        return true;
    }
    return false;
}
} // namespace cdl
