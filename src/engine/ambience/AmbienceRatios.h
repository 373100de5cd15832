// Compressor ratios of the ambience chain, indexed by the "cratio" (Overhead) and "rratio"
// (Room) choices; shared by the chain and the learn analysis. Constants, any thread.
#pragma once

namespace vortane
{
constexpr float kOverheadRatios[3] { 2.0f, 4.0f, 10.0f };
constexpr float kRoomRatios[3] { 4.0f, 10.0f, 18.0f };
} // namespace vortane
