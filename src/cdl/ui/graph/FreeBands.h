// The free bands as both equaliser graphs see them: their settings in the parameter tree (IDs of
// prefix + band number + suffix), their handles and hit tests, the sections of their drawn
// response, and the edits both graphs make alike: creating, removing, turning into a cut filter,
// dragging, and wheel steps of Q or slope. Message thread.
#pragma once

#include "cdl/dsp/FreeEq.h"
#include "cdl/ui/graph/GraphGeometry.h"
#include "cdl/ui/graph/SectionResponse.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace cdl
{
class FreeBands
{
public:
    /** A band's six settings, in the order of their ID suffixes. */
    enum class Setting
    {
        on,
        frequency,
        gain,
        q,
        bypass,
        type
    };

    /** The sections of every band that shapes the curve, designed at one rate. */
    struct Response
    {
        Biquad sections[FreeEq::kBands * FreeEq::kMaxSections];
        int count = 0;
        double sampleRate = GraphGeometry::kFallbackSampleRate;

        double db (double frequency) const noexcept { return sectionsDb (sections, count, frequency, sampleRate); }
    };

    FreeBands (juce::AudioProcessorValueTreeState&, juce::String prefix);

    juce::String id (int band, const char* suffix) const { return FreeEq::pid (band, suffix, prefix); }

    /** The IDs of every band's settings that exist, band by band in suffix order. */
    juce::StringArray ids() const;

    /** Real value of a setting, 0 when its parameter is missing. */
    float value (int band, Setting) const;

    /** Writes a setting's real value without a change gesture; a missing ID is skipped. */
    void set (int band, const char* suffix, float value) const;

    bool isOn (int band) const;
    bool isBypassed (int band) const { return value (band, Setting::bypass) > 0.5f; }
    int typeOf (int band) const;
    /** High Pass and Low Pass, whose handles sit on the 0 dB line and whose q is a slope. */
    bool isPass (int band) const;
    int lowestOff() const;
    bool anyOn() const;

    /** Every band that is on and not switched off, leaving out Bells, shelves and Air within
        0.02 dB of flat. */
    Response design (double sampleRate) const;

    /** At its frequency and gain, on the 0 dB line for High Pass and Low Pass. */
    juce::Point<float> handle (int band, const GraphGeometry&) const;

    /** Among the bands that are on and closer to p than radius: the nearest (lowest index on
        ties), the lowest index, the highest index; -1 when there is none. */
    int nearest (juce::Point<float> p, const GraphGeometry&, float radius) const;
    int lowestWithin (juce::Point<float> p, const GraphGeometry&, float radius) const;
    int highestWithin (juce::Point<float> p, const GraphGeometry&, float radius) const;

    /** The type of a band made by a press on the curve away from the edges: a Low Shelf below
        80 Hz, a High Shelf above 8 kHz, else a Bell. */
    static int typeAt (float frequency) noexcept;

    /** Switches a band on as a new band of a type at a frequency and 0 dB: Q bellQ for a Bell,
        1 otherwise. No change gestures. */
    void create (int band, int type, float frequency, float bellQ) const;

    /** Switches a band off inside a change gesture, then resets its gain, switch and type;
        frequency and Q stay. */
    void remove (int band) const;

    /** Turns a band into a High Pass (or Low Pass) of one order at 0 dB and switches it on, with
        no change gestures. */
    void makePass (int band, bool highPass) const;

    /** Open and close the change gestures of a drag on a band's frequency and gain. */
    void beginDrag (int band) const;
    void endDrag (int band) const;

    /** Moves a dragged band to p: the frequency follows, and the gain (-18 .. +18 dB, none for
        High Pass and Low Pass) once the pointer of a new band has left 3 px around pressY;
        newBand is cleared then. */
    void drag (int band, juce::Point<float> p, const GraphGeometry&, bool& newBand, float pressY) const;

    /** A wheel step on a band at time now: its Q by the delta's share (0.3 .. 30), or for High
        Pass and Low Pass its slope by one order, at most once per 250 ms (lastSlopeMs).
        Each change is one gesture; false when nothing changed. */
    bool wheel (int band, float deltaY, juce::uint32 now, juce::uint32& lastSlopeMs) const;

private:
    template <typename Accept>
    int pick (juce::Point<float> p, const GraphGeometry&, float radius, Accept&&) const;

    juce::AudioProcessorValueTreeState& state;
    juce::String prefix;
    // Looked up once: every paint reads the settings at 300 points.
    juce::RangedAudioParameter* parameters[FreeEq::kBands][6] {};
};
} // namespace cdl
