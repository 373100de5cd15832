/*
 * Reads the close-microphone parameters into one CloseSettings value. The design block collects
 * the values that the detector and tone filters are designed from, and the remaining fields drive
 * the per-block stages. Stage switches count as on below 0.5, and a tone stage also needs a gain
 * above 0.05. Parallel amounts are turned into fractions, and a bypassed parallel stage gets
 * amount 0 instead of a flag.
 */
#include "engine/close/CloseSettings.h"

#include "cdl/dsp/DspMath.h"

#include <algorithm>

namespace vortane
{
namespace
{
    // A stage switch ("...byp") reads as on below 0.5.
    bool switchedOn (const std::atomic<float>* raw) noexcept
    {
        return get (raw) < 0.5f;
    }

    bool stageOn (const std::atomic<float>* gain, const std::atomic<float>* stageSwitch) noexcept
    {
        // A gain of 0.04 keeps the stage off even with its switch on; a gain of 0.06 with the
        // switch at 0.3 runs it.
        return get (gain) > 0.05f && switchedOn (stageSwitch);
    }
} // namespace

CloseSettings CloseSettings::read (const RawParameters& p) noexcept
{
    CloseSettings s;
    s.drum = std::min (drum::fromRaw (get (p.typeRaw)), drum::tom); // Overhead and Room read as Tom

    auto& d = s.design;
    d.cleanq = get (p.cleanqRaw);
    d.drum = (float) s.drum;
    d.note = get (p.noteRaw);
    // Kick always designs with a bend of 1, so moving bend never changes a kick's design snapshot
    // and never forces a redesign.
    d.bend = s.drum == drum::kick ? 1.0f : get (p.bendRaw);
    d.body = get (p.bodyRaw);
    d.bodyw = get (p.bodywRaw);
    d.clean = get (p.cleanRaw);
    d.cleanf = get (p.cleanfRaw);
    d.att = get (p.attRaw);
    d.attf = get (p.attfRaw);
    d.attq = get (p.attqRaw);
    d.sub = get (p.subRaw);
    d.subf = get (p.subfRaw);
    d.air = get (p.airRaw);
    d.airf = get (p.airfRaw);

    s.strong = get (p.strongRaw);
    s.gate = get (p.gateRaw);
    s.range = get (p.rangeRaw);
    s.hiclose = get (p.hicloseRaw);
    s.decay = get (p.decayRaw);
    s.gateOn = switchedOn (p.gatebypRaw);
    s.hiCloseOn = switchedOn (p.hibypRaw);
    s.gateFast = isSet (p.gatefastRaw);

    s.cleanOn = stageOn (p.cleanRaw, p.cleanbypRaw);
    s.bodyOn = stageOn (p.bodyRaw, p.bodybypRaw);
    s.subOn = stageOn (p.subRaw, p.subbypRaw);
    s.attackOn = stageOn (p.attRaw, p.attbypRaw);
    s.airOn = stageOn (p.airRaw, p.airbypRaw);

    // A bodyc of 50 reads as 0.5; with the bypass switch set, the amount is 0 whatever bodyc
    // holds.
    s.bodyParallel = isSet (p.bodycbypRaw) ? 0.0f : get (p.bodycRaw) / 100.0f;
    s.bprel = get (p.bprelRaw);
    s.power = isSet (p.powerbypRaw) ? 0.0f : get (p.powerRaw) / 100.0f;
    s.pwrel = get (p.pwrelRaw);
    // Unlike bodyc and power, punch keeps its raw value and is not divided by 100.
    s.punch = isSet (p.punchbypRaw) ? 0.0f : get (p.punchRaw);
    s.punchLong = isSet (p.punchlRaw);

    s.out = get (p.outRaw);
    s.invert = isSet (p.phaseRaw);
    s.bypass = isSet (p.bypassRaw);
    return s;
}
} // namespace vortane
