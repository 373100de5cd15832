// What a signal chain shares with the block frame while it processes one block.
#pragma once

#include "cdl/dsp/FreeEq.h"
#include "cdl/dsp/LaneBlock.h"
#include "cdl/dsp/Scope.h"
#include "engine/PublishedValues.h"
#include "engine/learn/LearnRecorder.h"

#include <algorithm>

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

/** Calls run (channels, count, first) for each run of at most LaneBlock::kMaxFrames frames of
    the block, in order: channels point at frame first of channels 0 and 1 (channel 0 twice in
    mono). */
template <typename Run>
void forEachRun (const BlockAudio& audio, Run&& run)
{
    for (int first = 0; first < audio.numSamples; first += cdl::LaneBlock::kMaxFrames)
    {
        float* const channels[2] { audio.channels[0] + first, audio.channels[audio.numChannels - 1] + first };
        run (channels, std::min (cdl::LaneBlock::kMaxFrames, audio.numSamples - first), first);
    }
}
} // namespace vortane
