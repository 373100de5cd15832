// One instance's slot in the shared spectra file: claims and names the slot, beats its
// heartbeat, exchanges the free-equaliser bands with the companion viewer and, while the
// viewer's heartbeat is fresh, publishes the output spectrum. Construction, destruction and the
// 50 ms timer run on the message thread; setTrackName on the thread on which the host reports
// the track name; setSampleRate on the thread that prepares the processor. The audio thread
// never touches it.
#pragma once

#include "cdl/dsp/Scope.h"
#include "cdl/dsp/SpectrumAnalyser.h"
#include "cdl/share/SpectraFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

namespace cdl
{
class SpectrumShare : public juce::Timer
{
public:
    /** The millisecond counter; tests set their own. */
    using Clock = std::function<uint32_t()>;

    static constexpr int kTickMs = 50;
    static constexpr int kViewerFreshMs = 2000;

    /** Claims a slot and starts the timer. An empty clock means the framework's counter. */
    explicit SpectrumShare (const Scope* scope, juce::String baseName = "Vortane", Clock clock = {});
    ~SpectrumShare() override;

    /** The parameter tree whose first bandCount free-equaliser bands are exchanged; null
        stops the exchange. */
    void attach (juce::AudioProcessorValueTreeState* tree, int bandCount);

    /** Rates that are not positive and finite are ignored. */
    void setSampleRate (double rate) noexcept;

    /** Replaces the track name and rewrites the slot name. */
    void setTrackName (const juce::String& name);

    /** Takes the first dead slot, unless one is held, and numbers this instance among the
        live ones of the same product. */
    void claim();

    /** Writes "track  (base)", or "base N" without a track name, into the held slot. */
    void writeName();

    void timerCallback() override;

    /** The held slot, -1 for none. */
    int slotIndex() const noexcept { return slot; }

    /** Frequency of spectrum point k: 30 Hz to 20 kHz in equal ratios. */
    static double pointFrequency (int k) noexcept;

private:
    bool holdsSlot (uint8_t* table) const noexcept;
    void takeIncoming (spectra::Slot&);
    void publishBands (spectra::Slot&);
    void publishSpectrum (spectra::Slot&, uint32_t now) noexcept;

    const Scope* scope;
    const juce::String baseName;
    const Clock clock;
    std::atomic<double> sampleRate { 48000.0 };
    uint32_t ownerId;
    uint32_t lastIncomingVersion = 0;

    // Guards the slot, the instance number and the track name, which the host may report on
    // another thread while the timer claims.
    juce::CriticalSection lock;
    juce::String trackName;
    int slot = -1;
    int instanceNumber = 1;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    int bandCount = 0;
    std::array<std::array<juce::RangedAudioParameter*, spectra::kRowValues>, spectra::kRows> bandParameters {};

    SpectrumAnalyser analyser { spectra::kPoints, &pointFrequency };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumShare)
};
} // namespace cdl
