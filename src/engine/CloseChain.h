// The close-microphone chain (Kick, Snare, Tom): look-ahead gate, tone stages, parallel
// compressors, punch and output. A plain class driven block by block on the audio thread;
// prepare allocates and is called off the audio thread.
#pragma once

#include "ChainContext.h"
#include "RawParameters.h"

#include <vector>

namespace vortane
{
/** The parameter values the chain reads, gathered once per block. */
struct CloseSettings
{
    bool gateOn = false;
    bool bypass = false;

    static CloseSettings read (const RawParameters&) noexcept;
};

class CloseChain
{
public:
    /** Sizes the look-ahead delay lines for sampleRate and resets every state. */
    void prepare (double sampleRate, const CloseSettings&);

    /** Look-ahead in samples: the latency while the gate is on. */
    int lookahead() const noexcept { return lookaheadSamples; }

    void process (const BlockAudio&, const CloseSettings&, ChainContext&) noexcept;

private:
    double sampleRate = 48000.0;
    int lookaheadSamples = 0;
    std::vector<float> gateDelay[2];
    int gateDelayIndex = 0;
};
} // namespace vortane
