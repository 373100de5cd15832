/*
 * Fixes the envelope coefficients per sample rate and, each block, the boost amount and which rise
 * coefficient the slow envelope uses.
 */
#include "engine/close/Punch.h"

namespace vortane
{
void Punch::prepare (double sampleRate) noexcept
{
    fastFall = cdl::onePoleCoefficient (0.1, sampleRate);
    riseShort = cdl::onePoleCoefficient (0.008, sampleRate);
    riseLong = cdl::onePoleCoefficient (0.025, sampleRate);
    punchFast = punchSlow = 0.0f;
}

void Punch::begin (const CloseSettings& s) noexcept
{
    amountDb = s.punch;
    rise = s.punchLong ? riseLong : riseShort;
}
} // namespace vortane
