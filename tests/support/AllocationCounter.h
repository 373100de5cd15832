// Counts heap allocations made by the current thread while a ScopedAllocationCount lives; the
// test binary replaces the global operator new to do so.
#pragma once

#include <cstddef>

namespace vortane::test
{
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t count() const;

private:
    bool wasCounting;
    std::size_t before;
};
} // namespace vortane::test
