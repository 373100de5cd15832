// The close-microphone chain (Kick, Snare, Tom): hit detector, look-ahead gate and "Hi Close"
// sweep, then clean cut, body, sub, body-parallel compressor, attack, air, free equaliser,
// power stage, punch, output gain, polarity and plug-in bypass; after the block the audition
// filter. A plain class driven block by block on the audio thread; prepare allocates and runs
// in prepareToPlay.
#pragma once

#include "engine/ChainContext.h"
#include "engine/close/AuditionFilter.h"
#include "engine/close/BodyParallel.h"
#include "engine/close/CloseSettings.h"
#include "engine/close/HiCloseSweep.h"
#include "engine/close/HitDetector.h"
#include "engine/close/LookaheadGate.h"
#include "engine/close/PowerStage.h"
#include "engine/close/Punch.h"
#include "engine/close/ToneStages.h"

namespace vortane
{
class CloseChain
{
public:
    /** Sizes the look-ahead delay lines for sampleRate and resets every state the chain owns,
        apart from the audition filter and the body-parallel meter. The next block redesigns. */
    void prepare (double sampleRate, const CloseSettings&);

    /** Look-ahead in samples: the latency while the gate is on. */
    int lookahead() const noexcept { return gate.lookahead(); }

    /** Processes one block in place and publishes the gate, body-parallel and power meters. */
    void process (const BlockAudio&, const CloseSettings&, ChainContext&) noexcept;

    /** The drum-chain graph's stage solo, after the free-band solo. */
    void applyAudition (const BlockAudio& audio, const AuditionRequest& request) noexcept
    {
        audition.apply (audio, request, sampleRate);
    }

private:
    template <int C>
    void run (const BlockAudio&, const CloseSettings&, ChainContext&) noexcept;

    // Up to one LaneBlock of frames starting at block position firstIndex, channels pointing
    // at that position.
    template <int C>
    void runFrames (float* const* channels, int count, int firstIndex, int scopeStart, const CloseSettings&, ChainContext&) noexcept;

    double sampleRate = 48000.0;
    CloseDesign closeDesignCache;

    HitDetector detector;
    LookaheadGate gate;
    HiCloseSweep sweep;
    ToneStages tone;
    BodyParallel bodyParallel;
    PowerStage power;
    Punch punch;
    AuditionFilter audition;

    float outSmoothing = 0.0f;
    float outTarget = 1.0f; // per block: where the output gain smoother heads
};
} // namespace vortane
