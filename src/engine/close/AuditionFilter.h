// The audition filter of the close-microphone chain: while the drum-chain graph solos one of
// its fixed stages, the output is band-passed (or high-passed) around that stage. Runs once per
// block on the audio thread, after the free-band solo.
#pragma once

#include "cdl/dsp/SoloFilter.h"
#include "engine/ChainContext.h"

namespace vortane
{
/** The graph's solo request as loaded once per block: mode below 0 off, 1 high-pass, any
    other value band-pass. */
struct AuditionRequest
{
    int mode = -1;
    float frequency = 1000.0f;
    float q = 1.0f;
};

class AuditionFilter
{
public:
    /** Redesigns the filter for this block's request and filters the block in place; the states
        restart from 0 when a solo begins. */
    void apply (const BlockAudio&, const AuditionRequest&, double sampleRate) noexcept;

private:
    cdl::SoloFilter filter;
};
} // namespace vortane
