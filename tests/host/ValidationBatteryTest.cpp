// What the strictest plug-in validators throw at a plug-in, through JUCE's VST3 hosting: every
// rate and block size, both layouts, random automation of every parameter, hostile input and
// state restored in the middle of processing. The output must stay finite and sane throughout.
#include "engine/state/DrumPresets.h"
#include "host/HostSupport.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <cmath>

using namespace vortane::test;

namespace
{
constexpr float kSaneLimit = 1000.0f; // +60 dBFS for input of at most 0 dBFS

/** Drum-like input at most 0 dBFS: decaying 150 Hz hits every 200 ms over quiet noise. */
void fillWithHits (juce::AudioBuffer<float>& buffer, double sampleRate, int64_t& position)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
    {
        const double t = (double) (position % (int64_t) (0.2 * sampleRate)) / sampleRate;
        const float hit = (float) (0.9 * std::exp (-t / 0.05) * std::sin (2.0 * M_PI * 150.0 * t));
        const float hiss = 0.001f * (float) ((position * 7919) % 2001 - 1000) / 1000.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, juce::jlimit (-1.0f, 1.0f, hit + hiss * (float) (ch + 1)));
    }
}

/** The largest magnitude in the buffer, or infinity when a sample is not finite. */
float worstSample (const juce::AudioBuffer<float>& buffer)
{
    float worst = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (ch, i);
            worst = std::isfinite (x) ? std::max (worst, std::abs (x)) : INFINITY;
        }
    return worst;
}

class ValidationBattery : public testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto plugin = loadPlugin (Format::vst3, sampleRate, blockSize);
        EXPECT_NE (plugin, nullptr);
        return plugin;
    }

    static float normalised (const char* id, float value)
    {
        const auto& spec = vortane::parameterSpecs()[(size_t) parameterIndex (id)];
        return spec.isChoice() ? value / (float) (spec.choiceCount() - 1)
                               : juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew).convertTo0to1 (value);
    }

    static void set (juce::AudioPluginInstance& plugin, const char* id, float value)
    {
        setValue (*plugin.getParameters()[parameterIndex (id)], normalised (id, value));
    }

    /** The drum type the host has set, as the plug-in reads it. */
    static int typeOf (juce::AudioPluginInstance& plugin)
    {
        return vortane::drum::fromRaw (plugin.getParameters()[parameterIndex ("type")]->getValue() * (vortane::drum::kTypes - 1));
    }

    /** Whether every value of the type's preset shows; from then on a late preset tick can only
        write the same values again. */
    static bool presetShows (juce::AudioPluginInstance& plugin, int type)
    {
        for (const auto& rows : vortane::kPresets[type])
            for (const auto& v : rows)
                if (std::abs (plugin.getParameters()[parameterIndex (v.id)]->getValue() - normalised (v.id, v.value)) > 1.0e-4f)
                    return false;
        return true;
    }

    /** Drum type and a demanding setting of its chain: gate, every stage and free bands on. */
    static void configure (juce::AudioPluginInstance& plugin, int type)
    {
        set (plugin, "type", (float) type);
        for (const auto* id : { "sub", "body", "clean", "att", "punch", "air" })
            set (plugin, id, 9.0f);
        set (plugin, "bodyc", 60.0f);
        set (plugin, "power", 70.0f);
        set (plugin, "gatebyp", 0.0f);
        set (plugin, "hpf", 80.0f);
        set (plugin, "lpf", 9000.0f);
        set (plugin, "cthr", -30.0f);
        set (plugin, "eqlo", 6.0f);
        for (int band = 0; band < 8; ++band)
        {
            const auto prefix = "fq" + juce::String (band + 1);
            set (plugin, (prefix + "on").toRawUTF8(), 1.0f);
            set (plugin, (prefix + "g").toRawUTF8(), 12.0f);
            set (plugin, (prefix + "t").toRawUTF8(), (float) (band % 6));
            set (plugin, (prefix + "f").toRawUTF8(), 60.0f * (float) (band + 1) * (float) (band + 1));
        }
    }
};
} // namespace

