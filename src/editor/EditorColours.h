// Accent colours that only the product's editor uses: the punch and power stages. The shared
// palette (cdl/ui/Palette.h) holds every other colour.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vortane
{
/** The punch stage's accent. */
inline const juce::Colour kYellow { 0xFFFFD84D };
/** The power stage's accent and spectrum. */
inline const juce::Colour kViolet { 0xFFC77DFF };
} // namespace vortane
