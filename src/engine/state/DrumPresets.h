// The preset of each drum type, written when the type is chosen, as rows of parameter values:
// the type's own values, then those shared by the types of its chain. The learn analysis reads
// its fallback decay here. Constants, safe on any thread.
#pragma once

#include "engine/DrumType.h"

#include <cstring>
#include <iterator>

namespace vortane
{
struct PresetValue
{
    const char* id;
    float value;
};

struct PresetRows
{
    const PresetValue* values;
    int count;

    const PresetValue* begin() const noexcept { return values; }
    const PresetValue* end() const noexcept { return values + count; }
};

namespace presets
{
    inline constexpr PresetValue kKick[] {
        { "note", 80.0f }, { "bend", 1.0f }, { "decay", 150.0f }, { "subf", 40.0f }, { "bodyw", 1.5f }, { "hiclose", 5000.0f }, { "cleanf", 300.0f }, { "attf", 2000.0f }, { "attq", 1.0f }, { "punchl", 0.0f }
    };
    inline constexpr PresetValue kSnare[] {
        { "note", 180.0f }, { "bend", 1.03f }, { "decay", 280.0f }, { "subf", 90.0f }, { "bodyw", 1.5f }, { "hiclose", 8000.0f }, { "cleanf", 400.0f }, { "attf", 4500.0f }, { "attq", 0.5f }, { "punchl", 0.0f }
    };
    inline constexpr PresetValue kTom[] {
        { "note", 90.0f }, { "bend", 1.3f }, { "decay", 200.0f }, { "subf", 45.0f }, { "bodyw", 2.5f }, { "hiclose", 8000.0f }, { "cleanf", 400.0f }, { "attf", 5000.0f }, { "attq", 0.5f }, { "punchl", 1.0f }
    };
    inline constexpr PresetValue kClose[] { { "strong", -18.0f }, { "bprel", 0.0f }, { "pwrel", 0.0f } };

    inline constexpr PresetValue kOverhead[] { { "crel", 0.15f } };
    inline constexpr PresetValue kRoom[] { { "crel", 0.08f } };
    inline constexpr PresetValue kAmbience[] {
        { "cthr", 0.0f }, { "cratio", 1.0f }, { "rratio", 1.0f }, { "cfast", 0.0f }, { "cmakeauto", 1.0f }, { "hpfbyp", 0.0f }, { "lpfbyp", 0.0f }, { "cmake", 0.0f }, { "hpf", 20.0f }, { "lpf", 20000.0f }, { "eqlo", 0.0f }, { "eqmid", 0.0f }, { "eqmidf", 1000.0f }, { "eqhi", 0.0f }
    };

    template <size_t N>
    constexpr PresetRows rows (const PresetValue (&values)[N]) noexcept
    {
        return { values, (int) N };
    }
} // namespace presets

/** The rows of each type's preset, indexed by drum::Type. */
inline constexpr PresetRows kPresets[drum::kTypes][2] {
    { presets::rows (presets::kKick), presets::rows (presets::kClose) },
    { presets::rows (presets::kSnare), presets::rows (presets::kClose) },
    { presets::rows (presets::kTom), presets::rows (presets::kClose) },
    { presets::rows (presets::kOverhead), presets::rows (presets::kAmbience) },
    { presets::rows (presets::kRoom), presets::rows (presets::kAmbience) },
};

/** The value type's preset writes to the parameter id; 0 for one it leaves alone. */
inline float presetValue (drum::Type type, const char* id) noexcept
{
    for (const auto& rows : kPresets[type])
        for (const auto& v : rows)
            if (std::strcmp (v.id, id) == 0)
                return v.value;
    return 0.0f;
}
} // namespace vortane
