// The small functions through which the pages read the processor's published values: main
// meters, learn statuses, the gate's hit mark, the compressor knobs' arcs and the held
// reduction. Each holds a plain pointer to the processor and only reads. Called by the pages
// on the message thread when they tick or paint.
#pragma once

#include "editor/Hold.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>

class VortaneProcessor;

namespace vortane
{
using Level = std::function<float()>;
using Text = std::function<juce::String()>;

/** How long the gate knob shows the threshold of the last hit candidate. */
constexpr uint32_t kHitMarkMs = 1500;

/** The learn button's text: "Stop n s" while listening, "Calculating" while the analysis
    waits, then "Learn" or, after a learn that found too few hits, "!No hits". On the drum
    page "!Learn" replaces "Learn" until a learn result has been applied. A leading "!" makes
    the page blink the button. */
juce::String learnStatus (float learnSeconds, bool pending, float hitCount, bool learned, bool drumPage);

/** 1 - lastHitGate / 40 while fewer than kHitMarkMs have passed since lastHitMs, else 0. */
float hitMark (float lastHitGate, uint32_t lastHitMs, uint32_t nowMs);

/** A reduction in dB as the meter writes it: negated, one decimal, " dB". */
juce::String reductionText (float reductionDb);

// The drum page.
Level drumPageMeterLevel (VortaneProcessor&);
Text drumPageLearnStatus (VortaneProcessor&);
Level gateHitMark (VortaneProcessor&);

// The overhead and room pages; each page gets its own objects.
Level compPageMeterLevel (VortaneProcessor&);
Text compPageLearnStatus (VortaneProcessor&);
Text heldReductionText (VortaneProcessor&, std::shared_ptr<Hold>);
Level heldReductionMarker (VortaneProcessor&, std::shared_ptr<Hold>);
Level compLevel (VortaneProcessor&);
Level makeupMeter (VortaneProcessor&);
} // namespace vortane
