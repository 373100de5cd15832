// The per-drum preset values of Kick, Snare and Tom: written by the drum-type presets and read
// by the learn analysis as its fallback decay. Constants, safe on any thread.
#pragma once

namespace vortane
{
struct DrumDefaults
{
    float note, bend, decay, hiclose, cleanf, attf, attq, punchl;
};

// Kick, Snare, Tom.
constexpr DrumDefaults kDefs[3] {
    { 80.0f, 1.0f, 150.0f, 5000.0f, 300.0f, 2000.0f, 1.0f, 0.0f },
    { 180.0f, 1.03f, 280.0f, 8000.0f, 400.0f, 4500.0f, 0.5f, 0.0f },
    { 90.0f, 1.3f, 200.0f, 8000.0f, 400.0f, 5000.0f, 0.5f, 1.0f },
};
} // namespace vortane
