#include "ToneStages.h"

#include "../../cdl/dsp/SectionDesign.h"

#include <algorithm>
#include <cmath>

namespace vortane
{
void ToneStages::reset() noexcept
{
    for (auto* stage : { cleanEq, bodyEq, subEq, attackEq, airEq, bodyTap })
        for (int k = 0; k < 2; ++k)
            stage[k].clearState();
}

void ToneStages::design (const CloseDesign& d, double fs) noexcept
{
    namespace section = cdl::section;

    // Kick's snapshot carries a bend of 1, so this is "note" alone for Kick.
    const double bodyHz = d.note * std::sqrt ((double) d.bend);
    const double widthRatio = std::pow (2.0, (double) d.bodyw);
    const double bodyQ = std::sqrt (widthRatio) / (widthRatio - 1.0);

    section::peaking (cleanEq[0], fs, d.cleanf, d.cleanq, -d.clean);
    section::peaking (bodyEq[0], fs, bodyHz, bodyQ, d.body);
    section::bandPass (bodyTap[0], fs, bodyHz, 1.2);
    section::peaking (subEq[0], fs, d.subf, 0.9, d.sub);

    if (d.attq > 0.35f)
        section::peaking (attackEq[0], fs, d.attf, d.attq, d.att);
    else
        section::highShelf (attackEq[0], fs, d.attf, d.att);

    section::highShelf (airEq[0], fs, std::min ((double) d.airf, 0.4 * fs), d.air);

    for (auto* stage : { cleanEq, bodyEq, subEq, attackEq, airEq, bodyTap })
        stage[1].copyCoefficients (stage[0]);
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
