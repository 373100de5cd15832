// Drum-type presets: written by the processor's 100 ms timer on the message thread when the
// drum type has changed since the last tick; a state load in progress on a host thread makes
// the tick wait for the next one.
#include "engine/VortaneProcessor.h"

#include "cdl/params/ParameterWrite.h"
#include "engine/DrumType.h"
#include "engine/state/DrumPresets.h"

int VortaneProcessor::currentType() const noexcept
{
    return vortane::drum::fromRaw (vortane::get (raw.typeRaw));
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
    for (const auto& rows : vortane::kPresets[type])
        for (const auto& v : rows)
            cdl::setParameterValue (apvts, v.id, v.value);

    published.hitCount.store (-1.0f);
    if (vortane::drum::isClose (type))
        learned.store (false);
}
