// The median rule of the learn analysis. Pure function, message thread.
#pragma once

#include <algorithm>
#include <vector>

namespace vortane
{
/** The element at index size / 2 after an ascending sort: for an even count the upper of the
    two middle values. The list must not be empty. */
inline float median (std::vector<float> values)
{
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}
} // namespace vortane
