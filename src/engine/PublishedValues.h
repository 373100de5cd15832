// Values the audio thread publishes for the editor and the host report, stored atomically at
// the end of a block (the hit mark when a hit is judged) and read on the message thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace vortane
{
struct PublishedValues
{
    std::atomic<float> gateGrDb { 0.0f };
    std::atomic<float> compGrDb { 0.0f };
    std::atomic<float> bodyGrDb { 0.0f };
    std::atomic<float> powerGrDb { 0.0f };
    std::atomic<float> compLevelDb { -120.0f };
    std::atomic<float> autoMakeupDb { 0.0f };
    std::atomic<float> learnSeconds { 0.0f };
    std::atomic<float> hitCount { -1.0f };
    std::atomic<float> lastHitGate { 40.0f };
    std::atomic<uint32_t> lastHitMs { 0 };
};
} // namespace vortane
