// Pointer rules that both equaliser graphs follow: how far a hovered handle keeps its hover, how
// close two presses must be to count as one multiple click, and which press removes a band.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cdl::pointer
{
/** A hovered handle keeps its hover (and its pills) until the pointer is this far away. */
inline constexpr float kHoverKeepDistance = 80.0f;

/** JUCE counts presses this close together as one multiple click. */
inline constexpr float kMultipleClickDistance = 8.0f;

/** A right-click, or a left-click with ctrl (JUCE counts ctrl as a popup click only on macOS). */
inline bool isRemovalClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isPopupMenu() || (mods.isLeftButtonDown() && mods.isCtrlDown());
}
} // namespace cdl::pointer
