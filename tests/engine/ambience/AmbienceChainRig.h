// The ambience chain with everything it shares with the block frame (free equaliser, scope,
// learn recorder, published values, output gain), driven block by block without a host. Used
// by the tests and the benchmark.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "engine/ambience/AmbienceChain.h"
#include "support/FreeEqValues.h"

#include <algorithm>
#include <vector>

namespace vortane::test
{
using Signal = std::vector<float>;

struct AmbienceChainRig
{
    FreeEqValues freeEqValues;
    cdl::FreeEq freeEq;
    cdl::Scope scope;
    LearnRecorder learn;
    PublishedValues published;
    float outGain = 1.0f;
    AmbienceSettings settings; // the Room preset until a test changes it
    AmbienceChain chain;
    double fs = 48000.0;

    AmbienceChainRig() { freeEqValues.bind (freeEq); }

    /** What prepareToPlay does for this chain: free equaliser, chain and output gain. */
    void prepare (double sampleRate = 48000.0)
    {
        fs = sampleRate;
        freeEq.prepare (fs);
        chain.prepare (fs, settings);
        outGain = cdl::dbToGainOrZero (settings.out);
    }

    /** One block in place, as the frame runs it: the free equaliser's update, then the chain. */
    void runBlock (float* const* channels, int numChannels, int numSamples)
    {
        freeEq.update();
        ChainContext context { freeEq, scope, learn, published, outGain };
        chain.process ({ channels, numChannels, numSamples }, settings, context);
    }

    /** Processes one or two equally long signals in place, in blocks of blockSize. */
    void run (Signal* signals, int numChannels, int blockSize = 512)
    {
        const int length = (int) signals[0].size();
        for (int start = 0; start < length; start += blockSize)
        {
            float* channels[2] {};
            for (int k = 0; k < numChannels; ++k)
                channels[k] = signals[k].data() + start;
            runBlock (channels, numChannels, std::min (blockSize, length - start));
        }
    }

    void run (Signal& mono, int blockSize = 512) { run (&mono, 1, blockSize); }
};
} // namespace vortane::test
