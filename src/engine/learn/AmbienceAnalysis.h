// Learn analysis of an ambience recording (Overhead, Room): finds the level peaks and sets the
// compressor's threshold and release from their median level and recovery time. Message thread;
// allocates its work buffers per call.
#pragma once

namespace vortane
{
struct AmbienceLearnResult
{
    bool succeeded = false;
    int hitCount = 0;  // level peaks found; 0 when the analysis failed
    float cthr = 0.0f; // threshold, dB
    float crel = 0.0f; // release, s
};

/** Analyses count non-negative levels recorded at sampleRate. ratioChoice is the raw value of
    "rratio" for Room, of "cratio" for Overhead. */
AmbienceLearnResult analyseAmbience (const float* values, int count, double sampleRate, bool room, float ratioChoice);
} // namespace vortane
