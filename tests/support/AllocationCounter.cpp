#include "support/AllocationCounter.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local const char* countedModule = nullptr;
thread_local std::size_t allocations = 0;

bool calledFromCountedModule()
{
    if (countedModule == nullptr)
        return true;

    void* frames[48];
    const int depth = backtrace (frames, 48);
    for (int i = 0; i < depth; ++i)
    {
        Dl_info info;
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr && std::strstr (info.dli_fname, countedModule) != nullptr)
            return true;
    }
    return false;
}

void countAllocation()
{
    if (! counting)
        return;

    counting = false; // the stack walk must not count itself
    if (calledFromCountedModule())
        ++allocations;
    counting = true;
}

void* allocate (std::size_t size)
{
    countAllocation();

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();

    const auto a = static_cast<std::size_t> (alignment);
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

namespace vortane::test
{
ScopedAllocationCount::ScopedAllocationCount (const char* onlyFromModule) :
    wasCounting (counting), previousModule (countedModule), before (allocations)
{
    if (onlyFromModule != nullptr)
    {
        void* warmUp[1];
        backtrace (warmUp, 1); // loads the unwinder before counting starts
    }
    countedModule = onlyFromModule;
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = wasCounting;
    countedModule = previousModule;
}

std::size_t ScopedAllocationCount::count() const
{
    return allocations - before;
}
} // namespace vortane::test
