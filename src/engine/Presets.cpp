// Drum-type presets: written by the processor's 100 ms timer on the message thread when the
// drum type has changed since the last tick; a state load in progress on a host thread makes
// the tick wait for the next one.
#include "engine/VortaneProcessor.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/params/ParameterWrite.h"
#include "engine/state/DrumDefaults.h"

namespace
{
constexpr int kOverhead = 3;
constexpr int kTom = 2;
} // namespace

int VortaneProcessor::currentType() const noexcept
{
    return cdl::roundedIndex (vortane::get (raw.typeRaw), 0, 4);
}

void VortaneProcessor::typeTick()
{
    // Never blocks the message thread: a running load sets lastType itself when it is done.
    const juce::ScopedTryLock lock (stateLock);
    if (! lock.isLocked())
        return;

    const int type = currentType();
    if (type == lastType.load())
        return;

    lastType = type;
    const auto set = [this] (const char* id, float value)
    { cdl::setParameterValue (apvts, id, value); };

    if (type >= kOverhead)
    {
        set ("cthr", 0.0f);
        set ("cratio", 1.0f);
        set ("rratio", 1.0f);
        set ("cfast", 0.0f);
        set ("cmakeauto", 1.0f);
        set ("hpfbyp", 0.0f);
        set ("lpfbyp", 0.0f);
        set ("crel", type == kOverhead ? 0.15f : 0.08f);
        set ("cmake", 0.0f);
        set ("hpf", 20.0f);
        set ("lpf", 20000.0f);
        published.hitCount.store (-1.0f);
        set ("eqlo", 0.0f);
        set ("eqmid", 0.0f);
        set ("eqmidf", 1000.0f);
        set ("eqhi", 0.0f);
        return;
    }

    const auto& row = vortane::kDefs[type];
    set ("note", row.note);
    set ("bend", row.bend);
    set ("decay", row.decay);
    set ("strong", -18.0f);
    set ("bprel", 0.0f);
    set ("pwrel", 0.0f);
    set ("subf", row.note * 0.5f);
    set ("bodyw", type == kTom ? 2.5f : 1.5f);
    set ("hiclose", row.hiclose);
    set ("cleanf", row.cleanf);
    set ("attf", row.attf);
    set ("attq", row.attq);
    set ("punchl", row.punchl);
    published.hitCount.store (-1.0f);
    learned.store (false);
}
