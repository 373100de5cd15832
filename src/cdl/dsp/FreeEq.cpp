/*
 * Turns eight bands of parameters into cascaded biquad sections for the equaliser. bind stores one
 * parameter pointer per setting, and valueOf reads a null pointer as a fixed fallback. prepare
 * clears every state and poisons the change cache. update compares each band's settings with that
 * cache, redesigns only the bands that changed through design, and gathers the sections of the
 * active bands into the list that process runs. soloApply reads the same band settings to filter
 * the output around one band. Calls run in the order bind, prepare, then update before each block.
 */
#include "cdl/dsp/FreeEq.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/SectionDesign.h"

#include <cmath>
#include <cstring>

namespace cdl
{
namespace
{
    // First-order high shelf whose boost reaches A at Nyquist and 1 + 0.1 (A - 1) at 0 Hz;
    // a cut is the exact inverse of the boost of the same size.
    void designAir (Biquad& s, double sampleRate, double frequency, double gainDb) noexcept
    {
        // a is the linear size of the gain, taken from its magnitude so that a >= 1 in both
        // branches; k is the bilinear tangent of the corner.
        const double a = std::pow (10.0, std::abs (gainDb) / 20.0);
        const double k = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
        // h carries the 0 Hz gain 1 + 0.1 (a - 1): a 6 dB boost (a about 1.995) gives about 1.0995
        // there.
        const double h = k * (1.0 + 0.1 * (a - 1.0));

        // A gain of exactly 0 takes this branch with a = 1 and h = k, so b0 = 1 and b1 equals a1,
        // a section that passes the signal unchanged.
        if (gainDb >= 0.0)
            section::store (s, (h + a) / (k + 1.0), (h - a) / (k + 1.0), 0.0, (k - 1.0) / (k + 1.0), 0.0);
        else
            section::store (s, (k + 1.0) / (h + a), (k - 1.0) / (h + a), 0.0, (h - a) / (h + a), 0.0);
    }
} // namespace

juce::String FreeEq::pid (int band, const char* suffix, const juce::String& prefix)
{
    // With the default prefix, band 0 and suffix "f" give "fq1f".
    return prefix + juce::String (band + 1) + suffix;
}

int FreeEq::design (Biquad* s, int type, double sampleRate, double frequency, double q, double gainDb) noexcept
{
    // Every type is designed at the limited frequency: 30 kHz at a 48 kHz rate becomes 21.6 kHz.
    const double fc = belowNyquist (frequency, sampleRate);

    switch (type)
    {
        case highPass:
        case lowPass:
        {
            // q 2.5 rounds to 2 sections, a fourth-order slope, and q 0 or below still gives 1;
            // section k takes its Q from row n - 1.
            const int n = roundedIndex (q, 1, kMaxSections);
            for (int k = 0; k < n; ++k)
            {
                if (type == highPass)
                    section::highPass (s[k], sampleRate, fc, section::butterworthQ[n - 1][k]);
                else
                    section::lowPass (s[k], sampleRate, fc, section::butterworthQ[n - 1][k]);
            }
            return n;
        }
        case air:
            designAir (s[0], sampleRate, fc, gainDb);
            return 1;
        case lowShelf:
            section::lowShelf (s[0], sampleRate, fc, gainDb);
            return 1;
        case highShelf:
            section::highShelf (s[0], sampleRate, fc, gainDb);
            return 1;
        // Bell and any type value outside the enum both give one peaking section.
        default:
            section::peaking (s[0], sampleRate, fc, q, gainDb);
            return 1;
    }
}

void FreeEq::bind (const RawLookup& rawValueOf)
{
    fqbypRaw = rawValueOf ("fqbyp");

    for (int b = 0; b < kBands; ++b)
    {
        auto& r = bandRaw[b];
        r.on = rawValueOf (pid (b, "on"));
        r.frequency = rawValueOf (pid (b, "f"));
        r.gain = rawValueOf (pid (b, "g"));
        r.q = rawValueOf (pid (b, "q"));
        r.bypass = rawValueOf (pid (b, "byp"));
        r.type = rawValueOf (pid (b, "t"));
    }
}

void FreeEq::prepare (double newSampleRate) noexcept
{
    // Resetting the states here keeps filter memory from the old rate out of the first block at
    // the new one.
    sampleRate = newSampleRate;

    for (int b = 0; b < kBands; ++b)
    {
        for (auto& s : sections[b])
            s.clearState();

        // update only ever stores 0 or 1 in this first slot, so -1 can never match a snapshot and
        // every band is redesigned on the next update.
        bandCache[b][0] = -1.0f;
    }
}

void FreeEq::update() noexcept
{
    activeCount = 0;

    for (int b = 0; b < kBands; ++b)
    {
        const auto& r = bandRaw[b];
        const float frequency = valueOf (r.frequency, 1000.0f);
        const float gain = valueOf (r.gain, 0.0f);
        const float q = valueOf (r.q, 1.0f);
        // An out-of-range type falls to the peaking design below and to the band-pass audition in
        // soloApply.
        const int type = roundHalfEven (valueOf (r.type, 0.0f));
        const bool isPass = type == highPass || type == lowPass;
        // A bell or shelf with a gain of 0.02 dB or less in size is treated as off; passes count
        // at any gain.
        const bool active = valueOf (r.on, 0.0f) > 0.5f && valueOf (r.bypass, 0.0f) < 0.5f
                            && (std::abs (gain) > 0.02f || isPass);

        // The bytes are compared, so 0.0 and -0.0 differ and force one redesign, while a NaN
        // stored with the same bits compares equal and does not redesign every block.
        const float snapshot[5] { active ? 1.0f : 0.0f, frequency, gain, q, (float) type };

        if (std::memcmp (snapshot, bandCache[b], sizeof (snapshot)) != 0)
        {
            std::memcpy (bandCache[b], snapshot, sizeof (snapshot));

            const int previous = sectionCount[b];
            Biquad designed[kMaxSections];
            // Designing into a local array and copying only coefficients leaves the running states
            // of kept sections intact; the same design is given for both channels.
            const int n = design (designed, type, sampleRate, frequency, q, gain);
            for (int k = 0; k < n; ++k)
                sections[b][k].setCoefficients (designed[k], designed[k]);

            // A band keeps the states of the sections it was already running; sections that
            // join start from silence, and a band that stops is silenced entirely.
            for (int k = active ? previous : 0; k < (active ? n : kMaxSections); ++k)
                sections[b][k].clearState();

            // Sections from n upward keep their old coefficients but are never gathered, because
            // the loop below reads only sectionCount[b] of them.
            sectionCount[b] = n;
        }

        // An inactive band keeps its design and count; only its sections stay out of
        // activeSections, which lists bands in order and each band's sections in order.
        bandActive[b] = active;
        if (active)
            for (int k = 0; k < sectionCount[b]; ++k)
                activeSections[activeCount++] = &sections[b][k];
    }

    // The global bypass empties the list after gathering, so designs and the cache stay current
    // while nothing runs.
    if (fqbypRaw != nullptr && fqbypRaw->load (std::memory_order_relaxed) > 0.5f)
        activeCount = 0;
}

void FreeEq::soloApply (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const int b = soloBand.load();
    // A value outside 0 .. 7 stops the solo filter instead of indexing bandRaw.
    if (b < 0 || b >= kBands)
    {
        solo.stop();
        return;
    }

    // Shelves and passes are heard by the region they leave alone or cut.
    const auto& r = bandRaw[b];
    auto shape = SoloFilter::bandPass;
    switch (roundHalfEven (valueOf (r.type, 0.0f)))
    {
        case lowShelf:
        case highPass:
            shape = SoloFilter::lowPass;
            break;
        case highShelf:
        case lowPass:
        case air:
            shape = SoloFilter::highPass;
            break;
        default:
            break;
    }
    // Frequency and q go in with the same fallbacks as update, but without the belowNyquist limit
    // that design applies.
    solo.apply (buffer.getArrayOfWritePointers(), numChannels, numSamples, shape, sampleRate, valueOf (r.frequency, 1000.0f), valueOf (r.q, 1.0f), { 1.0, 30.0 });
}
} // namespace cdl
