// Level analysis of one scope ring: an 8192-point periodic-Hann transform of the newest
// samples, read at any frequency as a level in dB with a +3 dB per octave tilt about 1 kHz.
// Used on the message thread; every buffer is allocated at construction, so analysing
// allocates nothing. The ring is read without a lock and a torn block is accepted.
#pragma once

#include "cdl/dsp/Scope.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace cdl
{
class SpectrumAnalyser
{
public:
    static constexpr int kOrder = 13;
    static constexpr int kSize = 1 << kOrder;

    SpectrumAnalyser();

    /** Transforms the newest kSize samples of one ring, oldest first, recorded at sampleRate. */
    void analyse (const Scope& scope, int ringIndex, double sampleRate) noexcept;

    /** Level in dB at frequency of the last analysis: bins interpolated where the +-3 percent
        band around the frequency is narrower than 1.5 bins, else their mean power. */
    float levelAt (double frequency) const noexcept;

private:
    juce::dsp::FFT fft { kOrder };
    std::array<float, kSize> window;
    std::array<float, 2 * kSize> fftData {};
    double binHz = 48000.0 / kSize;
};
} // namespace cdl
