// Learn analysis of a close-microphone recording. Message thread: it runs synchronously after a
// recording ends, so its buffers (the recording's finite copy, two filtered copies, the FFT's
// work buffer) are allocated here per call; the FFT of each size is planned once and kept.
#include "engine/learn/DrumAnalysis.h"

#include "cdl/dsp/BiquadPair.h"
#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/SectionDesign.h"
#include "engine/learn/Median.h"
#include "engine/learn/SpectrumPeak.h"
#include "engine/state/DrumPresets.h"

#include <juce_dsp/juce_dsp.h>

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

    std::vector<float> finiteCopy (const float* values, int count)
    {
        std::vector<float> x ((size_t) count);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = std::isfinite (values[i]) ? values[i] : 0.0f;
        return x;
    }

    float maxAbs (const float* x, int count) noexcept
    {
        float m = 0.0f;
        for (int i = 0; i < count; ++i)
            m = std::max (m, std::abs (x[i]));
        return m;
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
        PitchProbe (const std::vector<float>& recording, int blockLength, double sampleRate) :
            x (recording),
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
            const int64_t length = std::min ({ (int64_t) x.size() - start, (int64_t) (endMs - startMs) * b, (int64_t) size });
            if (length < 20 * (int64_t) b)
                return 0.0f;

            const float step = juce::MathConstants<float>::twoPi / (float) (length - 1);
            for (int i = 0; i < (int) length; ++i)
                work[(size_t) i] = (0.5f - 0.5f * std::cos (step * (float) i)) * x[(size_t) (start + i)];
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
        const std::vector<float>& x;
        const int b;
        const double fs;
        const juce::dsp::FFT& fft;
        const int size;
        std::vector<float> work, magnitudes;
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

    // Time from the loudest 5 ms window of the first 60 ms after s0 to the first later window 20 dB
    // below it, looked for up to 1.2 s after s0; -1 when there is none. Needs s0 + window <= size.
    float releaseMs (const std::vector<float>& y, int s0, int window)
    {
        const int available = (int) y.size() - s0;
        float peak = 0.0f;
        int peakWindow = 0;

        for (int w = 0; w < 240; ++w)
        {
            const float m = maxAbs (y.data() + s0 + w * window, window);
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

    // Runs a peak envelope over y[0 .. count - 1], the hit being at hitOffset; returns the time from
    // the envelope's peak to its drop, or -1 when it never drops that far.
    float envelopeDecayMs (const float* y, int count, int hitOffset, const DecayRule& rule, double fs)
    {
        const float c = cdl::onePoleCoefficient (rule.releaseSeconds, fs);
        const int peakEnd = hitOffset + (int) (rule.peakSeconds * fs);
        float env = 0.0f, peak = 0.0f;
        int peakAt = hitOffset;

        for (int i = 0; i < count; ++i)
        {
            env = std::max (env * c, std::abs (y[i]));
            if (i < hitOffset)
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
                return (float) ((i - peakAt) * rule.msPerSecond / fs);
            }
        }
        return -1.0f;
    }

    // Two signals, each through its own cascade of four sections with a fresh state, side by side
    // in the two lanes of one pass; a lane reads 0 after its signal's end. Each lane computes
    // exactly what its sections would alone.
    struct LaneInput
    {
        const float* values;
        int length;
        const cdl::Biquad* sections; // four
    };

    void filterSideBySide (const LaneInput (&in)[2], std::vector<float> (&out)[2])
    {
        cdl::BiquadPair pairs[4];
        cdl::BiquadPair* cascade[4];
        for (int k = 0; k < 4; ++k)
        {
            pairs[k].setCoefficients (in[0].sections[k], in[1].sections[k]);
            cascade[k] = &pairs[k];
        }

        const int length = std::max (in[0].length, in[1].length);
        const auto sample = [&in] (int lane, int i)
        { return i < in[lane].length ? in[lane].values[i] : 0.0f; };
        out[0].resize ((size_t) in[0].length);
        out[1].resize ((size_t) in[1].length);
        cdl::LaneBlock block;
        for (int from = 0; from < length; from += cdl::LaneBlock::kMaxFrames)
        {
            block.numFrames = std::min (length - from, cdl::LaneBlock::kMaxFrames);
            for (int i = 0; i < block.numFrames; ++i)
                block.set (i, sample (0, from + i), sample (1, from + i));

            cdl::processCascade (cascade, 4, block);

            for (int lane = 0; lane < 2; ++lane)
                for (int i = 0; i < std::min (block.numFrames, in[lane].length - from); ++i)
                    out[lane][(size_t) (from + i)] = block.frames[i][lane];
        }
    }

    // Snare decays: the stretch of each hit from 10 ms before it to 0.6 s after it through the
    // 5 .. 12 kHz band, two hits side by side.
    void appendWireDecays (const std::vector<float>& x, const std::vector<Hit>& hits, int b, double fs, std::vector<float>& decays)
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
            const int end = std::min (s0 + (int) (0.6 * fs), (int) x.size()) - 1;
            if (from < end)
                stretches.push_back ({ from, end - from + 1, s0 - from });
        }

        const Band high (fs, 5000.0, cdl::belowNyquist (12000.0, fs));
        std::vector<float> y[2];
        for (size_t i = 0; i < stretches.size(); i += 2)
        {
            const bool pair = i + 1 < stretches.size();
            const Stretch& first = stretches[i];
            const Stretch& second = pair ? stretches[i + 1] : first;
            filterSideBySide ({ { x.data() + first.from, first.length, high.sections }, { x.data() + second.from, second.length, high.sections } }, y);

            appendFound (decays, envelopeDecayMs (y[0].data(), first.length, first.hitOffset, kSnareDecay, fs));
            if (pair)
                appendFound (decays, envelopeDecayMs (y[1].data(), second.length, second.hitOffset, kSnareDecay, fs));
        }
    }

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

    const auto x = finiteCopy (values, count);

    std::vector<float> envelope ((size_t) n);
    for (int j = 0; j < n; ++j)
        envelope[(size_t) j] = maxAbs (x.data() + j * b, b);

    // The loudest hit always becomes strong, so hits and strong hits are empty together.
    const auto strong = strongHits (findOnsets (envelope));
    if (strong.empty())
        return result;
    const auto selected = selectHits (strong, drum == drum::tom ? 600 : 300, n);

    PitchProbe probe (x, b, fs);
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
    std::vector<float> bands[2];
    filterSideBySide ({ { x.data(), count, level.sections }, { x.data(), count, bodyCascade } }, bands);
    const auto& levelBand = bands[0];
    const auto& bodyBand = bands[1];

    const int window = std::max (1, 5 * b);
    std::vector<float> bodyReleases, rawReleases, decays;
    for (const auto& hit : selected)
    {
        const int s0 = hit.block * b;
        if (s0 + window <= count)
        {
            appendFound (bodyReleases, releaseMs (bodyBand, s0, window));
            appendFound (rawReleases, releaseMs (x, s0, window));
        }

        if (drum != drum::snare)
        {
            const int end = std::min (s0 + (int) (1.5 * fs), count) - 1;
            if (s0 < end)
                appendFound (decays, envelopeDecayMs (levelBand.data() + s0, end - s0 + 1, 0, kLevelDecay, fs));
        }
    }

    if (drum == drum::snare)
        appendWireDecays (x, selected, b, fs, decays);

    std::vector<float> levels;
    for (const auto& hit : strong)
    {
        const int from = hit.block * b;
        const int to = std::min ((hit.block + 30) * b, count);
        levels.push_back (cdl::gainToDb (maxAbs (levelBand.data() + from, to - from) + 1e-9f));
    }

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
