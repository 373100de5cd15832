// What a signal chain shares with the block frame while it processes one block.
#pragma once

#include "../cdl/dsp/FreeEq.h"
#include "../cdl/dsp/Scope.h"
#include "LearnRecorder.h"
#include "PublishedValues.h"

namespace vortane
{
struct ChainContext
{
    cdl::FreeEq& freeEq;
    cdl::Scope& scope;
    LearnRecorder& learn;
    PublishedValues& published;
    float& outGain; // output gain smoother, shared by both chains so a type change never jumps
};

/** Audio of one block: channels 0 .. numChannels - 1 (1 or 2), processed in place. */
struct BlockAudio
{
    float* const* channels;
    int numChannels;
    int numSamples;
};
} // namespace vortane
