/*
 * Checks parsePageLayout, which turns a list of entry strings and a column limit into placed
 * cells, section headers, ring groups, a global bypass id and the page's pixel size. Each test
 * walks a table of cases and names the case in every failure message. The expected numbers share
 * one grid: columns 104 px apart, rows 126 high or 210 when they hold a fader, 16 px between rows,
 * and headers 30 high with 10 px above every one but a header at the very top.
 */
#include "cdl/ui/page/PageLayout.h"

#include <gtest/gtest.h>

using cdl::page::parsePageLayout;
using cdl::page::Prefix;

namespace
{
// In every row of the table width is 260 + 104 × columns (1 gives 364, 11 gives 1404) and height
// is contentHeight + 56, plus 7 with a ring group, but never below 220.
struct SizeCase
{
    const char* name;
    juce::StringArray description;
    int maxColumns;
    int columns;
    int contentHeight;
    int width;
    int height;
};

TEST (PageLayout, ColumnsContentHeightAndPageSize)
{
    // _ and reset buttons take a column slot while # and ! entries do not, and the count is
    // clamped to between 1 and maxColumns. The last row ends without its 16 px gap, as does a
    // partial row cut short by a header, but a full row keeps it before a header: 126 + 10 + 30 +
    // 126 against 142 + 10 + 30 + 126.
    const SizeCase cases[] = {
        { "empty", {}, 11, 1, 0, 364, 220 },
        { "fewer cells than maxColumns; # and ! never count", { "#S", "!byp", "a", "_", "*R:a" }, 11, 3, 30 + 126, 572, 220 },
        { "maxColumns bounds the columns", { "a", "b", "c", "d", "e" }, 2, 2, 142 + 142 + 126, 468, 466 },
        { "maxColumns of 0 still gives one column", { "a", "b" }, 0, 1, 142 + 126, 364, 324 },
        { "a full last row drops the trailing row gap", { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k" }, 11, 11, 126, 1404, 220 },
        { "two full rows", { "a", "b", "c", "d" }, 2, 2, 142 + 126, 468, 324 },
        { "a fader makes its row 210 high", { "a", "|f", "b", "c" }, 2, 2, 226 + 126, 468, 408 },
        { "a header at the top has no gap, the next one has", { "#One", "#Two" }, 4, 1, 70, 364, 220 },
        { "a header ends a partial row", { "a", "#S", "b" }, 3, 2, 126 + 10 + 30 + 126, 468, 348 },
        { "a header after a full row", { "a", "b", "#S", "c" }, 2, 2, 142 + 10 + 30 + 126, 468, 364 },
        { "a ring group adds 7 pixels for its frame", { "[a", "b]", "c" }, 2, 2, 142 + 126, 468, 331 },
    };

    for (const auto& c : cases)
    {
        const auto layout = parsePageLayout (c.description, c.maxColumns);
        EXPECT_EQ (layout.columns, c.columns) << c.name;
        EXPECT_EQ (layout.contentHeight, c.contentHeight) << c.name;
        EXPECT_EQ (layout.width(), c.width) << c.name;
        EXPECT_EQ (layout.height(), c.height) << c.name;
    }
}

TEST (PageLayout, EntriesAreTakenApart)
{
    struct Case
    {
        juce::String entry;
        Prefix prefix;
        juce::String paramId;
        juce::String bypassId;
    };
    // Only one prefix character is read, so ~=mode keeps = in its id. Everything after the first >
    // is the bypass id and a bare trailing > gives none; a leading [ and trailing ] are stripped
    // before the prefix is read, as in [?gate]. An empty entry still makes one plain cell, and
    // multibyte characters between brackets come through intact.
    const Case cases[] = {
        { "gate", Prefix::none, "gate", "" },
        { "gate>gatebyp", Prefix::none, "gate", "gatebyp" },
        { "gate>", Prefix::none, "gate", "" },
        { "gate>a>b", Prefix::none, "gate", "a>b" },
        { "=mode", Prefix::combo, "mode", "" },
        { "~type", Prefix::cycle, "type", "" },
        { "|out", Prefix::fader, "out", "" },
        { "?cmake>cmakeauto", Prefix::dimmed, "cmake", "cmakeauto" },
        { "~=mode", Prefix::cycle, "=mode", "" },
        { "[gate>gatebyp", Prefix::none, "gate", "gatebyp" },
        { "[?gate]", Prefix::dimmed, "gate", "" },
        { "hiclose>hibyp]", Prefix::none, "hiclose", "hibyp" },
        { "", Prefix::none, "", "" },
        { juce::String (juce::CharPointer_UTF8 ("[?\xc3\x98gain\xe2\x96\xb4]")), Prefix::dimmed, juce::String (juce::CharPointer_UTF8 ("\xc3\x98gain\xe2\x96\xb4")), "" },
    };

    for (const auto& c : cases)
    {
        const auto layout = parsePageLayout ({ c.entry }, 4);
        ASSERT_EQ (layout.cells.size(), 1u) << c.entry;
        const auto& cell = layout.cells[0];
        EXPECT_FALSE (cell.isReset) << c.entry;
        EXPECT_EQ (cell.prefix, c.prefix) << c.entry;
        EXPECT_EQ (cell.paramId, c.paramId) << c.entry;
        EXPECT_EQ (cell.bypassId, c.bypassId) << c.entry;
    }
}

TEST (PageLayout, ResetButtonsSectionsAndGlobalBypass)
{
    // Only the three * entries become cells: # entries make sections and the ! entry sets
    // globalBypassId.
    const auto layout = parsePageLayout ({ "#Tone", "!bypass", "*RESET:a, b ,c", "*ALL", "*NONE:", "#  second" }, 4);

    ASSERT_EQ (layout.cells.size(), 3u);
    EXPECT_TRUE (layout.cells[0].isReset);
    EXPECT_EQ (layout.cells[0].resetText, "RESET");
    // Ids after the colon are split on commas with their spaces kept, so " b " stays padded; *ALL
    // without a colon has no ids.
    EXPECT_EQ (layout.cells[0].resetIds, juce::StringArray ({ "a", " b ", "c" }));
    EXPECT_EQ (layout.cells[1].resetText, "ALL");
    EXPECT_TRUE (layout.cells[1].resetIds.isEmpty());
    EXPECT_EQ (layout.cells[2].resetText, "NONE");
    for (const auto& cell : layout.cells)
        EXPECT_TRUE (cell.paramId.isEmpty());

    EXPECT_EQ (layout.globalBypassId, "bypass");
    ASSERT_EQ (layout.sections.size(), 2u);
    EXPECT_EQ (layout.sections[0].title, "Tone");
    EXPECT_EQ (layout.sections[0].y, 0);
    // A title keeps the spaces that follow #.
    EXPECT_EQ (layout.sections[1].title, "  second");
    // 30 for the first header, 126 for the row of reset buttons, a 16 row gap and a 10 header gap
    // make 182.
    EXPECT_EQ (layout.sections[1].y, 30 + 126 + 16 + 10) << "after a full row the row gap stays";
}

TEST (PageLayout, CellsArePlacedRowByRow)
{
    // Three columns: a, |f, b in the first row (210 high), then c, (empty), d.
    const auto layout = parsePageLayout ({ "a", "|f", "b", "c", "_", "d" }, 3);

    struct Expected
    {
        const char* id;
        int x, y, height;
    };
    // x is the column times 104; c and d sit at y 226 because the first row holds a fader (210 +
    // 16). Cells are 4 px shorter than their row, 122 or 206. The _ fills column 1 of the second
    // row without making a cell, so d lands at x 208.
    const Expected expected[] = {
        { "a", 0, 0, 122 },
        { "f", 104, 0, 206 },
        { "b", 208, 0, 122 },
        { "c", 0, 226, 122 },
        { "d", 208, 226, 122 },
    };

    ASSERT_EQ (layout.cells.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& cell = layout.cells[i];
        EXPECT_EQ (cell.paramId, expected[i].id);
        EXPECT_EQ (cell.x, expected[i].x) << expected[i].id;
        EXPECT_EQ (cell.y, expected[i].y) << expected[i].id;
        EXPECT_EQ (cell.height, expected[i].height) << expected[i].id;
    }
    // The fader row's 226 plus the last row's 126, which has no trailing gap.
    EXPECT_EQ (layout.contentHeight, 226 + 126);
}

TEST (PageLayout, RingGroups)
{
    using Groups = std::vector<std::pair<int, int>>;
    struct Case
    {
        const char* name;
        juce::StringArray description;
        Groups groups;
        std::vector<bool> inRing;
    };
    // Each pair is an inclusive range of cell indices, and _ makes no cell, so [a, _, b] gives
    // 0..1. A group still open at the end runs to the last cell, a ] with no open group is
    // ignored, and a [ while one is open ends the old group at the cell before it. A reset button
    // takes an index inside a group but is never inRing, and its ] closes nothing.
    const Case cases[] = {
        { "open and close", { "[a", "b", "c]", "d" }, { { 0, 2 } }, { true, true, true, false } },
        { "one control", { "a", "[b]", "c" }, { { 1, 1 } }, { false, true, false } },
        { "never closed runs to the end", { "x", "[a", "b", "c" }, { { 1, 3 } }, { false, true, true, true } },
        { "a close without an open group", { "a]", "b" }, {}, { false, false } },
        { "a reset button lies inside but does not join", { "[a", "*R:a", "b]" }, { { 0, 2 } }, { true, false, true } },
        { "a reset button does not close", { "[a", "*R:a]", "b]" }, { { 0, 2 } }, { true, false, true } },
        { "empty cells make no control", { "[a", "_", "b]" }, { { 0, 1 } }, { true, true } },
        { "a new group while one is open", { "[a", "[b", "c]" }, { { 0, 0 }, { 1, 2 } }, { true, true, true } },
        { "two groups", { "[a]", "[b", "c]" }, { { 0, 0 }, { 1, 2 } }, { true, true, true } },
    };

    for (const auto& c : cases)
    {
        // Eight columns keep every case on one row, so only the grouping varies.
        const auto layout = parsePageLayout (c.description, 8);
        EXPECT_EQ (layout.ringGroups, c.groups) << c.name;
        ASSERT_EQ (layout.cells.size(), c.inRing.size()) << c.name;
        for (size_t i = 0; i < c.inRing.size(); ++i)
            EXPECT_EQ (layout.cells[i].inRing, c.inRing[i]) << c.name << ", cell " << i;
    }
}
} // namespace
