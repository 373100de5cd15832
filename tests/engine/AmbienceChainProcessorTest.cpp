/*
 * Checks that VortaneProcessor, driven block by block the way a host drives it, gives exactly the
 * same samples and published meter values as the fixture's ambience chain when that chain is
 * handed the same parameter values directly. It also checks that a one-block switch to a drum type
 * leaves the ambience chain as it was. HostedProcessor wraps a processor with helpers to write and
 * read parameters and to process one block cut from a longer stereo signal. Every parameter is
 * written before prepareToPlay, and each case builds a fresh processor, so no state carries from
 * one case to the next.
 */
#include "AmbienceChainFixture.h"
#include "cdl/params/ParameterWrite.h"
#include "engine/VortaneProcessor.h"

using namespace vortane;
using namespace vortane::test;

namespace
{
// Both the hosted and the direct paths run in blocks of this size, over signals 4 or 6 blocks
// long.
constexpr int kBlock = 512;

// A processor driven block by block like a host, in stereo at 48 kHz.
struct HostedProcessor
{
    VortaneProcessor processor;
    juce::MidiBuffer midi;

    void set (const char* id, float value) { cdl::setParameterValue (processor.apvts, id, value); }
    // Reads the value the processor stored, after any clamping or snapping, so the direct chain
    // gets exactly what the processor sees.
    float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    /** Processes samples start .. start + kBlock of the two input channels; returns the block. */
    juce::AudioBuffer<float> process (const Signal (&input)[2], int start)
    {
        // A fresh buffer each call; the caller must keep start + kBlock within the signal's
        // length.
        juce::AudioBuffer<float> buffer (2, kBlock);
        for (int k = 0; k < 2; ++k)
            buffer.copyFrom (k, 0, input[k].data() + start, kBlock);
        processor.processBlock (buffer, midi);
        return buffer;
    }
};

// Exact equality with no tolerance: the same processing must give the same floats.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < kBlock; ++i)
            if (a.getSample (k, i) != b.getSample (k, i))
                return false;
    return true;
}
} // namespace

