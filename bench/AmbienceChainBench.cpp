// The ambience chain alone per stereo sample frame at 48 kHz in blocks of 512, with the Room
// preset and with every filter, the three-band equaliser and all free bands on, in multiples
// of one textbook biquad section.
#include "BiquadBaseline.h"
#include "engine/ambience/AmbienceChainRig.h"

namespace
{
using namespace vortane;
using namespace vortane::bench;

void runChain (benchmark::State& state, test::AmbienceChainRig& rig)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs the chain
    rig.prepare (kSampleRate);
    runOverTestSignal (state, [&] (float* const* channels)
                       { rig.runBlock (channels, 2, kBlockSize); });
}

void BM_AmbienceChainRoomPreset (benchmark::State& state)
{
    test::AmbienceChainRig rig;
    runChain (state, rig);
}

void BM_AmbienceChainEverythingOn (benchmark::State& state)
{
    test::AmbienceChainRig rig;
    auto& s = rig.settings;
    s.hpf = 80.0f;
    s.lpf = 12000.0f;
    s.threshold = -20.0f;
    s.eqLow = 3.0f;
    s.eqMid = -4.0f;
    s.eqMidFreq = 2000.0f;
    s.eqHigh = 2.0f;

    const int types[] { cdl::FreeEq::highPass, cdl::FreeEq::lowShelf, cdl::FreeEq::bell, cdl::FreeEq::bell, cdl::FreeEq::bell, cdl::FreeEq::highShelf, cdl::FreeEq::air, cdl::FreeEq::lowPass };
    for (int b = 0; b < cdl::FreeEq::kBands; ++b)
    {
        const bool pass = types[b] == cdl::FreeEq::highPass || types[b] == cdl::FreeEq::lowPass;
        rig.freeEqValues.setBand (b, types[b], 40.0f * (float) ((b + 1) * (b + 1)), b % 2 == 0 ? 3.0f : -3.0f, pass ? 2.0f : 1.0f);
    }
    runChain (state, rig);
}
} // namespace

BENCHMARK (BM_AmbienceChainRoomPreset);
BENCHMARK (BM_AmbienceChainEverythingOn);
