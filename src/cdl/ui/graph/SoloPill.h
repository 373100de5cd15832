// The small rounded pills that the equaliser graphs show beside a band or node: the solo pill
// and the on/off pill. Message thread, from a graph's paint.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cdl
{
struct SoloPill
{
    /** Draws a pill lit in colour when on, else dark with a cream outline and text. */
    static void paint (juce::Graphics& g, juce::Rectangle<float> area, bool on, juce::Colour colour, const char* text);
};
} // namespace cdl
