// What the processor tells the host beyond audio and state: the track name it receives (for
// the shared spectra file) and the VST3 gain-reduction extensions, forwarded to grInfo. The
// track name arrives on the host's thread of choice; the reduction may be polled from any
// thread and reads only atomic values.
#include "engine/VortaneProcessor.h"

#include "engine/DrumType.h"

void VortaneProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (properties.name.isNotEmpty())
        spectrumShare.setTrackName (properties.name);
}

int32_t VortaneProcessor::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    return grInfo.queryIEditController (iid, obj);
}

void VortaneProcessor::setIComponentHandler (Steinberg::FUnknown* handler)
{
    grInfo.setIComponentHandler (handler);
}

float VortaneProcessor::hostGainReduction() const noexcept
{
    if (vortane::isSet (raw.bypassRaw))
        return 0.0f;

    return ! vortane::drum::isClose (currentType()) ? published.compGrDb.load() : published.gateGrDb.load();
}
