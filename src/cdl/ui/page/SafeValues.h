// Guards for values that come from parameters, hosts and callbacks before they reach an angle,
// a length or a colour in painting: a NaN or an infinity must never get that far. Pure.
#pragma once

#include <cmath>

namespace cdl
{
/** The value clamped to 0..1; NaN gives 0. */
inline float unitProportion (float value) noexcept
{
    if (std::isnan (value))
        return 0.0f;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

/** The value, or 0 when it is NaN or infinite. */
inline float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}
} // namespace cdl
