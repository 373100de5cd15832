// The response of the ambience chain's cut filters, which the free-equaliser graph draws under
// its curve on the overhead and room pages. Message thread; allocates nothing.
#pragma once

#include "engine/RawParameters.h"
#include "engine/ambience/AmbienceSettings.h"

namespace vortane
{
/** Gain in dB at a frequency of the high-pass and, for Room, the low-pass, designed and
    switched as the ambience chain designs and switches them. Reads type, hpf, hpfBypass, lpf
    and lpfBypass of the settings. */
double cutFilterDb (const AmbienceSettings&, double sampleRate, double frequency);

/** The ambience settings as they stand now, read as the audio thread reads them. */
class CutFilterSource
{
public:
    explicit CutFilterSource (juce::AudioProcessorValueTreeState&);

    AmbienceSettings current() const noexcept { return AmbienceSettings::read (raw); }

private:
    RawParameters raw;
};
} // namespace vortane
