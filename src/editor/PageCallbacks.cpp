// Message thread: the pages call these on their 33 ms ticks and when they paint. Every value is
// one atomic load, at most one audio block old.
#include "editor/PageCallbacks.h"

#include "engine/VortaneProcessor.h"

#include <cmath>

namespace vortane
{
juce::String learnStatus (float learnSeconds, bool pending, float hitCount, bool learned, bool drumPage)
{
    if (learnSeconds > 0.0f)
        return "Stop " + juce::String ((int) std::floor (learnSeconds)) + " s";
    if (pending)
        return "Calculating";
    if (hitCount != 0.0f)
        return drumPage && ! learned ? "!Learn" : "Learn";
    return "!No hits";
}

float hitMark (float lastHitGate, uint32_t lastHitMs, uint32_t nowMs)
{
    // The unsigned difference survives counter wrap. Within kHitMarkMs of the last hit the mark is
    // 1 - gate / 40, so a gate of 10 gives 0.75; after that it is 0.
    return (uint32_t) (nowMs - lastHitMs) < kHitMarkMs ? 1.0f - lastHitGate / 40.0f : 0.0f;
}

juce::String reductionText (float reductionDb)
{
    // The reduction is negated and printed with one decimal: 3.5 becomes "-3.5 dB".
    return juce::String (-(double) reductionDb, 1) + " dB";
}

namespace
{
    juce::String learnStatusOf (const VortaneProcessor& p, bool drumPage)
    {
        return learnStatus (p.published.learnSeconds.load(),
                            p.learn.pending.load(),
                            p.published.hitCount.load(),
                            p.learned.load(),
                            drumPage);
    }
} // namespace

Level drumPageMeterLevel (VortaneProcessor& processor)
{
    // The bypass parameter is looked up once; while the gate is bypassed the meter reads 0.
    const auto* gateOff = processor.apvts.getRawParameterValue ("gatebyp");
    return [p = &processor, gateOff]
    { return gateOff->load() > 0.5f ? 0.0f : p->published.gateGrDb.load(); };
}

Text drumPageLearnStatus (VortaneProcessor& processor)
{
    return [p = &processor]
    { return learnStatusOf (*p, true); };
}

Level gateHitMark (VortaneProcessor& processor)
{
    return [p = &processor]
    {
        return hitMark (p->published.lastHitGate.load(),
                        p->published.lastHitMs.load(),
                        juce::Time::getMillisecondCounter());
    };
}

Level compPageMeterLevel (VortaneProcessor& processor)
{
    return [p = &processor]
    { return p->published.compGrDb.load(); };
}

Text compPageLearnStatus (VortaneProcessor& processor)
{
    return [p = &processor]
    { return learnStatusOf (*p, false); };
}

Text heldReductionText (VortaneProcessor& processor, std::shared_ptr<Hold> hold)
{
    // The text and the marker each feed the current reduction into the shared hold on every call.
    return [p = &processor, hold = std::move (hold)]
    { return reductionText (hold->get (p->published.compGrDb.load())); };
}

Level heldReductionMarker (VortaneProcessor& processor, std::shared_ptr<Hold> hold)
{
    return [p = &processor, hold = std::move (hold)]
    { return hold->get (p->published.compGrDb.load()); };
}

Level compLevel (VortaneProcessor& processor)
{
    return [p = &processor]
    { return p->published.compLevelDb.load(); };
}

Level makeupMeter (VortaneProcessor& processor)
{
    return [p = &processor]
    { return p->published.autoMakeupDb.load(); };
}
} // namespace vortane
