// The plug-in's processor: owns the parameter tree, both signal chains, the free equaliser, the
// scope rings and every value shared between the audio thread and the editor.
#pragma once

#include "cdl/dsp/FreeEq.h"
#include "cdl/dsp/Scope.h"
#include "cdl/share/GainReductionInfo.h"
#include "cdl/share/SpectrumShare.h"
#include "engine/PublishedValues.h"
#include "engine/RawParameters.h"
#include "engine/ambience/AmbienceChain.h"
#include "engine/close/CloseChain.h"
#include "engine/learn/LearnRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VortaneProcessor : public juce::AudioProcessor,
                         public juce::AsyncUpdater,
                         public juce::VST3ClientExtensions,
                         private juce::Timer
{
public:
    VortaneProcessor();
    ~VortaneProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout layout();

    const juce::String getName() const override { return "CDL Vortane"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    void handleAsyncUpdate() override;

    /** Passes a reported track name to the spectrum share; an empty name counts as none. */
    void updateTrackProperties (const TrackProperties&) override;

    // The VST3 client finds the extensions on the processor; grInfo answers them.
    int32_t queryIEditController (const Steinberg::TUID, void**) override;
    void setIComponentHandler (Steinberg::FUnknown*) override;

    // Solo controls, written by the drum-chain graph (mode last) and read once per block.
    std::atomic<int> auditionMode { -1 };
    std::atomic<float> auditionFreq { 1000.0f };
    std::atomic<float> auditionQ { 1.0f };

    juce::AudioProcessorValueTreeState apvts;
    cdl::Scope scope;
    cdl::SpectrumShare spectrumShare { &scope };
    vortane::PublishedValues published;
    std::atomic<bool> eqOpen { true };
    std::atomic<bool> learned { false };
    cdl::FreeEq freeEq;

    /** The learn recording; its pending flag is the learn hand-off to the message thread. */
    vortane::LearnRecorder learn;

    /** Read by the editor while the audio thread may be preparing. */
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** Writes the preset of a drum type chosen since the last call. Run by the processor's
        100 ms timer on the message thread; public so that tests can drive it directly. */
    void typeTick();

private:
    void timerCallback() override;
    void finishLearn();

    /** The drum type as every rule reads it: "type" rounded half to even, clamped to 0..4. */
    int currentType() const noexcept;

    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<bool> prepared { false };
    std::atomic<int> lastType { -1 };
    // Held by a state load and by a preset tick, so that a tick never writes while a load
    // replaces the parameters nor afterwards mistakes the loaded type for a user's choice.
    juce::CriticalSection stateLock;
    std::atomic<int> wantedLatency { 0 };
    juce::CriticalSection learnLock; // keeps prepareToPlay out while finishLearn reads the recording
    vortane::RawParameters raw;

    vortane::CloseChain closeChain;
    vortane::AmbienceChain ambienceChain;
    float outGain = 1.0f;

    /** The reduction reported to the host: the gate's on the close chain, the compressor's on
        the ambience chain, none while bypassed. */
    float hostGainReduction() const noexcept;

    // Last, so that it is built after the published values and destroyed first.
    cdl::GainReductionInfo grInfo { [this]
                                    { return hostGainReduction(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VortaneProcessor)
};
