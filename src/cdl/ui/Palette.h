// The editor's colours, shared by the framework and the product's editor. Constant for the life
// of the program; widgets and graphs take every colour from here.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cdl
{
/** Background of pages and windows, text of buttons that are on. */
inline const juce::Colour kBg { 0xFF10131C };
/** Panels, combo boxes, pop-up menus and button backgrounds. */
inline const juce::Colour kPanel { 0xFF181D2A };
/** Accent: titles, rules, ring frames, meter levels, value arcs, spectra. */
inline const juce::Colour kCyan { 0xFF19F0D8 };
/** Text, and the knob pointer. */
inline const juce::Colour kCream { 0xFFF7ECD2 };
/** Bypass and power buttons that are on; cuts in the graphs. */
inline const juce::Colour kBlue { 0xFF3D8BFF };
/** Attention and emphasis: meter marker, blinking statuses, mini toggles, solo pills. */
inline const juce::Colour kOrange { 0xFFFF9F43 };
/** The groove of a fader. */
inline const juce::Colour kFaderGroove { 0xFF3A3F4D };
/** A bypass-link button that is lit because its stage is switched off. */
inline const juce::Colour kStageOff { 0xFF3A4050 };
} // namespace cdl
