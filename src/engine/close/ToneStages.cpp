/*
 * Filters two channels side by side through the close chain's equalisers. design sets
 * coefficients, begin latches each block's switches, and cleanBodySub then attackAir run over the
 * frames, the tap from the first pass feeding the body-parallel compressor between them.
 */
#include "engine/close/ToneStages.h"

#include "cdl/dsp/SectionDesign.h"
#include "engine/close/ToneDesign.h"

namespace vortane
{
void ToneStages::reset() noexcept
{
    for (auto* stage : { &cleanEq, &bodyEq, &subEq, &attackEq, &airEq, &bodyTap })
        stage->clearState();
}

void ToneStages::design (const CloseDesign& d, double fs) noexcept
{
    // Kick's snapshot carries a bend of 1, so this is "note" alone for Kick.
    const double bodyHz = tone::bodyHz (d.note, d.bend);

    // Each section is designed once into a temporary and given to both channels, so both lanes
    // share coefficients.
    cdl::Biquad clean, body, tap, sub, attack, air;
    tone::design (clean, tone::clean, fs, d.cleanf, -d.clean, d.cleanq);
    tone::design (body, tone::body, fs, bodyHz, d.body, tone::bodyQ (d.bodyw));
    cdl::section::bandPass (tap, fs, bodyHz, 1.2);
    tone::design (sub, tone::sub, fs, d.subf, d.sub, 0.0);
    tone::design (attack, tone::attack, fs, d.attf, d.att, d.attq);
    tone::design (air, tone::air, fs, d.airf, d.air, 0.0);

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

    // taps gets one frame per input frame, even when every stage is off.
    taps.numFrames = frames.numFrames;
    for (int i = 0; i < frames.numFrames; ++i)
    {
        __m128 x = frames.get (i);
        // A stage that is off is not stepped, so its state stays as it was.
        if (cleanOn)
            x = clean.step (x);
        // The tap reads after the clean cut but before body and sub, so their boosts never reach
        // the compressor.
        taps.set (i, tap.step (x));
        if (bodyOn)
            x = body.step (x);
        if (subOn)
            x = sub.step (x);
        frames.set (i, x);
    }

    // Storing the lane states back carries the filters on into the next block.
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
