// Parses the layout language of an editor page into plain records. Pure.
#include "cdl/ui/page/PageLayout.h"

#include <algorithm>

namespace cdl::page
{
namespace
{
    // Only "#" section headers and the "!" global bypass take no cell. Spacers "_" and resets "*"
    // do, and so they count towards the columns.
    bool takesCell (const juce::String& entry)
    {
        return ! entry.startsWith ("#") && ! entry.startsWith ("!");
    }

    // Any other first character gives none, and controlCell then keeps it as part of the ID.
    Prefix prefixOf (juce::juce_wchar c)
    {
        switch (c)
        {
            case '=':
                return Prefix::combo;
            case '~':
                return Prefix::cycle;
            case '|':
                return Prefix::fader;
            case '?':
                return Prefix::dimmed;
            default:
                return Prefix::none;
        }
    }

    // "*Reset:a,b" gives the text "Reset" and the IDs a and b. Without a colon the whole body is
    // the text and there are no IDs.
    LayoutCell resetCell (const juce::String& entry)
    {
        const auto body = entry.substring (1);
        const int colon = body.indexOfChar (':');

        LayoutCell cell;
        cell.isReset = true;
        cell.resetText = colon < 0 ? body : body.substring (0, colon);
        if (colon >= 0)
            cell.resetIds.addTokens (body.substring (colon + 1), ",", "");
        return cell;
    }

    /** A control entry without its ring marks, taken apart into prefix, ID and bypass ID. */
    LayoutCell controlCell (juce::String entry)
    {
        LayoutCell cell;
        cell.prefix = prefixOf (entry[0]);
        if (cell.prefix != Prefix::none)
            entry = entry.substring (1);

        const int arrow = entry.indexOfChar ('>');
        cell.paramId = arrow < 0 ? entry : entry.substring (0, arrow);
        if (arrow >= 0)
            cell.bypassId = entry.substring (arrow + 1);
        return cell;
    }

    /** The grid cursor: places cells row by row and keeps the content height. */
    struct Cursor
    {
        int columns;
        int col = 0;
        int y = 0;
        int rowHeight = kRowHeight;
        bool wrapped = false;

        // A fader raises the current row to 210 px for the rest of that row. A full row advances y
        // by the row height plus the 16 px gap; for example, a knob and a fader in 2 columns put
        // the next row at 226.
        void place (LayoutCell& cell, bool fader)
        {
            cell.x = col * kColumnWidth;
            cell.y = y;
            cell.height = fader ? kFaderCellHeight : kCellHeight;
            if (fader)
                rowHeight = kFaderRowHeight;

            if (++col == columns)
            {
                y += rowHeight + kRowGap;
                col = 0;
                rowHeight = kRowHeight;
                wrapped = true;
            }
        }

        // This closes a partial row, adds a 10 px gap unless it is the first section at the very
        // top, and reserves 30 px for the header. After one full 126 px row (y = 142), the header
        // goes at 152 and cells start at 182.
        int sectionTop (bool firstSection)
        {
            if (col > 0)
            {
                y += rowHeight;
                rowHeight = kRowHeight;
            }
            col = 0;
            if (y > 0 || ! firstSection)
                y += kSectionGap;

            const int top = y;
            y += kSectionHeight;
            return top;
        }

        // A partial row counts its full height. Otherwise y is used, less the trailing row gap
        // once any row has wrapped.
        int contentHeight() const
        {
            if (col > 0)
                return y + rowHeight;
            return wrapped ? y - kRowGap : y;
        }
    };
} // namespace

int PageLayout::width() const noexcept
{
    // For 3 columns: 312 + 190 + 70 = 572.
    return columns * kColumnWidth + kPanelWidth + kMeterSlotWidth;
}

int PageLayout::height() const noexcept
{
    // The 56 px is added to the content, plus 7 px when any ring frame exists. The page is never
    // under 220 px, so content of 126 still gives 220.
    const int ringFrameMargin = ringGroups.empty() ? 0 : 7;
    return std::max (contentHeight + 56 + ringFrameMargin, kMinPageHeight);
}

PageLayout parsePageLayout (const juce::StringArray& description, int maxColumns)
{
    PageLayout layout;

    // Columns are the number of cell-taking entries, capped at maxColumns and never below 1. Five
    // cells with a maximum of 4 give 4 columns; an empty description gives 1.
    const auto cellCount = (int) std::count_if (description.begin(), description.end(), takesCell);
    layout.columns = std::max (1, std::min (cellCount, maxColumns));

    Cursor cursor { layout.columns };
    bool ringOpen = false;

    for (const auto& entry : description)
    {
        if (entry.startsWith ("#"))
        {
            const int top = cursor.sectionTop (layout.sections.empty());
            layout.sections.push_back ({ entry.substring (1), top });
        }
        else if (entry.startsWith ("!"))
        {
            // When several "!" entries appear, the last one wins.
            layout.globalBypassId = entry.substring (1);
        }
        else if (entry == "_")
        {
            // A spacer moves the cursor but adds no record, so indices into cells and ringGroups
            // count controls and resets only.
            LayoutCell empty;
            cursor.place (empty, false);
        }
        else if (entry.startsWith ("*"))
        {
            // Reset cells leave the ring state alone and are never marked inRing.
            auto cell = resetCell (entry);
            cursor.place (cell, false);
            layout.cells.push_back (std::move (cell));
        }
        else
        {
            // The ring marks are stripped before the prefix is read, so a prefix follows "[" as in
            // "[=mode". "[a]" makes a group of one cell.
            const bool opens = entry.startsWith ("[");
            const bool closes = entry.endsWith ("]");
            auto body = opens ? entry.substring (1) : entry;
            if (closes)
                body = body.dropLastCharacters (1);

            auto cell = controlCell (body);
            cursor.place (cell, cell.prefix == Prefix::fader);

            const int index = (int) layout.cells.size();
            if (opens)
            {
                // A "[" while a group is open starts a new group. The old group keeps the last
                // index it reached.
                layout.ringGroups.emplace_back (index, index);
                ringOpen = true;
            }
            if (ringOpen)
            {
                cell.inRing = true;
                layout.ringGroups.back().second = index;
                ringOpen = ! closes;
            }
            layout.cells.push_back (std::move (cell));
        }
    }

    layout.contentHeight = cursor.contentHeight();
    return layout;
}
} // namespace cdl::page
