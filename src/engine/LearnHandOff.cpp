// The message-thread side of the asynchronous update: the latency the audio thread asked for,
// then a finished learn recording.
#include "VortaneProcessor.h"

#include "../cdl/params/ParameterWrite.h"

void VortaneProcessor::finishLearn()
{
    setLatencySamples (wantedLatency.load());

    if (! learn.pending.load())
        return;

    cdl::setParameterValue (apvts, "learn", 0.0f);
    learn.pending.exchange (false);
}
