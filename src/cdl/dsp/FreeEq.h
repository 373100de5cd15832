// The eight-band free equaliser that both signal chains run, and the band design routine
// that the equaliser graphs share with it. update, process and soloApply run on the audio
// thread; design and pid are stateless and safe on any thread.
#pragma once

#include "cdl/dsp/BiquadPair.h"
#include "cdl/dsp/SoloFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

namespace cdl
{
class FreeEq
{
public:
    static constexpr int kBands = 8;
    static constexpr int kMaxSections = 4;

    enum BandType
    {
        bell = 0,
        lowShelf,
        highShelf,
        highPass,
        lowPass,
        air
    };

    /** Band being auditioned by soloApply; any value outside 0 .. 7 means none. Written by
        the graphs on the message thread. */
    std::atomic<int> soloBand { -1 };

    /** Parameter ID of one band setting: prefix + (band + 1) + suffix, band counted from 0. */
    static juce::String pid (int band, const char* suffix, const juce::String& prefix = "fq");

    /** Designs one band into sections[0 .. n - 1] and returns n (1 .. 4); writes only their
        coefficients. For High Pass and Low Pass, q is the number of sections. */
    static int design (Biquad* sections, int type, double sampleRate, double frequency, double q, double gainDb) noexcept;

    using RawLookup = std::function<std::atomic<float>*(const juce::String& id)>;

    /** Looks up "fqbyp" and the six settings of every band; a missing ID stays null. */
    void bind (const RawLookup& rawValueOf);

    /** Sets the sample rate, clears every band state and makes the next update design all. */
    void prepare (double sampleRate) noexcept;

    /** Once per block before the samples: redesigns the bands whose settings changed. */
    void update() noexcept;

    /** Both channels of every frame (channel k in lane k) through every active band. */
    void process (LaneBlock& block) noexcept { processCascade (activeSections, activeCount, block); }

    bool isActive() const noexcept { return activeCount > 0; }
    bool isBandActive (int band) const noexcept { return bandActive[band]; }
    int bandSectionCount (int band) const noexcept { return sectionCount[band]; }

    /** Section k of a band as channel 0 or 1 runs it, states included. */
    Biquad bandSection (int band, int channel, int k) const noexcept { return sections[band][k].lane (channel); }

    /** Once per block after the chain: filters channels 0 and 1 in place so that only the
        soloed band's region is heard. */
    void soloApply (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

private:
    struct BandRaw
    {
        std::atomic<float>* on = nullptr;
        std::atomic<float>* frequency = nullptr;
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* q = nullptr;
        std::atomic<float>* bypass = nullptr;
        std::atomic<float>* type = nullptr;
    };

    static float valueOf (const std::atomic<float>* raw, float fallback) noexcept
    {
        return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
    }

    std::atomic<float>* fqbypRaw = nullptr;
    BandRaw bandRaw[kBands];

    SoloFilter solo;

    // Both channels share each band's coefficients and run side by side.
    BiquadPair sections[kBands][kMaxSections];
    int sectionCount[kBands] {};
    bool bandActive[kBands] {};

    // The sections of the active bands in order, gathered by update.
    BiquadPair* activeSections[kBands * kMaxSections] {};
    int activeCount = 0;
    float bandCache[kBands][5] {};
    double sampleRate = 48000.0;
};
} // namespace cdl
