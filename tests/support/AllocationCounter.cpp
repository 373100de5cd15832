/*
 * Replaces the test binary's global new and delete and its pthread_mutex_lock, so each thread can
 * count its own heap allocations and blocking locks while a ScopedAllocationCount lives.
 * Thread-local flags hold whether counting is on and, optionally, a module name that must appear
 * on the call stack; the stack is checked with backtrace and dladdr. Every delete frees with
 * std::free, matching the malloc and aligned_alloc used by the new operators. A scope snapshots
 * the counters when built and restores the previous flags when destroyed, so scopes nest.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool counting = false;
thread_local const char* countedModule = nullptr;
thread_local std::size_t allocations = 0;
thread_local std::size_t locksTaken = 0;

bool calledFromCountedModule()
{
    // With no module name, every allocation made while counting is on counts.
    if (countedModule == nullptr)
        return true;

    // Only the innermost 48 frames are examined; a module frame deeper than that is not seen.
    void* frames[48];
    const int depth = backtrace (frames, 48);
    for (int i = 0; i < depth; ++i)
    {
        Dl_info info;
        // A substring test on the library's path, so a file-name fragment is enough to match.
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr && std::strstr (info.dli_fname, countedModule) != nullptr)
            return true;
    }
    return false;
}

void countAllocation()
{
    if (! counting)
        return;

    // The stack walk may allocate itself. Switching counting off stops it from recursing into this
    // function and from adding to the count.
    counting = false; // the stack walk must not count itself
    if (calledFromCountedModule())
        ++allocations;
    counting = true;
}

void* allocate (std::size_t size)
{
    countAllocation();

    // A zero-size request asks for one byte, so malloc is never asked for zero and a null result
    // always means failure.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();

    const auto a = static_cast<std::size_t> (alignment);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc requires; size 100
    // with alignment 64 gives (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn std::bad_alloc into a null result.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

// Found on first use without a guarded static, whose guard could itself lock.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static std::atomic<Lock> next { nullptr };
    auto lock = next.load (std::memory_order_relaxed);
    if (lock == nullptr)
    {
        // RTLD_NEXT finds the real function behind this one. Threads racing here store the same
        // pointer, so relaxed ordering is enough.
        lock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        next.store (lock, std::memory_order_relaxed);
    }
    if (counting)
        ++locksTaken;
    return lock (mutex);
}

namespace vortane::test
{
// The counters are snapshotted first, so count() and locks() report only what happens after
// construction.
ScopedAllocationCount::ScopedAllocationCount (const char* onlyFromModule) :
    wasCounting (counting), previousModule (countedModule), before (allocations), locksBefore (locksTaken)
{
    if (onlyFromModule != nullptr)
    {
        void* warmUp[1];
        // The first backtrace call loads the unwinder, which may allocate; doing it here keeps
        // that allocation out of the count.
        backtrace (warmUp, 1); // loads the unwinder before counting starts
    }
    countedModule = onlyFromModule;
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    // Restoring the previous state rather than switching off lets an enclosing scope keep
    // counting.
    counting = wasCounting;
    countedModule = previousModule;
}

std::size_t ScopedAllocationCount::count() const
{
    // The counters are thread-local, so this is meaningful only on the thread that built the
    // scope.
    return allocations - before;
}

std::size_t ScopedAllocationCount::locks() const
{
    return locksTaken - locksBefore;
}
} // namespace vortane::test
