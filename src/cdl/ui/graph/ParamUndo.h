// An equaliser graph's own undo: snapshots of a fixed list of parameters, taken before each edit
// made in the graph and restored by its "UNDO" button. There is no redo. Message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace cdl
{
class ParamUndo
{
public:
    static constexpr size_t kMaxSnapshots = 40;

    /** A wheel edit records a snapshot only when more than this has passed since the last
        one, so that a continuous scroll is undone as one step. */
    static constexpr juce::uint32 kWheelMergeMs = 700;

    using Snapshot = std::vector<float>;

    /** The parameter IDs a snapshot covers, in a fixed order; filled once by the owning graph
        with those of its IDs that exist in the tree. */
    juce::StringArray ids;

    /** Oldest first. */
    std::vector<Snapshot> history;

    /** Time of the last wheel edit in the owning graph; 0 until then and after every undo. */
    juce::uint32 lastWheelMs = 0;

    /** The normalised value of every ID, 0 for an ID the tree lacks. */
    Snapshot now (juce::AudioProcessorValueTreeState& state) const;

    /** Records the present values unless they equal the newest snapshot; keeps the newest 40. */
    void push (juce::AudioProcessorValueTreeState& state);

    /** Restores the newest snapshot that differs from the present values, each changed
        parameter in its own change gesture; false when there is none. */
    bool undo (juce::AudioProcessorValueTreeState& state);

    /** Whether undo would restore something. */
    bool canUndo (juce::AudioProcessorValueTreeState& state) const;

    /** Records a snapshot before a wheel edit at time nowMs unless the last wheel edit was
        within the merge window. */
    void pushForWheel (juce::AudioProcessorValueTreeState& state, juce::uint32 nowMs);

    /** Gives a button the look and text of an undo button. */
    static void style (juce::TextButton& button);

    /** Enables the undo button, and draws it faded while there is nothing to undo. */
    void showOn (juce::Button& button, juce::AudioProcessorValueTreeState& state) const;
};
} // namespace cdl
