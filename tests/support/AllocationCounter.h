// Counts heap allocations made by the current thread while a ScopedAllocationCount lives; the
// test binary replaces the global operator new to do so.
#pragma once

#include <cstddef>

namespace vortane::test
{
class ScopedAllocationCount
{
public:
    /** With a module name, counts only allocations with code of that loaded library (a file
        name fragment such as a plug-in's binary) on the call stack, so that a host's own
        allocations around the plug-in are left out. */
    explicit ScopedAllocationCount (const char* onlyFromModule = nullptr);
    ~ScopedAllocationCount();

    std::size_t count() const;

private:
    bool wasCounting;
    const char* previousModule;
    std::size_t before;
};
} // namespace vortane::test
