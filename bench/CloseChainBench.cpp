// The close-microphone chain alone per stereo sample frame at 48 kHz in blocks of 512: at Snare
// defaults, with the gate on, and with every stage and all eight free bands (bells) on, in
// multiples of one textbook biquad section.
#include "BiquadBaseline.h"
#include "support/CloseChainHarness.h"

namespace
{
using namespace vortane;
using namespace vortane::bench;

void runChain (benchmark::State& state, std::initializer_list<std::pair<juce::String, float>> settings)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs the chain
    test::CloseChainHarness h (kSampleRate);
    for (const auto& [id, value] : settings)
        h.set (id.toRawUTF8(), value);
    h.prepare (kSampleRate);

    runOverTestSignal (state, [&] (float* const* channels)
                       { h.process (channels, 2, kBlockSize); });
}

void BM_CloseChainSnareDefaults (benchmark::State& state)
{
    runChain (state, {});
}

void BM_CloseChainGateOn (benchmark::State& state)
{
    runChain (state, { { "gatebyp", 0.0f } });
}

void BM_CloseChainEverythingOn (benchmark::State& state)
{
    std::initializer_list<std::pair<juce::String, float>> stages {
        { "gatebyp", 0.0f },
        { "clean", 4.0f },
        { "body", 4.0f },
        { "sub", 4.0f },
        { "att", 4.0f },
        { "air", 4.0f },
        { "bodyc", 50.0f },
        { "power", 50.0f },
        { "punch", 4.0f },
        { "out", -3.0f },
        { "fq1on", 1.0f },
        { "fq1f", 60.0f },
        { "fq1g", 3.0f },
        { "fq2on", 1.0f },
        { "fq2f", 120.0f },
        { "fq2g", -3.0f },
        { "fq3on", 1.0f },
        { "fq3f", 240.0f },
        { "fq3g", 3.0f },
        { "fq4on", 1.0f },
        { "fq4f", 480.0f },
        { "fq4g", -3.0f },
        { "fq5on", 1.0f },
        { "fq5f", 960.0f },
        { "fq5g", 3.0f },
        { "fq6on", 1.0f },
        { "fq6f", 1920.0f },
        { "fq6g", -3.0f },
        { "fq7on", 1.0f },
        { "fq7f", 3840.0f },
        { "fq7g", 3.0f },
        { "fq8on", 1.0f },
        { "fq8f", 7680.0f },
        { "fq8g", -3.0f },
    };
    runChain (state, stages);
}
} // namespace

BENCHMARK (BM_CloseChainSnareDefaults);
BENCHMARK (BM_CloseChainGateOn);
BENCHMARK (BM_CloseChainEverythingOn);
