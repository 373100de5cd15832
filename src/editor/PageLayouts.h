// The editor's three pages as data: the layout description each page is built from and the
// settings of its main meter. Read by the editor assembly on the message thread.
#pragma once

#include <juce_core/juce_core.h>

namespace vortane
{
/** Index of a page in the top editor, in the order in which the pages are built. */
enum Page
{
    drumPage = 0,
    overheadPage,
    roomPage,
    pageCount
};

struct PageDesign
{
    juce::StringArray layout;
    juce::String meterCaption;
    float meterRange; // dB at the bottom of the main meter
    int maxColumns;
    float tickStep; // dB between the meter's tick marks
};

/** Title shared by every page. */
inline const char* const kPageTitle = "Vortane";

const PageDesign& pageDesign (Page);
} // namespace vortane
