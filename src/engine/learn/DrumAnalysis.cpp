// Learn analysis of a close-microphone recording. Message thread: it runs synchronously after a
// recording ends, so its buffers (the 1 ms envelope, a finite copy of a recording that needs one,
// the stretches of the filtered bands it reads, the FFT's work buffer) are allocated here per
// call; the FFT of each size is planned once and kept. The bands are never kept whole: the page
// faults of that much fresh memory cost more than filtering it.
#include "engine/learn/DrumAnalysis.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/SampleScan.h"
#include "cdl/dsp/SectionDesign.h"
#include "engine/learn/Median.h"
#include "engine/learn/SideBySide.h"
#include "engine/learn/SpectrumPeak.h"
#include "engine/state/DrumPresets.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace vortane
{
namespace
{
    // Per drum: where after a hit the pitch is measured and how its peak is picked, the pitch
    // search range, and the range the decay is clamped to.
    struct DrumRules
    {
        int pitchFromMs, pitchToMs;
        bool pitchAtLocalMaximum;
        double pitchLoHz, pitchHiHz;
        float decayLo, decayHi;
    };

    constexpr DrumRules kRules[3] {
        { 5, 125, true, 45.0, 150.0, 40.0f, 1200.0f },    // Kick
        { 20, 150, false, 120.0, 300.0, 100.0f, 600.0f }, // Snare
        { 150, 550, false, 40.0, 250.0, 40.0f, 1200.0f }, // Tom
    };

    constexpr int kMaxPitchHits = 16;

    struct Hit
    {
        int block;  // 1 ms envelope block of the onset
        float peak; // largest envelope value of the 30 blocks from the onset
        bool isolated;
    };

    // The recording itself, or when it holds a value that is not finite, a copy of it in copy
    // with those values read as 0.
    const float* finiteRecording (const float* values, int count, std::vector<float>& copy)
    {
        if (cdl::allFinite (values, count))
            return values;

        copy.resize ((size_t) count);
        for (size_t i = 0; i < copy.size(); ++i)
            copy[i] = std::isfinite (values[i]) ? values[i] : 0.0f;
        return copy.data();
    }

    // Onsets: a block more than 5 dB above the mean of the previous 30 blocks, above -50 dB and at
    // least 13 blocks after the previous onset.
    std::vector<Hit> findOnsets (const std::vector<float>& envelope)
    {
        const int n = (int) envelope.size();
        std::vector<Hit> hits;
        double sum = 0.0;
        int lastOnset = -1000;

        for (int j = 0; j < n; ++j)
        {
            const float threshold = j == 0 ? 0.0f : 1.778f * (float) (sum / std::min (j, 30));
            if (envelope[(size_t) j] > threshold && envelope[(size_t) j] > 0.00316f && j - lastOnset >= 13)
            {
                const auto from = envelope.begin() + j;
                const auto to = envelope.begin() + std::min (j + 30, n);
                hits.push_back ({ j, *std::max_element (from, to), false });
                lastOnset = j;
            }

            sum += envelope[(size_t) j];
            if (j >= 30)
                sum -= envelope[(size_t) (j - 30)];
        }
        return hits;
    }

    // Hits at least half as strong as the strongest, each more than 100 ms after the previous one.
    std::vector<Hit> strongHits (const std::vector<Hit>& hits)
    {
        float loudest = 0.0f;
        for (const auto& hit : hits)
            loudest = std::max (loudest, hit.peak);

        std::vector<Hit> strong;
        for (const auto& hit : hits)
            if (hit.peak >= 0.5f * loudest && (strong.empty() || hit.block - strong.back().block >= 101))
                strong.push_back (hit);
        return strong;
    }

    // The isolated strong hits (no other strong hit within the gap after them, and the gap inside
    // the recording), or all strong hits when none is isolated.
    std::vector<Hit> selectHits (std::vector<Hit> strong, int gapBlocks, int n)
    {
        std::vector<Hit> isolated;
        for (size_t i = 0; i < strong.size(); ++i)
        {
            const int next = i + 1 < strong.size() ? strong[i + 1].block : n;
            strong[i].isolated = next - strong[i].block >= gapBlocks && strong[i].block + gapBlocks <= n;
            if (strong[i].isolated)
                isolated.push_back (strong[i]);
        }
        return isolated.empty() ? strong : isolated;
    }

    // Planning a transform of this size costs as much as all the transforms of a run, so each
    // order is planned once and kept for the library's life (never destroyed: its plans must not
    // outlive the planner's lock at exit). Transforming with one plan is safe on several threads.
    const juce::dsp::FFT& transformOfOrder (int order)
    {
        static std::mutex lock;
        static auto* const transforms = new std::map<int, std::unique_ptr<juce::dsp::FFT>>();
        const std::scoped_lock guard (lock);
        auto& fft = (*transforms)[order];
        if (fft == nullptr)
            fft = std::make_unique<juce::dsp::FFT> (order);
        return *fft;
    }

    // Measures the strongest frequency of a stretch after a hit: a Hann-windowed stretch of the
    // recording, zero-padded to one FFT size for every call of a run.
    class PitchProbe
    {
    public:
        PitchProbe (const float* recording, int count, int blockLength, double sampleRate) :
            x (recording),
            n (count),
            b (blockLength),
            fs (sampleRate),
            fft (transformOfOrder ((int) std::ceil (std::log2 (1.3 * sampleRate)))),
            size (fft.getSize()),
            work ((size_t) (2 * size)),
            magnitudes ((size_t) (size / 2 + 1))
        {
        }

        float peakHz (int hitBlock, int startMs, int endMs, bool pickLocalMaximum, double loHz, double hiHz)
        {
            const int64_t start = (int64_t) (hitBlock + startMs) * b;
            const int64_t length = std::min ({ (int64_t) n - start, (int64_t) (endMs - startMs) * b, (int64_t) size });
            if (length < 20 * (int64_t) b)
                return 0.0f;

            const auto& window = hannWindow ((int) length);
            for (int i = 0; i < (int) length; ++i)
                work[(size_t) i] = window[(size_t) i] * x[(size_t) (start + i)];
            std::fill (work.begin() + length, work.begin() + size, 0.0f);

            fft.performRealOnlyForwardTransform (work.data(), true);

            // The peak search reads the bins lo - 1 .. hi + 1 only; their magnitudes go to a buffer
            // of their own, as in place they would overwrite parts of bins not yet read.
            const int lo = std::max (1, (int) (loHz * size / fs));
            const int hi = std::min (size / 2 - 2, (int) (hiHz * size / fs));
            const int last = std::min (std::max (lo, hi) + 1, size / 2);
            for (int k = lo - 1; k <= last; ++k)
                magnitudes[(size_t) k] = cdl::magnitude (work[(size_t) (2 * k)], work[(size_t) (2 * k + 1)]);
            return spectrumPeakHz (magnitudes.data(), lo, hi, pickLocalMaximum, fs / size);
        }

    private:
        // The window of each stretch length, computed once: a run's stretches have one or two.
        const std::vector<float>& hannWindow (int length)
        {
            auto& window = windows[length];
            if (window.empty())
            {
                window.resize ((size_t) length);
                const float step = juce::MathConstants<float>::twoPi / (float) (length - 1);
                for (int i = 0; i < length; ++i)
                    window[(size_t) i] = 0.5f - 0.5f * std::cos (step * (float) i);
            }
            return window;
        }

        const float* const x;
        const int n, b;
        const double fs;
        const juce::dsp::FFT& fft;
        const int size;
        std::vector<float> work, magnitudes;
        std::map<int, std::vector<float>> windows;
    };

    void appendFound (std::vector<float>& list, float value)
    {
        if (value > 0.0f)
            list.push_back (value);
    }

    // A fourth-order Butterworth high-pass at lo followed by a fourth-order low-pass at hi.
    struct Band
    {
        cdl::Biquad sections[4];

        Band (double fs, double lo, double hi) { cdl::section::butterworth4Band (sections, fs, lo, hi); }
    };

    constexpr int kReleaseWindows = 240; // 1.2 s of 5 ms windows

    // Time from the loudest 5 ms window of the first 60 ms of y to the first later window 20 dB
    // below it, looked for in the first kReleaseWindows windows; -1 when there is none. Reads
    // y[0 .. available - 1]; needs window <= available.
    float releaseMs (const float* y, int available, int window)
    {
        float peak = 0.0f;
        int peakWindow = 0;

        for (int w = 0; w < kReleaseWindows; ++w)
        {
            const float m = cdl::maxAbs (y + w * window, window);
            if (w < 12)
            {
                if (m > peak)
                {
                    peak = m;
                    peakWindow = w;
                }
            }
            else if (0.1f * peak > m)
            {
                return 5.0f * (float) (w - peakWindow);
            }

            if ((w + 2) * window > available)
                break;
        }
        return -1.0f;
    }

    // How the decay of one hit is read from a peak envelope: its release, how long after the hit
    // the peak is looked for, the drop that ends the decay and the factor from samples to the value.
    struct DecayRule
    {
        double releaseSeconds, peakSeconds;
        float drop;
        double msPerSecond;
    };

    constexpr DecayRule kLevelDecay { 0.04, 0.06, 0.251f, 1000.0 }; // 12 dB fall
    constexpr DecayRule kSnareDecay { 0.01, 0.03, 0.1f, 3000.0 };   // three times the 20 dB fall

    // A peak envelope run over a hit's stretch, the hit being at hitOffset, which may be read
    // piece by piece: the time from the envelope's peak to its drop, or -1 while it has not dropped
    // that far. It reads nothing after the drop.
    class EnvelopeDecay
    {
    public:
        EnvelopeDecay (int hitOffset, const DecayRule& decayRule, double sampleRate) noexcept :
            rule (decayRule),
            fs (sampleRate),
            c (cdl::onePoleCoefficient (rule.releaseSeconds, fs)),
            start (hitOffset),
            peakEnd (hitOffset + (int) (rule.peakSeconds * fs)),
            peakAt (hitOffset)
        {
        }

        /** Reads on up to y[count - 1], y being the stretch from its start. */
        void read (const float* y, int count) noexcept
        {
            for (; i < count && ! found(); ++i)
            {
                env = std::max (env * c, std::abs (y[i]));
                if (i < start)
                    continue;

                if (i < peakEnd)
                {
                    if (env > peak)
                    {
                        peak = env;
                        peakAt = i;
                    }
                }
                else if (rule.drop * peak > env)
                {
                    decay = (float) ((i - peakAt) * rule.msPerSecond / fs);
                }
            }
        }

        bool found() const noexcept { return decay >= 0.0f; }
        float ms() const noexcept { return decay; }

    private:
        const DecayRule& rule;
        const double fs;
        const float c;
        const int start, peakEnd;
        float env = 0.0f, peak = 0.0f, decay = -1.0f;
        int peakAt, i = 0;
    };

    // Snare decays: the stretch of each hit from 10 ms before it to 0.6 s after it through the
    // 5 .. 12 kHz band, two hits side by side. A stretch is filtered only as far as its decay is
    // looked for: 10 ms at a time, until the envelope has found its drop or the stretch ends.
    void appendWireDecays (const float* x, int count, const std::vector<Hit>& hits, int b, double fs, std::vector<float>& decays)
    {
        struct Stretch
        {
            int from, length, hitOffset;
        };
        std::vector<Stretch> stretches;
        for (const auto& hit : hits)
        {
            const int s0 = hit.block * b;
            const int from = std::max (0, s0 - 10 * b);
            const int end = std::min (s0 + (int) (0.6 * fs), count) - 1;
            if (from < end)
                stretches.push_back ({ from, end - from + 1, s0 - from });
        }

        const Band high (fs, 5000.0, cdl::belowNyquist (12000.0, fs));
        const int piece = 10 * b;
        std::vector<float> y[2];
        for (size_t i = 0; i < stretches.size(); i += 2)
        {
            const bool pair = i + 1 < stretches.size();
            const Stretch* lane[2] { &stretches[i], pair ? &stretches[i + 1] : &stretches[i] };
            const int longest = std::max (lane[0]->length, lane[1]->length);
            y[0].resize ((size_t) lane[0]->length);
            y[1].resize ((size_t) lane[1]->length);

            SideBySide wires (high.sections, high.sections);
            EnvelopeDecay decay[2] { { lane[0]->hitOffset, kSnareDecay, fs }, { lane[1]->hitOffset, kSnareDecay, fs } };
            const int used = pair ? 2 : 1;
            const auto open = [&] (int k, int done)
            { return k < used && ! decay[k].found() && done < lane[k]->length; };
            for (int done = 0; open (0, done) || open (1, done);)
            {
                const int frames = std::min (piece, longest - done);
                const auto lanePiece = [&] (int k) -> SideBySide::Piece
                { return { x + lane[k]->from + done, y[k].data() + done, lane[k]->length - done }; };
                wires.run ({ lanePiece (0), lanePiece (1) }, frames);
                done += frames;

                for (int k = 0; k < used; ++k)
                    decay[k].read (y[k].data(), std::min (done, lane[k]->length));
            }

            appendFound (decays, decay[0].ms());
            if (pair)
                appendFound (decays, decay[1].ms());
        }
    }

    // The level band and the body band of the whole recording, filtered side by side from its
    // start and kept for one stretch at a time. Stretches are asked for in order of their starts
    // and none longer than the longest given, so memory stays within twice that however long the
    // recording is.
    class BandStretches
    {
    public:
        BandStretches (const float* recording, const cdl::Biquad* level, const cdl::Biquad* body, int longest) :
            x (recording),
            bands (level, body),
            capacity (2 * longest)
        {
            for (auto& kept : y)
                kept.resize ((size_t) capacity);
        }

        /** Filters up to sample to; level (from) and body (from) then point at from .. to - 1.
            from never moves back, and to - from is at most the longest stretch. */
        void keep (int from, int to) noexcept
        {
            if (from >= end)
            {
                // Nothing kept is read again: the samples before from pass through unkept.
                while (end < from)
                {
                    const int piece = std::min (from - end, capacity);
                    filter (end, piece, 0);
                    end += piece;
                }
                start = end;
            }
            else if (to - start > capacity)
            {
                for (auto& kept : y)
                    std::copy (kept.begin() + (from - start), kept.begin() + (end - start), kept.begin());
                start = from;
            }

            if (to > end)
            {
                filter (end, to - end, end - start);
                end = to;
            }
        }

        const float* level (int i) const noexcept { return y[0].data() + (i - start); }
        const float* body (int i) const noexcept { return y[1].data() + (i - start); }

    private:
        void filter (int from, int count, int at) noexcept
        {
            bands.run ({ { x + from, y[0].data() + at, count }, { x + from, y[1].data() + at, count } }, count);
        }

        const float* const x;
        SideBySide bands;
        const int capacity;
        std::vector<float> y[2];
        int start = 0, end = 0; // y holds the bands' samples start .. end - 1
    };

    // 0 when nothing was measured; else 0.6 of the median, at least low and at most high.
    float releaseParameter (const std::vector<float>& times, float low, float high)
    {
        if (times.empty())
            return 0.0f;
        const float x = 0.6f * median (times);
        return x < low ? low : std::min (high, x);
    }
} // namespace

DrumLearnResult analyseDrum (const float* values, int count, double fs, int drum)
{
    DrumLearnResult result;
    const auto& rules = kRules[drum];
    const int b = std::max (1, cdl::roundHalfEven (fs / 1000.0));
    const int n = count / b;
    if (n < 500)
        return result;

    std::vector<float> finiteCopy;
    const float* const x = finiteRecording (values, count, finiteCopy);

    std::vector<float> envelope ((size_t) n);
    for (int j = 0; j < n; ++j)
        envelope[(size_t) j] = cdl::maxAbs (x + j * b, b);

    // The loudest hit always becomes strong, so hits and strong hits are empty together.
    const auto strong = strongHits (findOnsets (envelope));
    if (strong.empty())
        return result;
    const auto selected = selectHits (strong, drum == drum::tom ? 600 : 300, n);

    PitchProbe probe (x, count, b, fs);
    std::vector<float> pitches, attacks;
    for (size_t i = 0; i < selected.size() && i < kMaxPitchHits; ++i)
    {
        const int block = selected[i].block;
        appendFound (pitches, probe.peakHz (block, rules.pitchFromMs, rules.pitchToMs, rules.pitchAtLocalMaximum, rules.pitchLoHz, rules.pitchHiHz));
        if (drum != drum::kick)
            appendFound (attacks, probe.peakHz (block, 5, 65, false, rules.pitchLoHz, 1.6 * rules.pitchHiHz));
    }
    if (pitches.empty())
        return result;

    const float note = median (pitches);
    float bend = 1.0f;
    if (! attacks.empty())
    {
        const float ratio = median (attacks) / note;
        bend = ratio < 1.0f ? 1.0f : std::min (1.6f, ratio);
    }

    float subf = 0.5f * note;
    if (drum == drum::kick)
    {
        std::vector<float> subs;
        for (size_t i = 0; i < strong.size() && i < kMaxPitchHits; ++i)
            appendFound (subs, probe.peakHz (strong[i].block, 5, 125, false, 25.0, 0.7 * note));
        if (! subs.empty())
            subf = median (subs);
    }

    const Band level = drum == drum::kick ? Band (fs, 35.0, 1.2 * note) : Band (fs, 0.9 * note, 1.1 * bend * note);
    cdl::Biquad body;
    cdl::section::bandPass (body, fs, drum == drum::kick ? note : note * std::sqrt (bend), 1.2);
    const cdl::Biquad through; // passes its input on unchanged, so the body band sits beside the level band
    const cdl::Biquad bodyCascade[4] { through, through, through, body };
    const int window = std::max (1, 5 * b);
    const int levelSpan = 30 * b, releaseSpan = kReleaseWindows * window, decaySpan = (int) (1.5 * fs);
    BandStretches bands (x, level.sections, bodyCascade, std::max ({ levelSpan, releaseSpan, drum == drum::snare ? 0 : decaySpan }));

    // Every strong hit gives a level; the selected ones among them give releases and decays.
    std::vector<float> levels, bodyReleases, rawReleases, decays;
    auto nextSelected = selected.begin();
    for (const auto& hit : strong)
    {
        const int s0 = hit.block * b;
        const bool isSelected = nextSelected != selected.end() && nextSelected->block == hit.block;
        nextSelected += isSelected ? 1 : 0;
        const bool hasRelease = isSelected && s0 + window <= count;
        const int decayEnd = std::min (s0 + decaySpan, count) - 1;
        const bool hasDecay = isSelected && drum != drum::snare && s0 < decayEnd;

        const int levelEnd = std::min (s0 + levelSpan, count);
        const int releaseAvailable = std::min (count - s0, releaseSpan);
        bands.keep (s0, std::max ({ levelEnd, hasRelease ? s0 + releaseAvailable : 0, hasDecay ? decayEnd + 1 : 0 }));

        levels.push_back (cdl::gainToDb (cdl::maxAbs (bands.level (s0), levelEnd - s0) + 1e-9f));
        if (hasRelease)
        {
            appendFound (bodyReleases, releaseMs (bands.body (s0), releaseAvailable, window));
            appendFound (rawReleases, releaseMs (x + s0, releaseAvailable, window));
        }
        if (hasDecay)
        {
            EnvelopeDecay decay (0, kLevelDecay, fs);
            decay.read (bands.level (s0), decayEnd - s0 + 1);
            appendFound (decays, decay.ms());
        }
    }

    if (drum == drum::snare)
        appendWireDecays (x, count, selected, b, fs, decays);

    const float floor = std::max (25.0f, 3000.0f / std::max (note, 40.0f));

    result.succeeded = true;
    result.hitCount = (int) strong.size();
    result.note = note;
    result.bend = bend;
    result.decay = decays.empty() ? presetValue ((drum::Type) drum, "decay") : std::clamp (median (decays), rules.decayLo, rules.decayHi);
    result.strong = median (levels);
    result.subf = subf;
    result.bprel = releaseParameter (bodyReleases, floor, 150.0f);
    result.pwrel = releaseParameter (rawReleases, std::max (floor, 30.0f), 80.0f);
    return result;
}
} // namespace vortane
