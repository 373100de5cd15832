// The stages skip a logarithm or a power of ten where the value cannot change the result and take
// the fast decibel forms elsewhere; these tests hold them to the straightforward formulas, sample
// for sample.
#include "cdl/dsp/DspMath.h"
#include "engine/ambience/AmbienceCompressor.h"
#include "engine/ambience/AmbienceRatios.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vortane;

TEST (OptimisationEquivalence, LevelsBelowTheSafeLevelAreBelowTheirDecibelsWithMarginToSpare)
{
    // Every stage compares a linear level with gainSafelyBelowDb (db) in place of comparing
    // gainToDb (level) with db; the largest level it lets through must still be clearly below.
    for (float db = -160.0f; db <= 40.0f; db += 0.013f)
    {
        const float largest = std::nextafter (cdl::gainSafelyBelowDb (db), 0.0f);
        ASSERT_LT (cdl::gainToDb (largest), db - 0.005f) << "at " << db << " dB";
    }
}

TEST (OptimisationEquivalence, AmbienceCompressorFollowsTheStraightforwardCurveToFloatRounding)
{
    // A level sweep across the knee, bursts and silence, so that the reduction, the held
    // reduction and the automatic makeup all move, rest and fall back to 0.
    const double fs = 48000.0;
    std::vector<float> levels;
    for (int i = 0; i < 48000; ++i)
    {
        const float sweep = std::pow (10.0f, (-60.0f + 70.0f * (float) i / 48000.0f) / 20.0f);
        const float burst = (i / 3000) % 2 == 0 ? 1.0f : 0.02f;
        levels.push_back ((i / 12000) % 2 == 0 ? sweep : burst * std::abs (std::sin (0.01f * (float) i)));
    }
    levels.insert (levels.end(), 12000, 0.0f);

    struct Case
    {
        const char* name;
        float threshold;
        int ratio;
        bool autoMakeup;
    };
    const Case cases[] { { "auto makeup at -20 dB", -20.0f, 1, true },
                         { "manual makeup at -35 dB", -35.0f, 2, false },
                         { "auto makeup at 0 dB", 0.0f, 0, true } };

    for (const auto& c : cases)
    {
        AmbienceSettings s;
        s.threshold = c.threshold;
        s.roomRatio = c.ratio;
        s.autoMakeup = c.autoMakeup;
        s.makeup = 4.0f;

        AmbienceCompressor compressor;
        compressor.prepare (fs, s);
        compressor.configure (s);

        const float slope = 1.0f - 1.0f / kRoomRatios[c.ratio];
        const float attack = cdl::onePoleCoefficient (0.0003, fs);
        const float release = cdl::onePoleCoefficient (s.release, fs);
        const float makeupSmoothing = cdl::onePoleCoefficient (0.02, fs);
        float gr = 0.0f, held = 0.0f, makeup = cdl::dbToGain (s.makeup);

        for (size_t i = 0; i < levels.size(); ++i)
        {
            const float level = levels[i];
            const float target = cdl::kneeGainReduction (cdl::gainToDb (level + 1e-9f) - c.threshold, slope, 6.0f);
            gr = cdl::smooth (gr, target, target > gr ? attack : release);
            if (gr > held)
                held = gr;
            else if (level > 0.001f)
                held = std::max (held - (float) (1.5 / fs), gr);
            const float makeupTarget = c.autoMakeup ? cdl::dbToGain (std::min (0.7f * held, 20.0f)) : cdl::dbToGain (s.makeup);
            makeup = cdl::smooth (makeup, makeupTarget, makeupSmoothing);

            const float gain = cdl::dbToGain (-gr);
            ASSERT_NEAR (compressor.process (level), gain, 1e-5f * gain) << c.name << ", sample " << i;
            ASSERT_NEAR (compressor.makeup(), makeup, 1e-5f * makeup) << c.name << ", sample " << i;
        }
    }
}
