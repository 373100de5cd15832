// The layout language of an editor page, parsed into plain records: one cell per control, the
// section headers, the ring groups and the page size. Pure; no components, no parameters, so
// any thread may parse and the records are checked without a message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace cdl::page
{
/** Fixed geometry of a page, in page pixels. */
inline constexpr int kPanelWidth = 190;  // the title and logo panel on the left; also the grid's x
inline constexpr int kTopBarHeight = 48; // the title bar; also the grid's y
inline constexpr int kColumnWidth = 104;
inline constexpr int kCellHeight = 122;
inline constexpr int kFaderCellHeight = 206;
inline constexpr int kRowHeight = 126;
inline constexpr int kFaderRowHeight = 210;
inline constexpr int kRowGap = 16;
inline constexpr int kSectionGap = 10;
inline constexpr int kSectionHeight = 30;
inline constexpr int kMeterSlotWidth = 70;
inline constexpr int kMinPageHeight = 220;

/** The one-character prefix of a control entry. */
enum class Prefix
{
    none,
    combo, // "=": a choice parameter is always a combo box
    cycle, // "~": three choices cycle, two choices light on the first
    fader, // "|": a vertical fader in a taller cell
    dimmed // "?": a knob that starts dimmed
};

/** One cell that makes a control: a control entry or a reset button. Coordinates are relative
    to the grid origin. */
struct LayoutCell
{
    bool isReset = false;
    int x = 0;
    int y = 0;
    int height = kCellHeight;
    juce::String paramId; // empty for a reset button
    Prefix prefix = Prefix::none;
    juce::String bypassId; // empty: no bypass link
    bool inRing = false;
    juce::String resetText;
    juce::StringArray resetIds; // as written, untrimmed
};

struct LayoutSection
{
    juce::String title;
    int y = 0; // the header's top, relative to the grid origin
};

struct PageLayout
{
    int columns = 1;
    std::vector<LayoutCell> cells; // in layout order; one control each
    std::vector<LayoutSection> sections;
    std::vector<std::pair<int, int>> ringGroups; // first and last index into cells, inclusive
    juce::String globalBypassId;                 // empty: the page has no global bypass button
    int contentHeight = 0;

    int width() const noexcept;
    int height() const noexcept;
};

/** Parses a layout description for a grid of at most maxColumns columns. Nothing is checked:
    an unknown character stays part of the ID and an unclosed ring group runs to the end. */
PageLayout parsePageLayout (const juce::StringArray& description, int maxColumns);
} // namespace cdl::page
