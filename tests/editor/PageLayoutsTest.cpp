// The three layout descriptions, parsed as the pages parse them: page sizes, ring groups, the
// drum page's two rows and its empty cell, each knob's link to its stage's switch, and every ID
// naming a parameter of the plug-in.
#include "editor/PageLayouts.h"
#include "cdl/ui/page/PageLayout.h"
#include "engine/VortaneProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using vortane::Page;

// Each page's layout is parsed with that page's own maxColumns, as the pages parse it. The case
// then compares the column count, the pixel width and height, the ring-group pairs and the shared
// global bypass ID.
TEST (PageLayouts, GiveThePageSizesAndRingGroups)
{
    struct Case
    {
        Page page;
        int columns, width, height;
        std::vector<std::pair<int, int>> rings;
    };
    const Case cases[] {
        { vortane::drumPage, 11, 1404, 331, { { 3, 5 }, { 6, 8 }, { 10, 12 }, { 13, 15 }, { 16, 17 }, { 18, 20 } } },
        { vortane::overheadPage, 9, 1196, 220, { { 3, 7 } } },
        { vortane::roomPage, 10, 1300, 220, { { 4, 8 } } },
    };

    for (const auto& c : cases)
    {
        const auto& design = vortane::pageDesign (c.page);
        const auto layout = cdl::page::parsePageLayout (design.layout, design.maxColumns);
        EXPECT_EQ (layout.columns, c.columns) << c.page;
        EXPECT_EQ (layout.width(), c.width) << c.page;
        EXPECT_EQ (layout.height(), c.height) << c.page;
        EXPECT_EQ (layout.ringGroups, c.rings) << c.page;
        EXPECT_EQ (layout.globalBypassId, "bypass") << c.page;
    }
}

// Cell 8 sits at column 8 and cell 9 ("out") at column 10, so column 9 of the first row holds no
// cell. Cell 10 ("sub") has y > 0, so the second row starts there, and "power" closes the 21
// cells.
TEST (PageLayouts, DrumPageLeavesTheTenthCellOfItsFirstRowEmpty)
{
    const auto& design = vortane::pageDesign (vortane::drumPage);
    const auto layout = cdl::page::parsePageLayout (design.layout, design.maxColumns);

    // ASSERT, so the indexed reads below stay in range.
    ASSERT_EQ (layout.cells.size(), 21u);
    EXPECT_EQ (layout.cells[0].paramId, "type");
    EXPECT_EQ (layout.cells[9].paramId, "out");
    EXPECT_EQ (layout.cells[9].x, 10 * cdl::page::kColumnWidth);
    EXPECT_EQ (layout.cells[8].x, 8 * cdl::page::kColumnWidth);
    EXPECT_EQ (layout.cells[10].paramId, "sub");
    EXPECT_GT (layout.cells[10].y, 0);
    EXPECT_EQ (layout.cells[20].paramId, "power");
}

TEST (PageLayouts, LinkEachKnobToItsOwnStagesSwitch)
{
    // A stage's switch is its knob's ID followed by "byp", but for these two.
    const std::map<juce::String, juce::String> namedOtherwise { { "hiclose", "hibyp" }, { "cmake", "cmakeauto" } };
    // Counts the exceptions used over all three pages; expecting exactly 3 makes each exception
    // prove it is used where it should be.
    int otherwiseLinked = 0;
    for (auto page : { vortane::drumPage, vortane::overheadPage, vortane::roomPage })
    {
        const auto& design = vortane::pageDesign (page);
        for (const auto& cell : cdl::page::parsePageLayout (design.layout, design.maxColumns).cells)
        {
            // Cells without a stage switch are not linked and are skipped.
            if (cell.bypassId.isEmpty())
                continue;
            const auto other = namedOtherwise.find (cell.paramId);
            const bool named = other != namedOtherwise.end();
            otherwiseLinked += named ? 1 : 0;
            EXPECT_EQ (cell.bypassId, named ? other->second : cell.paramId + "byp") << page << ": " << cell.paramId;
        }
    }
    EXPECT_EQ (otherwiseLinked, 3) << "Hi Close on the drum page, Makeup on the overhead and room pages";
}

// Builds a real processor and asks its value tree for each ID; getParameter returns nullptr for an
// ID it does not know. The global bypass, every cell's parameter and every cell's switch are
// looked up.
TEST (PageLayouts, NameOnlyParametersOfThePlugIn)
{
    VortaneProcessor processor;
    for (auto page : { vortane::drumPage, vortane::overheadPage, vortane::roomPage })
    {
        const auto& design = vortane::pageDesign (page);
        const auto layout = cdl::page::parsePageLayout (design.layout, design.maxColumns);
        EXPECT_NE (processor.apvts.getParameter (layout.globalBypassId), nullptr) << page;
        for (const auto& cell : layout.cells)
        {
            EXPECT_NE (processor.apvts.getParameter (cell.paramId), nullptr) << page << ": " << cell.paramId;
            if (cell.bypassId.isNotEmpty())
            {
                EXPECT_NE (processor.apvts.getParameter (cell.bypassId), nullptr) << page << ": " << cell.bypassId;
            }
        }
    }
}
} // namespace
