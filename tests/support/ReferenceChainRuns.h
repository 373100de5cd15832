// Fixed runs of the two chains over the same half second of hits: close chain with every stage
// on, Kick with the gate and the parallel stages on, Room and Overhead with their filters and
// compressor working. In stereo and blocks of 512 they give the outputs that
// tests/fixtures/chain-outputs.f32 holds, as the chains computed them sample by sample with the
// library's logarithms and powers.
#pragma once

#include "engine/ambience/AmbienceChainRig.h"
#include "support/CloseChainHarness.h"
#include "support/Signals.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace vortane::test
{
constexpr double kReferenceRate = 48000.0;
constexpr int kReferenceLength = 24000;
constexpr int kReferenceStride = 8; // every 8th frame of each run is kept

/** Snare-like hits every 150 ms at falling levels over a quiet tone, on each channel. */
inline std::vector<Signal> snareHits (int channels, int length)
{
    std::vector<Signal> signal;
    for (int k = 0; k < channels; ++k)
    {
        Signal s = constant (length);
        addTone (s, kReferenceRate, 0, 97.0 + 40.0 * k, 0.002);
        for (int h = 0; 1000 + 7200 * h < length; ++h)
            addHit (s, kReferenceRate, 1000 + 7200 * h + 3 * k, 180.0, 0.9 / (1 + h), 0.08);
        signal.push_back (std::move (s));
    }
    return signal;
}

using Settings = std::initializer_list<std::pair<const char*, float>>;

/** Every stage of the close chain switched on, with two free bands. */
inline const Settings everyCloseStage { { "gatebyp", 0.0f }, { "clean", 4.0f }, { "body", 4.0f }, { "sub", 4.0f }, { "att", 4.0f }, { "air", 4.0f }, { "bodyc", 50.0f }, { "power", 50.0f }, { "punch", 4.0f }, { "fq1on", 1.0f }, { "fq1g", 5.0f }, { "fq2on", 1.0f }, { "fq2t", 3.0f }, { "fq2q", 3.0f }, { "fq2f", 60.0f } };

/** The close chain at Snare defaults with these settings over the hits. */
inline CloseChainHarness::Run closeChainRun (Settings settings, int channels = 2, int blockSize = 512)
{
    CloseChainHarness h (kReferenceRate);
    for (const auto& [id, value] : settings)
        h.set (id, value);
    h.prepare (kReferenceRate);
    return h.run (snareHits (channels, kReferenceLength), blockSize);
}

/** The ambience chain of the given type over the hits, with its filters, three-band
    equaliser, compressor and one free band working. */
inline std::vector<Signal> ambienceChainRun (drum::Type type, int channels = 2, int blockSize = 512)
{
    AmbienceChainRig rig;
    auto& s = rig.settings;
    s.type = type;
    s.hpf = 80.0f;
    s.lpf = 9000.0f;
    s.threshold = -30.0f;
    s.eqLow = 3.0f;
    s.eqMid = -2.0f;
    s.eqHigh = 4.0f;
    rig.freeEqValues.setBand (0, cdl::FreeEq::bell, 500.0f, 6.0f, 1.0f);
    rig.prepare (kReferenceRate);

    auto signal = snareHits (channels, kReferenceLength);
    rig.run (signal.data(), channels, blockSize);
    return signal;
}

/** Every kept frame of the four runs, channel after channel within a frame, run after run. */
inline std::vector<float> referenceChainOutputs()
{
    const std::vector<Signal> runs[] {
        closeChainRun (everyCloseStage).out,
        closeChainRun ({ { "type", 0.0f }, { "gatebyp", 0.0f }, { "bodyc", 80.0f }, { "power", 70.0f }, { "punch", 8.0f } }).out,
        ambienceChainRun (drum::room),
        ambienceChainRun (drum::overhead),
    };

    std::vector<float> kept;
    for (const auto& run : runs)
        for (size_t i = 0; i < (size_t) kReferenceLength; i += kReferenceStride)
            for (const auto& channel : run)
                kept.push_back (channel[i]);
    return kept;
}
} // namespace vortane::test
