// The optional neon backdrop of a page: soft glows, two fans of glowing wave lines, a fade at
// the bottom and a dark pool behind the logo. Rendered once at twice the page's resolution into
// a cached image and resampled from there on every paint, which is costly: a page draws it into
// its own cached background. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cdl
{
/** Whether pages should paint the backdrop: the environment variable CDL_NEON exists, with any
    value, an empty one included. */
bool neonBackdropRequested();

class NeonBackdrop
{
public:
    /** Draws the backdrop over the area, rendering the cache first when the area's size changed. */
    void paint (juce::Graphics&, juce::Rectangle<int> area);

    /** The rendered backdrop, twice the painted area's size; null before the first paint. */
    const juce::Image& cache() const { return rendered; }

private:
    juce::Image rendered;
};
} // namespace cdl
