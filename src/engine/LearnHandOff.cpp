// The message-thread side of the asynchronous update: the latency the audio thread asked for,
// then a finished learn recording analysed and applied.
#include "engine/VortaneProcessor.h"

#include "cdl/params/ParameterWrite.h"
#include "engine/learn/LearnAnalysis.h"

void VortaneProcessor::finishLearn()
{
    if (wantedLatency.load() != getLatencySamples())
        setLatencySamples (wantedLatency.load());

    vortane::LearnResult result;
    {
        // prepareToPlay may run on a host thread and reallocate the recording; the lock keeps it
        // out while the recording is read. Parameter writes happen outside it, so a host that
        // holds its own lock while preparing cannot deadlock against them.
        const juce::ScopedLock lock (learnLock);
        if (! learn.pending.load())
            return;

        result = vortane::analyseLearn (learn.values(), learn.size(), sampleRate, currentType(), vortane::get (raw.cratioRaw), vortane::get (raw.rratioRaw));
    }

    for (const auto& write : result.writes)
        cdl::setParameterValueWithGesture (apvts, write.id, write.value);

    published.hitCount.exchange ((float) result.hitCount);
    if (result.learned)
        learned.exchange (true);

    cdl::setParameterValue (apvts, "learn", 0.0f);

    // Last: the audio thread starts no new recording until it sees this cleared, by then with
    // the new parameter values.
    learn.pending.exchange (false);
}