TEST_F (ValidationBattery, ProcessesEveryRateBlockSizeAndLayout)
{
    const double rates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] { 1, 2, 7, 64, 511, 512, 4096, 8192 };

    for (const double rate : rates)
    {
        auto plugin = load (rate);
        ASSERT_NE (plugin, nullptr);

        for (const int type : { 1, 4 })
        {
            configure (*plugin, type);

            for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
            {
                ASSERT_TRUE (plugin->setBusesLayout (layoutOf (set, set)));

                for (const int blockSize : blockSizes)
                {
                    plugin->prepareToPlay (rate, blockSize);
                    juce::AudioBuffer<float> buffer (set.size(), blockSize);
                    juce::MidiBuffer midi;
                    int64_t position = 0;

                    // A quarter of a second, then blocks shorter than announced.
                    for (int done = 0; done < (int) (0.25 * rate); done += blockSize)
                    {
                        fillWithHits (buffer, rate, position);
                        plugin->processBlock (buffer, midi);
                        ASSERT_LE (worstSample (buffer), kSaneLimit) << rate << " Hz, block " << blockSize << ", type " << type;
                    }
                    for (const int shorter : { blockSize / 2, 1, 0 })
                    {
                        juce::AudioBuffer<float> partial (set.size(), shorter);
                        fillWithHits (partial, rate, position);
                        plugin->processBlock (partial, midi);
                        ASSERT_LE (worstSample (partial), kSaneLimit) << rate << " Hz, short block " << shorter;
                    }
                    plugin->releaseResources();
                }
            }
        }
    }
}

TEST_F (ValidationBattery, RefusesLayoutsItCannotProcess)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    EXPECT_FALSE (plugin->setBusesLayout (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->setBusesLayout (layoutOf (Set::create5point1(), Set::create5point1())));
    EXPECT_TRUE (plugin->setBusesLayout (layoutOf (Set::stereo(), Set::stereo())));
}

// Every parameter moves at random while blocks are processed, the drum type across both
// chains, learn and the bypasses included; the message loop runs now and then for presets,
// learn and latency.
TEST_F (ValidationBattery, SurvivesRandomAutomationOfEveryParameter)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    std::mt19937 random (20261216);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    int64_t position = 0;

    for (int block = 0; block < 3000; ++block)
    {
        for (auto* parameter : plugin->getParameters())
            if (unit (random) < 0.03f)
                setValue (*parameter, unit (random));

        fillWithHits (buffer, 48000.0, position);
        plugin->processBlock (buffer, midi);
        ASSERT_LE (worstSample (buffer), kSaneLimit) << "block " << block;

        if (block % 50 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

// JUCE's VST3 wrapper allocates a fixed amount around every block itself, so the count with
// the plug-in's binary on the stack may never exceed that of a block with nothing to do.
// The drum type, gate and learn stay put: their hand-off to the message thread posts a
// message, the one call that is allowed to allocate.
TEST_F (ValidationBattery, AutomationAddsNoAllocationToABlock)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    int64_t position = 0;
    const auto allocationsOfOneBlock = [&]
    {
        fillWithHits (buffer, 48000.0, position);
        const ScopedAllocationCount count ("CDL Vortane");
        plugin->processBlock (buffer, midi);
        return count.count();
    };

    for (int block = 0; block < 10; ++block)
        allocationsOfOneBlock();
    const auto quietBlock = allocationsOfOneBlock();

    std::mt19937 random (4);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int block = 0; block < 2000; ++block)
    {
        for (int i = 0; i < (int) vortane::parameterSpecs().size(); ++i)
        {
            const juce::String id = vortane::parameterSpecs()[(size_t) i].id;
            if (id != "type" && id != "gatebyp" && id != "learn" && unit (random) < 0.05f)
                setValue (*plugin->getParameters()[i], unit (random));
        }
        if (block == 1000)
            setValue (*plugin->getParameters()[parameterIndex ("type")], 1.0f); // the ambience chain, gate off

        ASSERT_LE (allocationsOfOneBlock(), quietBlock) << "block " << block;
    }
}

