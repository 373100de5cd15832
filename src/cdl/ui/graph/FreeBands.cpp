// The free bands of the equaliser graphs. Message thread.
#include "FreeBands.h"

#include "cdl/dsp/DspMath.h"
#include "cdl/params/ParameterWrite.h"

namespace cdl
{
namespace
{
    // The ID suffixes of a band's settings, in the order of FreeBands::Setting.
    const char* const kSuffixes[] { "on", "f", "g", "q", "byp", "t" };

    // A Bell, shelf or Air band this close to 0 dB adds nothing to the curve.
    constexpr double kFlatGainDb = 0.02;
    // How far, in pixels, the pointer of a freshly made band must move up or down from the press
    // before its gain starts to follow; until then only its frequency moves.
    constexpr float kNewBandDeadZone = 3.0f;
    constexpr float kMaxDragGainDb = 18.0f;
    // Shortest gap between two slope steps of a High Pass or Low Pass by the wheel, so a burst of
    // wheel events within 250 ms changes the order only once.
    constexpr juce::uint32 kSlopeStepMs = 250;
} // namespace

// Each band's six parameters are looked up once by ID; any the tree lacks stay null, and every
// reader below treats a null as a missing setting.
FreeBands::FreeBands (juce::AudioProcessorValueTreeState& stateToUse, juce::String idPrefix) :
    state (stateToUse), prefix (std::move (idPrefix))
{
    for (int band = 0; band < FreeEq::kBands; ++band)
        for (int setting = 0; setting < (int) std::size (kSuffixes); ++setting)
            parameters[band][setting] = state.getParameter (id (band, kSuffixes[setting]));
}

juce::StringArray FreeBands::ids() const
{
    juce::StringArray result;
    for (int band = 0; band < FreeEq::kBands; ++band)
        for (int setting = 0; setting < (int) std::size (kSuffixes); ++setting)
            if (parameters[band][setting] != nullptr)
                result.add (id (band, kSuffixes[setting]));
    return result;
}

// Converts the normalised parameter value to its real range; a missing parameter reads as 0, so a
// band without an "on" setting counts as off.
float FreeBands::value (int band, Setting setting) const
{
    const auto* parameter = parameters[band][(int) setting];
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

void FreeBands::set (int band, const char* suffix, float newValue) const
{
    setParameterValue (state, id (band, suffix), newValue);
}

// The range check lets callers pass -1 for no band (hover, solo, last touched, created), which
// simply counts as off; value() itself checks no bounds.
bool FreeBands::isOn (int band) const
{
    return band >= 0 && band < FreeEq::kBands && value (band, Setting::on) > 0.5f;
}

int FreeBands::typeOf (int band) const
{
    return roundHalfEven (value (band, Setting::type));
}

bool FreeBands::isPass (int band) const
{
    const int type = typeOf (band);
    return type == FreeEq::highPass || type == FreeEq::lowPass;
}

int FreeBands::lowestOff() const
{
    for (int band = 0; band < FreeEq::kBands; ++band)
        if (! isOn (band))
            return band;
    return -1;
}

bool FreeBands::anyOn() const
{
    for (int band = 0; band < FreeEq::kBands; ++band)
        if (isOn (band))
            return true;
    return false;
}

// Each shaping band appends its sections after those of the bands before it; FreeEq::design
// returns how many it wrote, and the array has room for kMaxSections per band.
FreeBands::Response FreeBands::design (double sampleRate) const
{
    Response response;
    response.sampleRate = sampleRate;

    for (int band = 0; band < FreeEq::kBands; ++band)
    {
        if (! isOn (band) || isBypassed (band))
            continue;

        const double gain = value (band, Setting::gain);
        // A High Pass or Low Pass shapes the curve whatever its gain, so only the other types are
        // dropped when flat: a Bell at +0.01 dB is skipped.
        if (std::abs (gain) <= kFlatGainDb && ! isPass (band))
            continue;

        response.count += FreeEq::design (response.sections + response.count, typeOf (band), sampleRate, value (band, Setting::frequency), value (band, Setting::q), gain);
    }
    return response;
}

juce::Point<float> FreeBands::handle (int band, const GraphGeometry& geo) const
{
    return { geo.x (value (band, Setting::frequency)), geo.y (isPass (band) ? 0.0f : value (band, Setting::gain)) };
}

// best starts at radius, so a band is taken only when it lies strictly inside radius and the rule
// accepts it; bands that are off are never candidates.
template <typename Accept>
int FreeBands::pick (juce::Point<float> p, const GraphGeometry& geo, float radius, Accept&& accept) const
{
    int picked = -1;
    float best = radius;
    for (int band = 0; band < FreeEq::kBands; ++band)
    {
        if (! isOn (band))
            continue;
        const float distance = handle (band, geo).getDistanceFrom (p);
        if (distance < radius && accept (picked, distance, best))
        {
            picked = band;
            best = distance;
        }
    }
    return picked;
}

int FreeBands::nearest (juce::Point<float> p, const GraphGeometry& geo, float radius) const
{
    // Strict <: of two equally near handles the lower index stays.
    return pick (p, geo, radius, [] (int, float distance, float best)
                 { return distance < best; });
}

int FreeBands::lowestWithin (juce::Point<float> p, const GraphGeometry& geo, float radius) const
{
    return pick (p, geo, radius, [] (int picked, float, float)
                 { return picked < 0; });
}

int FreeBands::highestWithin (juce::Point<float> p, const GraphGeometry& geo, float radius) const
{
    return pick (p, geo, radius, [] (int, float, float)
                 { return true; });
}

int FreeBands::typeAt (float frequency) noexcept
{
    if (frequency < 80.0f)
        return FreeEq::lowShelf;
    return frequency > 8000.0f ? FreeEq::highShelf : FreeEq::bell;
}

// Q 1 for a High Pass or Low Pass made here is read by wheel() as order one.
void FreeBands::create (int band, int type, float frequency, float bellQ) const
{
    set (band, "t", (float) type);
    set (band, "f", frequency);
    set (band, "g", 0.0f);
    set (band, "q", type == FreeEq::bell ? bellQ : 1.0f);
    set (band, "byp", 0.0f);
    set (band, "on", 1.0f);
}

void FreeBands::remove (int band) const
{
    setParameterValueWithGesture (state, id (band, "on"), 0.0f);
    set (band, "g", 0.0f);
    set (band, "byp", 0.0f);
    set (band, "t", (float) FreeEq::bell);
}

void FreeBands::makePass (int band, bool highPass) const
{
    set (band, "t", (float) (highPass ? FreeEq::highPass : FreeEq::lowPass));
    set (band, "g", 0.0f);
    set (band, "q", 1.0f);
    set (band, "on", 1.0f);
}

// Gestures open only on frequency and gain, the two settings a drag moves; a missing parameter is
// skipped, and each call needs a matching endDrag on the same band.
void FreeBands::beginDrag (int band) const
{
    for (const auto setting : { Setting::frequency, Setting::gain })
        if (auto* parameter = parameters[band][(int) setting])
            parameter->beginChangeGesture();
}

void FreeBands::endDrag (int band) const
{
    for (const auto setting : { Setting::frequency, Setting::gain })
        if (auto* parameter = parameters[band][(int) setting])
            parameter->endChangeGesture();
}

// With newBand set and pressY 100, at y 101.5 only the frequency moves and the gain stays at 0 dB;
// at y 104 newBand clears, and the gain follows from then on even if the pointer returns near 100.
void FreeBands::drag (int band, juce::Point<float> p, const GraphGeometry& geo, bool& newBand, float pressY) const
{
    if (! newBand || std::abs (p.y - pressY) >= kNewBandDeadZone)
    {
        newBand = false;
        if (! isPass (band))
            set (band, "g", geo.gainAt (p.y, kMaxDragGainDb));
    }
    set (band, "f", geo.frequencyAt (p.x));
}

bool FreeBands::wheel (int band, float deltaY, juce::uint32 now, juce::uint32& lastSlopeMs) const
{
    if (! isPass (band))
    {
        // deltaY 0.1 gives a step of 0.15, so Q 1 becomes 1.15 (0.85 downward); a tiny delta still
        // steps 2 %, a large one at most 25 %.
        const float step = juce::jlimit (0.02f, 0.25f, std::abs (deltaY) * 1.5f);
        const float q = value (band, Setting::q) * (1.0f + (deltaY > 0.0f ? step : -step));
        setParameterValueWithGesture (state, id (band, "q"), juce::jlimit (0.3f, 30.0f, q));
        return true;
    }

    // Unsigned subtraction keeps the gap right across a wrap of the millisecond counter; a
    // throttled step leaves lastSlopeMs as it was.
    if (now - lastSlopeMs < kSlopeStepMs)
        return false;

    lastSlopeMs = now;
    // The Q of a pass band is its order: order 2 with an upward delta becomes 3, held within 1 ..
    // kMaxSections, so at a limit the same order is written again and true is still returned.
    const int order = roundedIndex (value (band, Setting::q), 1, FreeEq::kMaxSections);
    const int next = juce::jlimit (1, FreeEq::kMaxSections, order + (deltaY > 0.0f ? 1 : -1));
    setParameterValueWithGesture (state, id (band, "q"), (float) next);
    return true;
}
} // namespace cdl
