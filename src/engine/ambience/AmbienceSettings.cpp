/*
 * Gathers the ambience parameters into one settings value. Plain values are loaded through get,
 * switches through isSet, and the type through drum::fromRaw.
 */
#include "engine/ambience/AmbienceSettings.h"

#include "cdl/dsp/DspMath.h"

namespace vortane
{
AmbienceSettings AmbienceSettings::read (const RawParameters& p) noexcept
{
    AmbienceSettings s;
    s.type = drum::fromRaw (get (p.typeRaw));
    s.bypass = isSet (p.bypassRaw);
    s.invert = isSet (p.phaseRaw);
    s.hpf = get (p.hpfRaw);
    s.hpfBypass = isSet (p.hpfbypRaw);
    s.lpf = get (p.lpfRaw);
    s.lpfBypass = isSet (p.lpfbypRaw);
    s.threshold = get (p.cthrRaw);
    // The ratio choices are only rounded here; the clamp to 0..2 happens where the ratio tables
    // are read.
    s.overheadRatio = cdl::roundHalfEven (get (p.cratioRaw));
    s.roomRatio = cdl::roundHalfEven (get (p.rratioRaw));
    s.fast = isSet (p.cfastRaw);
    s.release = get (p.crelRaw);
    s.makeup = get (p.cmakeRaw);
    s.autoMakeup = isSet (p.cmakeautoRaw);
    s.eqLow = get (p.eqloRaw);
    s.eqMid = get (p.eqmidRaw);
    s.eqHigh = get (p.eqhiRaw);
    s.eqMidFreq = get (p.eqmidfRaw);
    s.out = get (p.outRaw);
    return s;
}
} // namespace vortane
