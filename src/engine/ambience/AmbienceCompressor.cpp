/*
 * Prepares and configures the ambience compressor that process in the header runs per sample.
 * prepare turns fixed time constants into one-pole coefficients for the sample rate and resets the
 * reduction, hold and makeup state. configure then picks the slope, knee, attack and release per
 * block from the Overhead or Room settings. prepare has to run first, since configure uses the
 * coefficients and sample rate it stores.
 */
#include "engine/ambience/AmbienceCompressor.h"

#include "engine/ambience/AmbienceRatios.h"

namespace vortane
{
namespace
{
    constexpr float kOverheadKneeDb = 3.0f;
    constexpr float kRoomNormalKneeDb = 6.0f;
    constexpr float kRoomFastKneeDb = 1.0f;
} // namespace

void AmbienceCompressor::prepare (double fs, const AmbienceSettings& s) noexcept
{
    sampleRate = fs;
    overheadNormalAttack = cdl::onePoleCoefficient (0.01, fs);
    overheadFastAttack = cdl::onePoleCoefficient (0.001, fs);
    roomNormalAttack = cdl::onePoleCoefficient (0.0003, fs);
    makeupSmoothing = cdl::onePoleCoefficient (0.02, fs);
    // The held reduction is in dB, so it falls 1.5 dB per second: at 48000 Hz that is 1.5 / 48000
    // dB per sample.
    holdFallPerSample = (float) (1.5 / fs);

    gainReduction = 0.0f;
    autoHeld = 0.0f;
    automaticMakeupHeld = -1.0f;
    makeupGain = cdl::dbToGainOrZero (s.makeup);
    blockMax = 0.0f;
}

void AmbienceCompressor::configure (const AmbienceSettings& s) noexcept
{
    threshold = s.threshold;

    if (s.isRoom())
    {
        // For Room the slope is 1 - 1/R: index 1 gives ratio 10 and slope 0.9. The clamp keeps any
        // rounded choice inside the table.
        slope = 1.0f - 1.0f / kRoomRatios[std::clamp (s.roomRatio, 0, 2)];
        knee = s.fast ? kRoomFastKneeDb : kRoomNormalKneeDb;
        attack = s.fast ? 0.0f : roomNormalAttack;
    }
    else
    {
        // The detector hears the compressed output, so R - 1 above the knee gives R:1; the
        // attack is kept slow enough for that loop to stay stable.
        const float ratio = kOverheadRatios[std::clamp (s.overheadRatio, 0, 2)];
        slope = ratio - 1.0f;
        knee = kOverheadKneeDb;
        // The floor 1 - 1.5/R rises with the ratio, 0.25 for R = 2 and 0.85 for R = 10; the larger
        // of it and the chosen coefficient is used.
        attack = std::max (s.fast ? overheadFastAttack : overheadNormalAttack, 1.0f - 1.5f / ratio);
    }

    kneeStartLevel = cdl::gainSafelyBelowDb (threshold - 0.5f * knee);
    // The release time is kept to at least 10 microseconds, so a zero or negative setting still
    // yields a coefficient.
    release = cdl::onePoleCoefficient (std::max ((double) s.release, 1e-5), sampleRate);
    autoMakeup = s.autoMakeup;
    manualMakeup = cdl::dbToGainOrZero (s.makeup);
    blockMax = 0.0f;
}
} // namespace vortane
