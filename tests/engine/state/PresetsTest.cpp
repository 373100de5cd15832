/*
 * Tests that choosing a drum type makes a later type tick write that type's preset, and that
 * nothing else sets off such a write. HostView listens to the processor the way a host would: it
 * records the IDs of parameters it is told about and counts change gestures. The first test picks
 * each type, runs the message loop until something is written, then checks the written values, the
 * set of written IDs, the untouched rest of the snapshot, hitCount and the learned flag. The other
 * tests check that start-up, a load, and loads racing ticks on another thread never write a
 * preset.
 */
#include "engine/state/StateTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace vortane::test;

namespace
{
using Preset = std::map<juce::String, float>;

// Expected values after choosing types 0 to 2; "strong", "bprel" and "pwrel" are fixed here, so
// only the values that differ between these types are arguments.
Preset drumPreset (float note, float bend, float decay, float subf, float bodyw, float hiclose, float cleanf, float attf, float attq, float punchl)
{
    return {
        { "note", note },
        { "bend", bend },
        { "decay", decay },
        { "strong", -18.0f },
        { "bprel", 0.0f },
        { "pwrel", 0.0f },
        { "subf", subf },
        { "bodyw", bodyw },
        { "hiclose", hiclose },
        { "cleanf", cleanf },
        { "attf", attf },
        { "attq", attq },
        { "punchl", punchl },
    };
}

// Expected values for types 3 and 4, which in the cases below differ only in crel (0.15 and 0.08).
Preset ambiencePreset (float crel)
{
    return {
        { "cthr", 0.0f },
        { "cratio", 1.0f },
        { "rratio", 1.0f },
        { "cfast", 0.0f },
        { "cmakeauto", 1.0f },
        { "hpfbyp", 0.0f },
        { "lpfbyp", 0.0f },
        { "crel", crel },
        { "cmake", 0.0f },
        { "hpf", 20.0f },
        { "lpf", 20000.0f },
        { "eqlo", 0.0f },
        { "eqmid", 0.0f },
        { "eqmidf", 1000.0f },
        { "eqhi", 0.0f },
    };
}

// What a host sees of the processor: the parameters written and any change gesture.
struct HostView : juce::AudioProcessorListener
{
    // A set, so a parameter written twice counts once; tests clear it just before the step whose
    // writes they check.
    std::set<juce::String> written;
    // Begin and end both count, so any gesture at all makes this nonzero.
    int gestures = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override
    {
        // The callback gives only an index, so the ID is looked up in the processor's parameter
        // list.
        written.insert (idOf (p->getParameters()[index]));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
};

void chooseType (VortaneProcessor& p, int type)
{
    auto& param = parameter (p, "type");
    // Goes through setValueNotifyingHost as an editor would, so the listener also sees the "type"
    // write; callers clear written afterwards.
    param.setValueNotifyingHost (param.convertTo0to1 ((float) type));
}
} // namespace

TEST (DrumTypePresets, EachTypeWritesExactlyItsPresetInOneTimerTickWithoutGestures)
{
    const struct
    {
        int type;
        Preset preset;
        // True only for the drum types 0 to 2; for 3 and 4 the learned flag must stay set.
        bool clearsLearned;
    } cases[] {
        { 0, drumPreset (80, 1.0f, 150, 40, 1.5f, 5000, 300, 2000, 1.0f, 0), true },
        { 1, drumPreset (180, 1.03f, 280, 90, 1.5f, 8000, 400, 4500, 0.5f, 0), true },
        { 2, drumPreset (90, 1.3f, 200, 45, 2.5f, 8000, 400, 5000, 0.5f, 1), true },
        { 3, ambiencePreset (0.15f), false },
        { 4, ambiencePreset (0.08f), false },
    };

    for (const auto& c : cases)
    {
        // A used instance on another type; reloading its own state marks that type as applied.
        VortaneProcessor p;
        // A seed per type makes each case's random state different but repeatable.
        juce::Random random (c.type + 1);
        randomise (p, random);
        // (type + 2) % 5 always starts on another type: type 3 starts on 0, type 4 on 1.
        set (p, "type", (float) ((c.type + 2) % 5));
        load (p, save (p));
        // Non-default values, so the test can see whether choosing a type resets them.
        p.published.hitCount = 7.0f;
        p.learned = true;
        const auto before = snapshot (p);

        HostView host;
        p.addListener (&host);
        chooseType (p, c.type);
        // Drops the "type" write from chooseType, leaving only what the tick writes.
        host.written.clear();

        // Slices of 10 ms hold at most one tick: whatever one slice shows, one tick wrote.
        const auto presetWritten = [&host]
        { return ! host.written.empty(); };
        ASSERT_TRUE (runMessageLoopUntil (presetWritten)) << "type " << c.type;

        std::set<juce::String> presetIds;
        for (const auto& [id, expected] : c.preset)
        {
            presetIds.insert (id);
            // Relative tolerance: a value of 5000 allows 0.5, any value up to 1 allows 1e-4.
            EXPECT_NEAR (value (p, id), expected, 1.0e-4f * std::max (1.0f, std::abs (expected))) << "type " << c.type << " " << id;
        }
        // Comparing whole sets also catches parameters written beyond the preset.
        EXPECT_EQ (host.written, presetIds) << "type " << c.type;

        auto after = snapshot (p);
        for (const auto& id : presetIds)
            after[id] = before.at (id);
        // With the preset's parameters and the type put back, any remaining difference is a write
        // outside the preset.
        after["type"] = before.at ("type");
        EXPECT_EQ (after, before) << "type " << c.type << ": only the preset's parameters change";

        EXPECT_EQ (p.published.hitCount.load(), -1.0f) << "type " << c.type;
        EXPECT_EQ (p.learned.load(), ! c.clearsLearned) << "type " << c.type;
        EXPECT_EQ (host.gestures, 0) << "type " << c.type;

        host.written.clear();
        // A second tick straight away must find nothing left to write.
        p.typeTick();
        EXPECT_TRUE (host.written.empty()) << "type " << c.type << ": written once";
        p.removeListener (&host);
    }
}

TEST (DrumTypePresets, NothingIsWrittenAtStartUpOrAfterALoad)
{
    {
        VortaneProcessor p;
        HostView host;
        p.addListener (&host);
        p.published.hitCount = 3.0f;
        p.learned = true;
        // A new instance has no pending type choice, so its tick writes nothing and keeps hitCount
        // and learned.
        p.typeTick();
        EXPECT_TRUE (host.written.empty());
        EXPECT_EQ (p.published.hitCount.load(), 3.0f);
        EXPECT_TRUE (p.learned.load());
        p.removeListener (&host);
    }

    // A Room state with values of its own, loaded into an instance set to Kick.
    VortaneProcessor room;
    set (room, "type", 4.0f);
    set (room, "crel", 0.5f);
    set (room, "cthr", -20.0f);
    set (room, "eqmidf", 3000.0f);
    set (room, "lpf", 5000.0f);
    const auto blob = save (room);
    const auto loaded = snapshot (room);

    VortaneProcessor kick;
    chooseType (kick, 0);
    kick.typeTick();
    // Kick's preset applied first; 80 matches the note of drumPreset for type 0.
    ASSERT_EQ (value (kick, "note"), 80.0f);
    kick.published.hitCount = 3.0f;

    HostView host;
    kick.addListener (&host);
    load (kick, blob);
    EXPECT_EQ (host.gestures, 0) << "a load writes without change gestures";
    host.written.clear();
    kick.typeTick();
    EXPECT_TRUE (host.written.empty());
    // The tick after loading a Room state into a Kick instance must not apply Room's preset: every
    // value stays as saved.
    EXPECT_EQ (snapshot (kick), loaded);
    EXPECT_EQ (kick.published.hitCount.load(), 3.0f);
    kick.removeListener (&host);
}

TEST (DrumTypePresets, ALoadOnAHostThreadIsNeverFollowedByAPreset)
{
    // Two states of different types; ticks run without pause on the message thread while
    // another thread loads them in turn.
    struct Source
    {
        juce::MemoryBlock blob;
        std::map<juce::String, float> values;
    };
    std::vector<Source> sources;
    juce::Random random (5);
    // One ambience type and one drum type, so consecutive loads always change type.
    for (const int type : { 4, 0 })
    {
        VortaneProcessor p;
        randomise (p, random);
        set (p, "type", (float) type);
        sources.push_back ({ save (p), snapshot (p) });
    }

    VortaneProcessor p;
    std::atomic<bool> done { false };
    std::atomic<int> overwritten { 0 };
    const auto loadInTurn = [&]
    {
        for (int i = 0; i < 300; ++i)
        {
            const auto& source = sources[(size_t) i % 2];
            load (p, source.blob);
            // Checked right after each load: a mismatch means a tick wrote a preset over the
            // loaded values.
            if (snapshot (p) != source.values)
                ++overwritten;
        }
        done = true;
    };

    std::thread host (loadInTurn);

    // Ticks spin until the loading thread sets done, which is atomic because another thread writes
    // it.
    while (! done)
        p.typeTick();
    host.join();

    EXPECT_EQ (overwritten.load(), 0);
}
