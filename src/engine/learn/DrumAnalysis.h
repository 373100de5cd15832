// Learn analysis of a close-microphone recording (Kick, Snare, Tom): finds the hits and
// measures pitch, pitch bend, decay, hit level, sub frequency and the two release times.
// Message thread; allocates its work buffers per call and frees them before it returns.
#pragma once

namespace vortane
{
struct DrumLearnResult
{
    bool succeeded = false;
    int hitCount = 0;    // strong hits found; 0 when the analysis failed
    float note = 0.0f;   // Hz
    float bend = 1.0f;   // attack pitch / note
    float decay = 0.0f;  // ms
    float strong = 0.0f; // hit level, dB
    float subf = 0.0f;   // Hz
    float bprel = 0.0f;  // body-parallel release, ms (0: none measured)
    float pwrel = 0.0f;  // power release, ms (0: none measured)
};

/** Analyses count values recorded at sampleRate (the mean of the unprocessed input channels);
    drum is 0 Kick, 1 Snare, 2 Tom. Non-finite values are read as 0. */
DrumLearnResult analyseDrum (const float* values, int count, double sampleRate, int drum);
} // namespace vortane
