// The filter through which a graph's solo is heard: one second-order section, designed once per
// block and run on channels 0 and 1, whose states restart from silence each time a solo
// begins. Serves the free equaliser's band solo and the close chain's audition. Audio thread.
#pragma once

#include "cdl/dsp/Biquad.h"

namespace cdl
{
class SoloFilter
{
public:
    enum Shape
    {
        highPass,
        lowPass,
        bandPass
    };

    /** The band-pass Q range of one caller. */
    struct QRange
    {
        double lowest, highest;
    };

    /** Ends the solo; the next apply starts from silence. */
    void stop() noexcept { active = false; }

    /** Designs the section at frequency (held between 20 Hz and 0.45 of the sample rate) with
        a Butterworth Q, or for a band-pass q held within qRange, and filters channels 0 and 1
        of the numChannels in place. */
    void apply (float* const* channels, int numChannels, int numSamples, Shape, double sampleRate, float frequency, float q, QRange qRange) noexcept;

private:
    Biquad sections[2];
    bool active = false;
};
} // namespace cdl