TEST_F (AmbienceChainFixture, ProcessorRunsTheChainWithItsParameterValues)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> parameters;
    };
    const Case cases[] {
        { "overhead",
          { { "type", 3 }, { "phase", 1 }, { "hpf", 120 }, { "lpf", 6000 }, { "cthr", -25 }, { "cratio", 2 },
            { "rratio", 0 }, { "cfast", 1 }, { "crel", 0.3f }, { "cmake", 4 }, { "cmakeauto", 0 }, { "eqlo", 3 },
            { "eqmid", -4 }, { "eqmidf", 2500 }, { "eqhi", 5 }, { "out", -3 } } },
        { "room",
          { { "type", 4 }, { "hpf", 60 }, { "lpf", 6000 }, { "cthr", -20 }, { "cratio", 0 }, { "rratio", 2 },
            { "crel", 0.5f }, { "cmake", 2 }, { "cmakeauto", 1 }, { "eqlo", -2 }, { "eqmid", 6 }, { "eqmidf", 400 },
            { "eqhi", -3 }, { "out", 2 } } },
        { "room with stages and plug-in bypassed",
          { { "type", 4 }, { "hpf", 300 }, { "hpfbyp", 1 }, { "lpf", 2000 }, { "lpfbyp", 1 }, { "cthr", -30 },
            { "bypass", 1 } } },
    };

    // Different seeds, so the two channels differ.
    const Signal input[2] { noiseSignal (0.6f, 4 * kBlock, 11), noiseSignal (0.6f, 4 * kBlock, 12) };

    for (const auto& c : cases)
    {
        // A new host per case, with every parameter written before prepareToPlay.
        HostedProcessor host;
        for (const auto& [id, value] : c.parameters)
            host.set (id, value);
        host.processor.prepareToPlay (48000.0, kBlock);

        // The same values handed to a fresh chain directly.
        chain = {};
        // Every setting is read back through raw, including the ones a case leaves at their
        // defaults. Switches count as on above 0.5, and choice parameters are cast to their index.
        settings.type = (int) host.raw ("type");
        settings.bypass = host.raw ("bypass") > 0.5f;
        settings.invert = host.raw ("phase") > 0.5f;
        settings.hpf = host.raw ("hpf");
        settings.hpfBypass = host.raw ("hpfbyp") > 0.5f;
        settings.lpf = host.raw ("lpf");
        settings.lpfBypass = host.raw ("lpfbyp") > 0.5f;
        settings.threshold = host.raw ("cthr");
        settings.overheadRatio = (int) host.raw ("cratio");
        settings.roomRatio = (int) host.raw ("rratio");
        settings.fast = host.raw ("cfast") > 0.5f;
        settings.release = host.raw ("crel");
        settings.makeup = host.raw ("cmake");
        settings.autoMakeup = host.raw ("cmakeauto") > 0.5f;
        settings.eqLow = host.raw ("eqlo");
        settings.eqMid = host.raw ("eqmid");
        settings.eqMidFreq = host.raw ("eqmidf");
        settings.eqHigh = host.raw ("eqhi");
        settings.out = host.raw ("out");
        // Called only after all settings are filled in, as the processor was prepared only after
        // its parameters were written.
        prepare();

        Signal direct[2] { input[0], input[1] };
        for (int start = 0; start < 4 * kBlock; start += kBlock)
        {
            const auto hosted = host.process (input, start);
            // The direct path processes its copy in place, block by block, at the same offsets as
            // the host.
            float* channels[2] { direct[0].data() + start, direct[1].data() + start };
            runBlock (channels, 2, kBlock);

            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < kBlock; ++i)
                    ASSERT_EQ (hosted.getSample (k, i), direct[k][(size_t) (start + i)]) << c.name << " sample " << start + i;

            // The meter values the processor publishes must match the chain's after every block,
            // not only at the end.
            const auto& shown = host.processor.published;
            EXPECT_EQ (shown.compGrDb.load(), published.compGrDb.load()) << c.name;
            EXPECT_EQ (shown.compLevelDb.load(), published.compLevelDb.load()) << c.name;
            EXPECT_EQ (shown.autoMakeupDb.load(), published.autoMakeupDb.load()) << c.name;
        }
    }
}

TEST (AmbienceChainInProcessor, ReturnsFromACloseTypeWhereItLeft)
{
    // Slow release, automatic makeup and every fixed filter give the chain a long memory.
    const auto configure = [] (HostedProcessor& host) {
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "type", 4 }, { "hpf", 150 }, { "lpf", 4000 }, { "cthr", -30 }, { "crel", 1 }, { "eqlo", 4 },
                 { "eqmid", -3 }, { "eqhi", 5 }, { "fqbyp", 1 } })
            host.set (id, value);
        host.processor.prepareToPlay (48000.0, kBlock);
    };

    const Signal input[2] { noiseSignal (0.7f, 6 * kBlock, 21), noiseSignal (0.7f, 6 * kBlock, 22) };

    HostedProcessor interrupted, uninterrupted;
    configure (interrupted);
    configure (uninterrupted);

    // Blocks 0-1 on Room, block 2 on Kick (its output ignored), blocks 3-5 on Room again; the
    // other processor hears only the Room blocks.
    for (int b = 0; b < 2; ++b)
    {
        interrupted.process (input, b * kBlock);
        uninterrupted.process (input, b * kBlock);
    }

    // Only the interrupted processor sees the Kick block, and its output is discarded.
    interrupted.set ("type", 0);
    interrupted.process (input, 2 * kBlock);
    interrupted.set ("type", 4);

    // Blocks 3 to 5 must match bit for bit, so whatever state the ambience chain carries must be
    // as it was before block 2.
    for (int b = 3; b < 6; ++b)
        EXPECT_TRUE (sameSamples (interrupted.process (input, b * kBlock), uninterrupted.process (input, b * kBlock)))
            << "block " << b;
}
