// One second-order filter section in transposed direct form II, single precision.
// Coefficients are designed in double precision by the routines of SectionDesign.h.
#pragma once

namespace cdl
{
struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f; // feed-forward, divided by a0
    float a1 = 0.0f, a2 = 0.0f;            // feedback, divided by a0
    float z1 = 0.0f, z2 = 0.0f;            // states

    float process (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = 0.0f; }

    /** Takes another section's coefficients and keeps this section's states. */
    void copyCoefficients (const Biquad& other) noexcept
    {
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }
};

/** Runs x through sections[0 .. count - 1] in order. */
inline float processCascade (Biquad* sections, int count, float x) noexcept
{
    for (int i = 0; i < count; ++i)
        x = sections[i].process (x);
    return x;
}
} // namespace cdl
