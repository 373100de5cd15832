/*
 * Constructs the processor: the parameter tree from the shared table, then the raw-value and
 * free-equaliser bindings that read through it, then the 100 ms timer that drives preset ticks;
 * asynchronous updates finish a learn.
 */
#include "engine/VortaneProcessor.h"

#include "cdl/dsp/DspMath.h"
#include "engine/ParameterTable.h"

VortaneProcessor::VortaneProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    apvts (*this, nullptr, "CDLVortane", layout())
{
    // Must follow the tree's construction, since both lookups read raw values from it.
    raw.bind ([this] (const char* id)
              { return apvts.getRawParameterValue (id); });
    freeEq.bind ([this] (const juce::String& id)
                 { return apvts.getRawParameterValue (id); });
    spectrumShare.attach (&apvts, cdl::FreeEq::kBands);

    lastType = currentType(); // no preset is written at start-up
    startTimer (100);
}

VortaneProcessor::~VortaneProcessor()
{
    // Both message-thread callbacks are stopped before members are destroyed.
    stopTimer();
    cancelPendingUpdate();
}

juce::AudioProcessorValueTreeState::ParameterLayout VortaneProcessor::layout()
{
    return vortane::createParameterLayout();
}

bool VortaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    // Mono in with stereo out, for example, is refused.
    return in == layouts.getMainOutputChannelSet()
           && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void VortaneProcessor::timerCallback()
{
    typeTick();
}

void VortaneProcessor::handleAsyncUpdate()
{
    finishLearn();
}
