// Three rings of the most recent output samples, written by the audio thread and read without
// a lock on the message thread (readers accept a torn block): ring 0 the mono output, ring 1
// the power stage's added signal, ring 2 the body-parallel stage's added signal.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace cdl
{
struct Scope
{
    static constexpr int kSize = 8192;
    static constexpr int kMask = kSize - 1;

    enum RingIndex
    {
        output = 0,
        power = 1,
        bodyParallel = 2
    };

    std::array<std::array<float, kSize>, 3> ring {};

    /** Index of the next block's first sample; a reader wanting the newest kSize samples
        oldest first starts here. */
    std::atomic<int> writePos { 0 };

    /** Where the current block starts; read once per block by the writer. */
    int blockStart() const noexcept { return writePos.load (std::memory_order_relaxed); }

    /** Writes value as sample i of the block that starts at start. */
    void write (int ringIndex, int start, int i, float value) noexcept
    {
        ring[(size_t) ringIndex][(size_t) ((start + i) & kMask)] = value;
    }

    void advance (int numSamples) noexcept
    {
        writePos.store ((writePos.load (std::memory_order_relaxed) + numSamples) & kMask, std::memory_order_relaxed);
    }
};
} // namespace cdl
