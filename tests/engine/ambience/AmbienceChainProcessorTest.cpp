/*
 * Checks that the hosted processor with an ambience type selected matches, sample for sample, an
 * AmbienceChainRig given the same settings, including its published meter values. It also checks
 * that switching to another type for one block and back resumes the chain as if it had never left.
 * processBlockOf copies a 512-sample slice of two input signals into a new buffer and processes it
 * through the host. sameSamples compares two such buffers exactly.
 */
#include "engine/ambience/AmbienceChainFixture.h"
#include "support/ProcessorFixture.h"

using namespace vortane;
using namespace vortane::test;

namespace
{
// Every block here is 512 samples, so processBlockOf needs start + 512 samples in each input, and
// both helpers assume two channels.
constexpr int kBlock = 512;

using AmbienceChainInProcessor = ProcessorFixture;

// Processes samples start .. start + kBlock of two input channels through the processor.
juce::AudioBuffer<float> processBlockOf (ProcessorFixture& host, const Signal (&input)[2], int start)
{
    // A fresh buffer each call leaves the input signals untouched, so they can be fed to the host
    // and the rig alike.
    juce::AudioBuffer<float> buffer (2, kBlock);
    for (int k = 0; k < 2; ++k)
        buffer.copyFrom (k, 0, input[k].data() + start, kBlock);
    host.process (buffer);
    return buffer;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Exact float equality, with no tolerance: resuming must reproduce the uninterrupted output
    // bit for bit.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < kBlock; ++i)
            if (a.getSample (k, i) != b.getSample (k, i))
                return false;
    return true;
}
} // namespace

TEST_F (AmbienceChainInProcessor, RunsTheChainWithItsParameterValues)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> parameters;
    };
    // Parameters not listed keep the processor's defaults; the rig below reads every value back
    // from the host, so it gets those defaults too.
    const Case cases[] {
        { "overhead",
          { { "type", 3 }, { "phase", 1 }, { "hpf", 120 }, { "lpf", 6000 }, { "cthr", -25 }, { "cratio", 2 }, { "rratio", 0 }, { "cfast", 1 }, { "crel", 0.3f }, { "cmake", 4 }, { "cmakeauto", 0 }, { "eqlo", 3 }, { "eqmid", -4 }, { "eqmidf", 2500 }, { "eqhi", 5 }, { "out", -3 } } },
        { "room",
          { { "type", 4 }, { "hpf", 60 }, { "lpf", 6000 }, { "cthr", -20 }, { "cratio", 0 }, { "rratio", 2 }, { "crel", 0.5f }, { "cmake", 2 }, { "cmakeauto", 1 }, { "eqlo", -2 }, { "eqmid", 6 }, { "eqmidf", 400 }, { "eqhi", -3 }, { "out", 2 } } },
        { "room with stages and plug-in bypassed",
          { { "type", 4 }, { "hpf", 300 }, { "hpfbyp", 1 }, { "lpf", 2000 }, { "lpfbyp", 1 }, { "cthr", -30 }, { "bypass", 1 } } },
    };

    // Four blocks of noise with a different seed per channel, so the two channels differ and any
    // linking between them is exercised.
    const Signal input[2] { noiseSignal (0.6f, 4 * kBlock, 11), noiseSignal (0.6f, 4 * kBlock, 12) };

    for (const auto& c : cases)
    {
        // A new processor per case, so no filter, detector or smoother state carries over from the
        // previous case.
        processor = std::make_unique<VortaneProcessor>();
        for (const auto& [id, value] : c.parameters)
            set (id, value);
        prepare (48000.0);

        // The same values handed to a chain of its own.
        AmbienceChainRig rig;
        // Switches are taken as on above 0.5, and the ratios are truncated to choice indices,
        // mirroring how the raw parameter values become settings.
        auto& s = rig.settings;
        s.type = drum::fromRaw (value ("type"));
        s.bypass = value ("bypass") > 0.5f;
        s.invert = value ("phase") > 0.5f;
        s.hpf = value ("hpf");
        s.hpfBypass = value ("hpfbyp") > 0.5f;
        s.lpf = value ("lpf");
        s.lpfBypass = value ("lpfbyp") > 0.5f;
        s.threshold = value ("cthr");
        s.overheadRatio = (int) value ("cratio");
        s.roomRatio = (int) value ("rratio");
        s.fast = value ("cfast") > 0.5f;
        s.release = value ("crel");
        s.makeup = value ("cmake");
        s.autoMakeup = value ("cmakeauto") > 0.5f;
        s.eqLow = value ("eqlo");
        s.eqMid = value ("eqmid");
        s.eqMidFreq = value ("eqmidf");
        s.eqHigh = value ("eqhi");
        s.out = value ("out");
        rig.prepare (48000.0);

        // The rig processes this copy in place block by block, while the host writes into separate
        // buffers.
        Signal direct[2] { input[0], input[1] };
        for (int start = 0; start < 4 * kBlock; start += kBlock)
        {
            // The host and the rig process the same block before comparing; ASSERT stops at the
            // first differing sample, since every later one would differ too.
            const auto hosted = processBlockOf (*this, input, start);
            float* channels[2] { direct[0].data() + start, direct[1].data() + start };
            rig.runBlock (channels, 2, kBlock);

            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < kBlock; ++i)
                    ASSERT_EQ (hosted.getSample (k, i), direct[k][(size_t) (start + i)]) << c.name << " sample " << start + i;

            // The published meter values must match exactly after every block, not only at the
            // end.
            const auto& shown = processor->published;
            EXPECT_EQ (shown.compGrDb.load(), rig.published.compGrDb.load()) << c.name;
            EXPECT_EQ (shown.compLevelDb.load(), rig.published.compLevelDb.load()) << c.name;
            EXPECT_EQ (shown.autoMakeupDb.load(), rig.published.autoMakeupDb.load()) << c.name;
        }
    }
}

