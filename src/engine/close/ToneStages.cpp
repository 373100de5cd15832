#include "engine/close/ToneStages.h"

#include "cdl/dsp/SectionDesign.h"

#include <algorithm>
#include <cmath>

namespace vortane
{
void ToneStages::reset() noexcept
{
    for (auto* stage : { &cleanEq, &bodyEq, &subEq, &attackEq, &airEq, &bodyTap })
        stage->clearState();
}

void ToneStages::design (const CloseDesign& d, double fs) noexcept
{
    namespace section = cdl::section;

    // Kick's snapshot carries a bend of 1, so this is "note" alone for Kick.
    const double bodyHz = d.note * std::sqrt ((double) d.bend);
    const double widthRatio = std::pow (2.0, (double) d.bodyw);
    const double bodyQ = std::sqrt (widthRatio) / (widthRatio - 1.0);

    cdl::Biquad clean, body, tap, sub, attack, air;
    section::peaking (clean, fs, d.cleanf, d.cleanq, -d.clean);
    section::peaking (body, fs, bodyHz, bodyQ, d.body);
    section::bandPass (tap, fs, bodyHz, 1.2);
    section::peaking (sub, fs, d.subf, 0.9, d.sub);

    if (d.attq > 0.35f)
        section::peaking (attack, fs, d.attf, d.attq, d.att);
    else
        section::highShelf (attack, fs, d.attf, d.att);

    section::highShelf (air, fs, std::min ((double) d.airf, 0.4 * fs), d.air);

    cleanEq.setCoefficients (clean, clean);
    bodyEq.setCoefficients (body, body);
    bodyTap.setCoefficients (tap, tap);
    subEq.setCoefficients (sub, sub);
    attackEq.setCoefficients (attack, attack);
    airEq.setCoefficients (air, air);
}

void ToneStages::cleanBodySub (cdl::LaneBlock& frames, cdl::LaneBlock& taps) noexcept
{
    auto clean = cdl::BiquadLanes::of (cleanEq);
    auto tap = cdl::BiquadLanes::of (bodyTap);
    auto body = cdl::BiquadLanes::of (bodyEq);
    auto sub = cdl::BiquadLanes::of (subEq);

    taps.numFrames = frames.numFrames;
    for (int i = 0; i < frames.numFrames; ++i)
    {
        __m128 x = frames.get (i);
        if (cleanOn)
            x = clean.step (x);
        taps.set (i, tap.step (x));
        if (bodyOn)
            x = body.step (x);
        if (subOn)
            x = sub.step (x);
        frames.set (i, x);
    }

    clean.storeStates (cleanEq);
    tap.storeStates (bodyTap);
    body.storeStates (bodyEq);
    sub.storeStates (subEq);
}

void ToneStages::attackAir (cdl::LaneBlock& frames) noexcept
{
    cdl::processStages ({ attackOn ? &attackEq : nullptr, airOn ? &airEq : nullptr }, frames);
}

void ToneStages::begin (const CloseSettings& s) noexcept
{
    cleanOn = s.cleanOn;
    bodyOn = s.bodyOn;
    subOn = s.subOn;
    attackOn = s.attackOn;
    airOn = s.airOn;
}
} // namespace vortane
