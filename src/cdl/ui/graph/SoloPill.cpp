// Drawing of the graphs' pills. Message thread.
#include "SoloPill.h"

#include "cdl/ui/Palette.h"

namespace cdl
{
void SoloPill::paint (juce::Graphics& g, juce::Rectangle<float> area, bool on, juce::Colour colour, const char* text)
{
    constexpr float kCorner = 4.0f;

    g.setColour (on ? colour : kBg);
    g.fillRoundedRectangle (area, kCorner);
    g.setColour (on ? colour : kCream.withAlpha ((juce::uint8) 0xCC));
    g.drawRoundedRectangle (area, kCorner, 1.2f);

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    // When on, the text takes the background colour so it reads against the coloured fill; off, it
    // is cream on the dark fill.
    g.setColour (on ? kBg : kCream);
    // The final true lets drawText shorten text that is too wide with an ellipsis.
    g.drawText (text, area, juce::Justification::centred, true);
}
} // namespace cdl
