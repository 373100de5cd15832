// The ambience chain (Overhead, Room): polarity, high-pass, compressor with makeup, three-band
// equaliser, free equaliser, Room low-pass and output. A plain class driven block by block on
// the audio thread; prepare is called off the audio thread.
#pragma once

#include "ChainContext.h"
#include "RawParameters.h"

namespace vortane
{
/** The parameter values the chain reads, gathered once per block. */
struct AmbienceSettings
{
    bool bypass = false;

    static AmbienceSettings read (const RawParameters&) noexcept;
};

class AmbienceChain
{
public:
    void prepare (double sampleRate, const AmbienceSettings&);
    void process (const BlockAudio&, const AmbienceSettings&, ChainContext&) noexcept;

private:
    double sampleRate = 48000.0;
};
} // namespace vortane