TEST_F (AmbienceChainInProcessor, ReturnsFromACloseTypeWhereItLeft)
{
    // Slow release, automatic makeup and every fixed filter give the chain a long memory.
    const auto configure = [this]
    {
        // Each call starts a fresh processor, so the uninterrupted and the interrupted run begin
        // from the same state.
        processor = std::make_unique<VortaneProcessor>();
        for (const auto& [id, value] : { std::pair { "type", 4.0f }, { "hpf", 150.0f }, { "lpf", 4000.0f }, { "cthr", -30.0f }, { "crel", 1.0f }, { "eqlo", 4.0f }, { "eqmid", -3.0f }, { "eqhi", 5.0f }, { "fqbyp", 1.0f } })
            set (id, value);
        prepare (48000.0);
    };

    const Signal input[2] { noiseSignal (0.7f, 6 * kBlock, 21), noiseSignal (0.7f, 6 * kBlock, 22) };

    // Uninterrupted: blocks 0-1 and 3-5 on Room, one after the other.
    configure();
    // Holds blocks 0, 1, 3, 4 and 5 in that order, so block b lands at index b - 1; for example,
    // block 3 is at index 2. Block 2 is skipped, so both runs feed the ambience chain the same
    // blocks.
    std::vector<juce::AudioBuffer<float>> expected;
    for (const int b : { 0, 1, 3, 4, 5 })
        expected.push_back (processBlockOf (*this, input, b * kBlock));

    // Interrupted: block 2 runs on Kick in between (its output ignored).
    configure();
    for (const int b : { 0, 1 })
        processBlockOf (*this, input, b * kBlock);
    // Type 0 takes block 2. Back on type 4, the ambience chain must continue from its state after
    // block 1.
    set ("type", 0.0f);
    processBlockOf (*this, input, 2 * kBlock);
    set ("type", 4.0f);

    for (const int b : { 3, 4, 5 })
        EXPECT_TRUE (sameSamples (processBlockOf (*this, input, b * kBlock), expected[(size_t) b - 1])) << "block " << b;
}
