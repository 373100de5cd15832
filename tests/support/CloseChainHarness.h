// Drives the close-microphone chain without a processor: every parameter as a plain atomic at
// its table default, the free equaliser bound to them, and the frame's steps around the chain
// (free-equaliser update, scope advance). Shared by the close-chain tests and the benchmark.
#pragma once

#include "engine/ParameterTable.h"
#include "engine/close/CloseChain.h"
#include "support/Signals.h"

#include <map>
#include <string>
#include <vector>

namespace vortane::test
{
struct CloseChainHarness
{
    std::map<std::string, std::atomic<float>> values;
    RawParameters raw;
    cdl::FreeEq freeEq;
    cdl::Scope scope;
    LearnRecorder learn;
    PublishedValues published;
    float outGain = 1.0f;
    CloseChain chain;
    double sampleRate = 0.0;

    /** What one pass of whole signals produced: the output channels and rings 1 and 2. */
    struct Run
    {
        std::vector<Signal> out;
        Signal powerRing, bodyRing;
    };

    explicit CloseChainHarness (double fs = 48000.0)
    {
        for (const auto& spec : parameterSpecs())
            values[spec.id] = spec.defaultValue;
        raw.bind ([this] (const char* id)
                  { return &values.at (id); });
        freeEq.bind ([this] (const juce::String& id)
                     { return &values.at (id.toStdString()); });
        prepare (fs);
    }

    void set (const char* id, float value) { values.at (id) = value; }

    CloseSettings settings() const { return CloseSettings::read (raw); }

    /** The close-chain part of prepareToPlay. */
    void prepare (double fs)
    {
        sampleRate = fs;
        chain.prepare (fs, settings());
        freeEq.prepare (fs);
        outGain = cdl::dbToGainOrZero (get (raw.outRaw));
    }

    /** One block in place, as the frame runs it. */
    void process (float* const* channels, int numChannels, int numSamples)
    {
        freeEq.update();
        ChainContext context { freeEq, scope, learn, published, outGain };
        chain.process ({ channels, numChannels, numSamples }, settings(), context);
        scope.advance (numSamples);
    }

    /** Whole signals (one per channel, 1 or 2, of equal length) in blocks of blockSize, each
        block followed by the audition filter as the frame applies it. */
    Run run (std::vector<Signal> signal, int blockSize = 512, const AuditionRequest& audition = {})
    {
        const int length = (int) signal[0].size();
        Run result;
        result.powerRing.reserve ((size_t) length);
        result.bodyRing.reserve ((size_t) length);

        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            float* channels[2] {};
            for (size_t k = 0; k < signal.size(); ++k)
                channels[k] = signal[k].data() + start;

            const int ringStart = scope.blockStart();
            process (channels, (int) signal.size(), n);
            chain.applyAudition ({ channels, (int) signal.size(), n }, audition);
            for (int i = 0; i < n; ++i)
            {
                const auto at = (size_t) ((ringStart + i) & cdl::Scope::kMask);
                result.powerRing.push_back (scope.ring[cdl::Scope::power][at]);
                result.bodyRing.push_back (scope.ring[cdl::Scope::bodyParallel][at]);
            }
        }

        result.out = std::move (signal);
        return result;
    }

    /** Steady-state gain (dB) of the chain for a sine of frequency f on one channel. */
    double sineGainDb (double f, const AuditionRequest& audition = {})
    {
        const int length = (int) (0.4 * sampleRate);
        Signal x = constant (length);
        addTone (x, sampleRate, 0, f, 0.1);
        const auto out = run ({ x }, 512, audition).out[0];
        return 20.0 * std::log10 (sineAmplitude (out, f, sampleRate, (size_t) (0.3 * sampleRate)) / 0.1);
    }
};
} // namespace vortane::test
