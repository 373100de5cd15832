// The learn recording: one value per sample frame while "learn" is on, handed to the message
// thread through pending once it ends. record runs on the audio thread; allocate only in
// prepareToPlay; the message thread reads values() only while pending is set.
#pragma once

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace vortane
{
class LearnRecorder
{
public:
    /** A finished recording waits for the analysis; the audio thread records nothing until
        the message thread clears it. */
    std::atomic<bool> pending { false };

    /** Sizes the buffer and returns to idle, dropping any recording. Not on the audio thread. */
    void allocate (int newCapacity)
    {
        buffer.assign ((size_t) newCapacity, 0.0f);
        capacity = newCapacity;
        count = 0;
        listening = false;
        filled = false;
        pending.exchange (false);
    }

    /** Once per block before the samples. Starts a recording when wanted and none is pending;
        ends a running one otherwise. Returns true when the ending recording holds more than
        minimumCount values and now waits for analysis. */
    bool startOrStop (bool wanted, int minimumCount) noexcept
    {
        if (wanted && ! pending.load())
        {
            if (! listening)
            {
                listening = true;
                count = 0;
            }
            return false;
        }

        if (! listening)
            return false;

        listening = false;
        if (count <= minimumCount)
            return false;

        pending.exchange (true);
        return true;
    }

    /** Appends numValues values while recording; a full buffer ends the recording and drops
        the rest. */
    void record (const float* values, int numValues) noexcept
    {
        if (! listening)
            return;

        const int n = std::min (numValues, capacity - count);
        std::copy (values, values + n, buffer.begin() + count);
        count += n;
        if (count >= capacity)
        {
            listening = false;
            filled = true;
            pending.exchange (true);
        }
    }

    /** True once after the buffer filled during this block. */
    bool takeFilled() noexcept { return std::exchange (filled, false); }

    bool isListening() const noexcept { return listening; }

    /** Seconds recorded so far, 0 when no recording runs. */
    float seconds (double sampleRate) const noexcept { return listening ? (float) count / (float) sampleRate : 0.0f; }

    const float* values() const noexcept { return buffer.data(); }
    int size() const noexcept { return count; }
    int capacityInValues() const noexcept { return capacity; }

private:
    std::vector<float> buffer;
    int capacity = 0;
    int count = 0;
    bool listening = false;
    bool filled = false;
};
} // namespace vortane
