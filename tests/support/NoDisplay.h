// Keeps a test process off every X display it did not start. With DISPLAY unset, JUCE connects
// to ":0.0", so a test would use whatever server another program runs there and die when that
// server stops. Each test process calls this first thing in main, before the framework starts:
// DISPLAY then names no server at all (a name without a display number cannot be parsed), and
// the framework runs headless; a test that needs a window starts a display of its own
// (host/VirtualDisplay.h), which sets DISPLAY again.
#pragma once

#include <cstdlib>

namespace vortane::test
{
inline void useNoDisplay()
{
    setenv ("DISPLAY", "none", 1);
}
} // namespace vortane::test
