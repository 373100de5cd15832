// The free equaliser's parameters as plain atomics, for tests that drive cdl::FreeEq without
// a processor. Every band starts off: a Bell at 1 kHz, 0 dB, q 1.
#pragma once

#include "cdl/dsp/FreeEq.h"

#include <map>

namespace vortane::test
{
struct FreeEqValues
{
    std::map<juce::String, std::atomic<float>> values;

    FreeEqValues() { setDefaults(); }

    /** Switches the whole equaliser on and every band off, keeping the bound atomics. */
    void setDefaults()
    {
        values["fqbyp"] = 0.0f;
        for (int b = 0; b < cdl::FreeEq::kBands; ++b)
        {
            values[cdl::FreeEq::pid (b, "on")] = 0.0f;
            values[cdl::FreeEq::pid (b, "f")] = 1000.0f;
            values[cdl::FreeEq::pid (b, "g")] = 0.0f;
            values[cdl::FreeEq::pid (b, "q")] = 1.0f;
            values[cdl::FreeEq::pid (b, "byp")] = 0.0f;
            values[cdl::FreeEq::pid (b, "t")] = 0.0f;
        }
    }

    void bind (cdl::FreeEq& eq)
    {
        eq.bind ([this] (const juce::String& id)
                 { return &values.at (id); });
    }

    std::atomic<float>& operator[] (const juce::String& id) { return values.at (id); }

    void setBand (int band, int type, float frequency, float gain, float q, bool on = true)
    {
        values.at (cdl::FreeEq::pid (band, "t")) = (float) type;
        values.at (cdl::FreeEq::pid (band, "f")) = frequency;
        values.at (cdl::FreeEq::pid (band, "g")) = gain;
        values.at (cdl::FreeEq::pid (band, "q")) = q;
        values.at (cdl::FreeEq::pid (band, "on")) = on ? 1.0f : 0.0f;
    }
};
} // namespace vortane::test
