// The ambience chain (Overhead, Room): polarity, high-pass, compressor with makeup, three-band
// equaliser, free equaliser, Room low-pass and output. A plain class driven block by block on
// the audio thread; prepare is called from prepareToPlay.
#pragma once

#include "engine/ChainContext.h"
#include "engine/HeldMeter.h"
#include "engine/ambience/AmbienceCompressor.h"
#include "engine/ambience/AmbienceFilters.h"
#include "engine/ambience/AmbienceSettings.h"

namespace vortane
{
class AmbienceChain
{
public:
    /** Clears every filter and compressor state and makes the next block redesign. The held
        meter behind compGrDb keeps its state. */
    void prepare (double sampleRate, const AmbienceSettings&);

    /** Processes the block in place, records the learn value of each sample frame and
        publishes compGrDb, gateGrDb, compLevelDb and autoMakeupDb. */
    void process (const BlockAudio&, const AmbienceSettings&, ChainContext&) noexcept;

private:
    // Up to one LaneBlock of frames, channels pointing at the first; peak gathers the
    // largest high-passed level of the block.
    template <int C>
    void runFrames (float* const* channels, int count, const AmbienceSettings&, ChainContext&, float& peak) noexcept;

    // The compressor over the high-passed frames of a run, with makeup.
    template <int C, bool Room>
    void compress (cdl::LaneBlock& signal, ChainContext&, float& peak) noexcept;

    double sampleRate = 48000.0;
    float outSmoothing = 0.0f;
    float outTarget = 1.0f; // per block: where the output gain smoother heads

    AmbienceDesign designCache;
    AmbienceFilters filters;
    AmbienceCompressor compressor;
    float compFeedback[2] {}; // each channel's previous output before makeup: the Overhead detector
    HeldMeter compMeter;
};
} // namespace vortane
