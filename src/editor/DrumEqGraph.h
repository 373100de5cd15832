// The drum page's equaliser panel: an empty placeholder in the drum-chain graph's place, sized and
// shown by the top editor like the free-equaliser graph. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VortaneProcessor;

class DrumEqGraph : public juce::Component
{
public:
    explicit DrumEqGraph (VortaneProcessor&) {}

    /** Advances the graph's analyser by one step; the placeholder has none. */
    void compute() {}
};
