// Preparation and the per-block frame around the two signal chains: choice of chain, learn
// recording, latency hand-off, scope rings and the free-equaliser solo. processBlock runs on
// the audio thread and takes no lock and allocates nothing.
#include "engine/VortaneProcessor.h"

#include "cdl/dsp/DspMath.h"
#include "engine/DrumType.h"
#include "engine/InputGuard.h"

using namespace vortane;

void VortaneProcessor::prepareToPlay (double newSampleRate, int)
{
    // learnLock is held while learn is reallocated. prepared stays false meanwhile, so
    // processBlock, which reads it with acquire order, passes blocks through untouched.
    const juce::ScopedLock lock (learnLock);
    prepared = false;
    sampleRate = newSampleRate;
    spectrumShare.setSampleRate (sampleRate);

    closeChain.prepare (sampleRate, CloseSettings::read (raw));
    freeEq.prepare (sampleRate);
    // This allocates 30 s of samples, which is 1,440,000 at 48 kHz.
    learn.allocate (cdl::roundHalfEven (30.0 * sampleRate));
    ambienceChain.prepare (sampleRate, AmbienceSettings::read (raw));
    outGain = cdl::dbToGainOrZero (get (raw.outRaw));

    const bool gateLatency = drum::isClose (drum::fromRaw (get (raw.typeRaw))) && ! isSet (raw.gatebypRaw);
    // The latency is the gate's look-ahead only for a close type with the gate on; otherwise it is
    // 0.
    wantedLatency.exchange (gateLatency ? closeChain.lookahead() : 0);
    setLatencySamples (wantedLatency.load());
    prepared = true;
}

void VortaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || ! prepared.load (std::memory_order_acquire))
        return;

    const int c2 = std::min (numChannels, 2);
    const bool close = drum::isClose (drum::fromRaw (get (raw.typeRaw)));

    // A learn start or stop, like a filled recording below, is passed to the message thread
    // through the async update.
    if (learn.startOrStop (isSet (raw.learnRaw), cdl::roundHalfEven (2.0 * sampleRate)))
        triggerAsyncUpdate();

    const int latency = close && ! isSet (raw.gatebypRaw) ? closeChain.lookahead() : 0;
    // The audio thread only records the wanted latency here. The change is passed on through the
    // async update instead of being set in this block.
    if (latency != wantedLatency.load())
    {
        wantedLatency.exchange (latency);
        triggerAsyncUpdate();
    }

    freeEq.update();

    const BlockAudio audio { buffer.getArrayOfWritePointers(), c2, numSamples };
    // The chains see at most the first two channels, and any non-finite samples in them are
    // replaced first.
    replaceNonFiniteSamples (audio.channels, c2, numSamples);
    ChainContext context { freeEq, scope, learn, published, outGain };

    if (close)
        closeChain.process (audio, CloseSettings::read (raw), context);
    else
        ambienceChain.process (audio, AmbienceSettings::read (raw), context);

    if (learn.takeFilled())
        triggerAsyncUpdate();

    // Channels past the second are silenced, since no chain writes to them.
    for (int ch = c2; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    const int start = scope.blockStart();
    for (int i = 0; i < numSamples; ++i)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < c2; ++ch)
            sum += audio.channels[ch][i];
        // The output ring gets the mean of the processed channels. In stereo, for example, (0.4 +
        // 0.2) / 2 = 0.3.
        scope.write (cdl::Scope::output, start, i, sum / (float) c2);

        if (! close)
        {
            // Only the close chain writes these two rings, so ambience blocks fill them with
            // silence.
            scope.write (cdl::Scope::power, start, i, 0.0f);
            scope.write (cdl::Scope::bodyParallel, start, i, 0.0f);
        }
    }
    scope.advance (numSamples);

    // The solo and the audition come after the scope writes, so the rings show the output without
    // them.
    freeEq.soloApply (buffer, c2, numSamples);
    if (close)
        closeChain.applyAudition (audio, { auditionMode.load(), auditionFreq.load(), auditionQ.load() });

    published.learnSeconds.store (learn.seconds (sampleRate));
}
