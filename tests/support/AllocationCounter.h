// Counts heap allocations, and mutexes waited for, made by the current thread while a
// ScopedAllocationCount lives; the test binary replaces the global operator new and
// pthread_mutex_lock (which JUCE's CriticalSection and std::mutex use) to do so.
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

    /** Blocking mutex locks taken since construction (a try-lock never waits, so it is left out). */
    std::size_t locks() const;

private:
    bool wasCounting;
    const char* previousModule;
    std::size_t before, locksBefore;
};
} // namespace vortane::test