TEST_F (ValidationBattery, RecoversFromHostileInputWithinOneBlock)
{
    struct Input
    {
        const char* name;
        std::function<float (int)> sample;
        bool finite;
    };
    const Input inputs[] {
        { "silence", [] (int)
          { return 0.0f; },
          true },
        { "full-scale square", [] (int i)
          { return (i / 50) % 2 == 0 ? 1.0f : -1.0f; },
          true },
        { "DC", [] (int)
          { return 1.0f; },
          true },
        { "impulses", [] (int i)
          { return i % 300 == 0 ? 1.0f : 0.0f; },
          true },
        { "subnormals", [] (int i)
          { return (i % 2 == 0 ? 1.0f : -1.0f) * 1e-41f; },
          true },
        { "NaN", [] (int i)
          { return i % 3 == 0 ? NAN : 0.5f; },
          false },
        { "infinity", [] (int i)
          { return i % 2 == 0 ? INFINITY : -INFINITY; },
          false },
        { "hits", [] (int i)
          { return (float) (0.9 * std::exp (-i / 2000.0) * std::sin (i * 0.02)); },
          true },
    };

    for (int type = 0; type <= 4; ++type)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        configure (*plugin, type);
        plugin->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        bool previousWasFinite = true;
        for (int round = 0; round < 3; ++round)
        {
            for (const auto& input : inputs)
            {
                for (int block = 0; block < 20; ++block)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 512; ++i)
                            buffer.setSample (ch, i, input.sample (block * 512 + i));
                    plugin->processBlock (buffer, midi);

                    if (input.finite && (previousWasFinite || block > 0))
                        ASSERT_LE (worstSample (buffer), kSaneLimit) << "type " << type << ", " << input.name << ", block " << block;
                }
                previousWasFinite = input.finite;
            }
        }
    }
}

TEST_F (ValidationBattery, StateRestoredDuringProcessingGivesIdenticalOutput)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);
    first->prepareToPlay (48000.0, 512);
    second->prepareToPlay (48000.0, 512);

    std::mt19937 random (99);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int64_t position = 0;
    juce::MemoryBlock saved;

    for (int block = 0; block < 200; ++block)
    {
        bool typeChanged = false;
        if (block % 20 == 0)
        {
            const int type = typeOf (*first);
            for (int i = 0; i < (int) vortane::parameterSpecs().size(); ++i)
                if (i != parameterIndex ("learn") && unit (random) < 0.3f)
                    setValue (*first->getParameters()[i], unit (random));
            typeChanged = typeOf (*first) != type;
        }

        if (block == 100)
            first->getStateInformation (saved);
        if (block == 150)
            first->setStateInformation (saved.getData(), (int) saved.getSize());

        fillWithHits (buffer, 48000.0, position);
        first->processBlock (buffer, midi);
        ASSERT_LE (worstSample (buffer), kSaneLimit) << "block " << block;

        // The plug-in's timer writes a new type's preset; one landing after the final copy
        // would leave the two instances apart.
        if (typeChanged)
            ASSERT_TRUE (runMessageLoopUntil ([&]
                                              { return presetShows (*first, typeOf (*first)); }))
                << "the preset of the type chosen at block " << block;
    }

    first->getStateInformation (saved);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    deliverParameterChanges (*second);
    for (auto* plugin : { first.get(), second.get() })
    {
        plugin->releaseResources(); // the host skips a prepare that changes nothing
        plugin->prepareToPlay (48000.0, 512);
    }

    juce::AudioBuffer<float> other (2, 512);
    for (int block = 0; block < 100; ++block)
    {
        fillWithHits (buffer, 48000.0, position);
        other.makeCopyOf (buffer);
        first->processBlock (buffer, midi);
        second->processBlock (other, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), other.getSample (ch, i)) << "block " << block << ", sample " << i;
    }
}
