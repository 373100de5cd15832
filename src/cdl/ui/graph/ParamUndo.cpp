// Snapshots of the graph's parameters and their restoration. Message thread.
#include "ParamUndo.h"

#include "cdl/ui/Palette.h"

#include <cmath>

namespace cdl
{
// A missing parameter still takes a slot (0), so snapshot index i always matches ids[i] when undo
// restores values.
ParamUndo::Snapshot ParamUndo::now (juce::AudioProcessorValueTreeState& state) const
{
    Snapshot snapshot;
    snapshot.reserve ((size_t) ids.size());

    for (const auto& id : ids)
    {
        auto* parameter = state.getParameter (id);
        snapshot.push_back (parameter != nullptr ? parameter->getValue() : 0.0f);
    }
    return snapshot;
}

void ParamUndo::push (juce::AudioProcessorValueTreeState& state)
{
    auto snapshot = now (state);
    // Repeated pushes with nothing changed add no entry.
    if (! history.empty() && history.back() == snapshot)
        return;

    history.push_back (std::move (snapshot));
    // Beyond 40 snapshots the oldest is dropped.
    if (history.size() > kMaxSnapshots)
        history.erase (history.begin());
}

bool ParamUndo::undo (juce::AudioProcessorValueTreeState& state)
{
    const auto present = now (state);
    // Snapshots equal to the present values are discarded first, so a successful undo always
    // changes at least one parameter.
    while (! history.empty() && history.back() == present)
        history.pop_back();

    if (history.empty())
        return false;

    const auto snapshot = std::move (history.back());
    history.pop_back();

    for (int i = 0; i < ids.size(); ++i)
    {
        auto* parameter = state.getParameter (ids[i]);
        // Parameters already at the snapshot value get no gesture, so the host sees changes only
        // for those that move.
        if (parameter == nullptr || std::abs (parameter->getValue() - snapshot[(size_t) i]) <= 1e-7f)
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (snapshot[(size_t) i]);
        parameter->endChangeGesture();
    }

    // After an undo, the next wheel edit records a fresh snapshot instead of merging into the one
    // just restored.
    lastWheelMs = 0;
    return true;
}

bool ParamUndo::canUndo (juce::AudioProcessorValueTreeState& state) const
{
    // A single snapshot equal to the present values would only be discarded by undo, so it does
    // not count.
    return history.size() > 1 || (history.size() == 1 && history.back() != now (state));
}

void ParamUndo::pushForWheel (juce::AudioProcessorValueTreeState& state, juce::uint32 nowMs)
{
    // Unsigned subtraction keeps the interval right across a wrap of the millisecond counter.
    if (nowMs - lastWheelMs > kWheelMergeMs)
        push (state);
    lastWheelMs = nowMs;
}

void ParamUndo::style (juce::TextButton& button)
{
    button.setButtonText ("UNDO");
    button.setColour (juce::TextButton::buttonColourId, kPanel);
    button.setColour (juce::TextButton::textColourOffId, kCream.withAlpha ((juce::uint8) 0xBF));
    button.setTooltip ("Undo the last change made in this EQ graph");
}

void ParamUndo::showOn (juce::Button& button, juce::AudioProcessorValueTreeState& state) const
{
    const bool enabled = canUndo (state);
    button.setEnabled (enabled);
    button.setAlpha (enabled ? 1.0f : 0.4f);
}
} // namespace cdl
