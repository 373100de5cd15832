#include "engine/RawParameters.h"

namespace vortane
{
namespace
{
    struct Binding
    {
        const char* id;
        RawParameters::Raw RawParameters::*member;
    };

    using P = RawParameters;

    constexpr Binding kFirst[] {
        { "bypass", &P::bypassRaw },
        { "type", &P::typeRaw },
        { "learn", &P::learnRaw },
        { "note", &P::noteRaw },
        { "bend", &P::bendRaw },
        { "decay", &P::decayRaw },
        { "strong", &P::strongRaw },
        { "gate", &P::gateRaw },
        { "gatebyp", &P::gatebypRaw },
        { "range", &P::rangeRaw },
        { "hiclose", &P::hicloseRaw },
        { "hibyp", &P::hibypRaw },
        { "body", &P::bodyRaw },
        { "bodyw", &P::bodywRaw },
        { "bodyc", &P::bodycRaw },
        { "clean", &P::cleanRaw },
        { "cleanf", &P::cleanfRaw },
        { "cleanq", &P::cleanqRaw },
        { "att", &P::attRaw },
        { "attf", &P::attfRaw },
        { "attq", &P::attqRaw },
        { "punch", &P::punchRaw },
        { "punchl", &P::punchlRaw },
        { "out", &P::outRaw },
        { "sub", &P::subRaw },
        { "subf", &P::subfRaw },
        { "bprel", &P::bprelRaw },
        { "pwrel", &P::pwrelRaw },
    };

    constexpr Binding kSecond[] {
        { "power", &P::powerRaw },
        { "powerbyp", &P::powerbypRaw },
        { "air", &P::airRaw },
        { "airf", &P::airfRaw },
        { "airbyp", &P::airbypRaw },
        { "subbyp", &P::subbypRaw },
        { "bodybyp", &P::bodybypRaw },
        { "bodycbyp", &P::bodycbypRaw },
        { "cleanbyp", &P::cleanbypRaw },
        { "attbyp", &P::attbypRaw },
        { "punchbyp", &P::punchbypRaw },
        { "phase", &P::phaseRaw },
        { "gatefast", &P::gatefastRaw },
        { "cthr", &P::cthrRaw },
        { "cratio", &P::cratioRaw },
        { "cfast", &P::cfastRaw },
        { "crel", &P::crelRaw },
        { "cmake", &P::cmakeRaw },
        { "hpf", &P::hpfRaw },
        { "lpf", &P::lpfRaw },
        { "eqlo", &P::eqloRaw },
        { "eqmid", &P::eqmidRaw },
        { "eqmidf", &P::eqmidfRaw },
        { "eqhi", &P::eqhiRaw },
        { "cmakeauto", &P::cmakeautoRaw },
        { "hpfbyp", &P::hpfbypRaw },
        { "lpfbyp", &P::lpfbypRaw },
        { "rratio", &P::rratioRaw },
    };

    template <size_t N, typename Lookup>
    void bind (RawParameters& raw, const Lookup& rawValueOf, const Binding (&bindings)[N])
    {
        for (const auto& b : bindings)
        {
            raw.*(b.member) = rawValueOf (b.id);
            jassert (raw.*(b.member) != nullptr);
        }
    }

    auto lookupIn (juce::AudioProcessorValueTreeState& state)
    {
        return [&state] (const char* id)
        { return state.getRawParameterValue (id); };
    }
} // namespace

void RawParameters::bindFirst (juce::AudioProcessorValueTreeState& state)
{
    bind (*this, lookupIn (state), kFirst);
}
void RawParameters::bindSecond (juce::AudioProcessorValueTreeState& state)
{
    bind (*this, lookupIn (state), kSecond);
}
void RawParameters::bindAll (const Lookup& rawValueOf)
{
    bind (*this, rawValueOf, kFirst);
    bind (*this, rawValueOf, kSecond);
}
} // namespace vortane
