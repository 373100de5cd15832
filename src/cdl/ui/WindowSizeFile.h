// The window-size file: the editor scale the user last chose, remembered between openings of
// the editor and shared by every instance. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

namespace cdl
{
/** "window-size.txt" in "Application Support/Cendral" under the user's application-data folder. */
juce::File uiScaleFile();

/** The scale a file's text stands for: 0.85 for 85, 0.75 for 75, else 1.0. Blanks around the
    number and anything after its digits are ignored; a run of more than three digits reads as
    1.0, so no text can overflow. */
float scaleFromText (const juce::String& text);

/** The file's text, or empty when it is missing, not a regular file or longer than a few bytes:
    a FIFO or a huge file is never read, so reading never blocks. */
juce::String readWindowSizeText (const juce::File&);

/** The scale stored in the window-size file, 1.0 when there is none. */
float readStoredScale();

/** Stores the scale as a whole percentage; failures leave the file as it was. */
void storeScale (float scale);
} // namespace cdl
