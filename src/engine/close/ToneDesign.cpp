/*
 * Computes the body bell's centre and Q and designs each tone stage's section as a bell or high
 * shelf.
 */
#include "engine/close/ToneDesign.h"

#include "cdl/dsp/SectionDesign.h"

#include <algorithm>
#include <cmath>

namespace vortane::tone
{
double bodyHz (float note, float bend) noexcept
{
    // Note 100 Hz with bend 1.44 gives 100 × 1.2 = 120 Hz.
    return note * std::sqrt ((double) bend);
}

double bodyQ (double widthOctaves) noexcept
{
    const double ratio = std::pow (2.0, widthOctaves);
    // One octave: ratio 2, Q = √2 / 1 ≈ 1.41; wider bands give lower Q.
    return std::sqrt (ratio) / (ratio - 1.0);
}

void design (cdl::Biquad& s, Stage stage, double fs, double frequency, double gainDb, double q) noexcept
{
    namespace section = cdl::section;

    switch (stage)
    {
        case sub:
            section::peaking (s, fs, frequency, kSubQ, gainDb);
            break;
        case body:
        case clean:
            section::peaking (s, fs, frequency, q, gainDb);
            break;
        case attack:
            if (attackIsShelf ((float) q))
                section::highShelf (s, fs, frequency, gainDb);
            else
                section::peaking (s, fs, frequency, q, gainDb);
            break;
        case air:
            // At 48 kHz the corner is capped at 19.2 kHz.
            section::highShelf (s, fs, std::min (frequency, 0.4 * fs), gainDb);
            break;
    }
}
} // namespace vortane::tone
