// Pointers to the raw (real-unit) values of the parameters the engine reads, looked up once so
// that the audio thread never searches by ID. Bound on the message thread at construction.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vortane
{
struct RawParameters
{
    using Raw = std::atomic<float>*;

    Raw bypassRaw {}, typeRaw {}, learnRaw {}, noteRaw {}, bendRaw {}, decayRaw {}, strongRaw {}, gateRaw {},
        gatebypRaw {}, rangeRaw {}, hicloseRaw {}, hibypRaw {}, bodyRaw {}, bodywRaw {}, bodycRaw {}, cleanRaw {},
        cleanfRaw {}, cleanqRaw {}, attRaw {}, attfRaw {}, attqRaw {}, punchRaw {}, punchlRaw {}, outRaw {}, subRaw {},
        subfRaw {}, bprelRaw {}, pwrelRaw {};

    Raw powerRaw {}, powerbypRaw {}, airRaw {}, airfRaw {}, airbypRaw {}, subbypRaw {}, bodybypRaw {}, bodycbypRaw {},
        cleanbypRaw {}, attbypRaw {}, punchbypRaw {}, phaseRaw {}, gatefastRaw {}, cthrRaw {}, cratioRaw {}, cfastRaw {},
        crelRaw {}, cmakeRaw {}, hpfRaw {}, lpfRaw {}, eqloRaw {}, eqmidRaw {}, eqmidfRaw {}, eqhiRaw {},
        cmakeautoRaw {}, hpfbypRaw {}, lpfbypRaw {}, rratioRaw {};

    /** Binds every pointer through a lookup by ID: the parameter table names the pointer each
        parameter is read through. */
    using Lookup = std::function<Raw (const char* id)>;
    void bind (const Lookup&);
};

/** The current raw value, read on the audio thread. */
inline float get (const std::atomic<float>* raw) noexcept
{
    return raw->load (std::memory_order_relaxed);
}

/** A two-way choice or stage switch reads as its second choice above 0.5. */
inline bool isSet (const std::atomic<float>* raw) noexcept
{
    return get (raw) > 0.5f;
}
} // namespace vortane
