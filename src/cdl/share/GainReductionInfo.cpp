// Interface queries, the reported reduction and the context provider's lifetime for the VST3
// gain-reduction extension. Any thread for the value, the message thread for the handler.
#include "cdl/share/GainReductionInfo.h"

namespace cdl
{
using Steinberg::FUnknownPrivate::iidEqual;

GainReductionInfo::GainReductionInfo (Source source) :
    grSource (std::move (source)) {}

GainReductionInfo::~GainReductionInfo()
{
    releaseProvider();
}

int32_t GainReductionInfo::queryIEditController (const Steinberg::TUID interfaceId, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    if (iidEqual (interfaceId, Presonus::IGainReductionInfo_iid))
    {
        *obj = static_cast<Presonus::IGainReductionInfo*> (this);
        return Steinberg::kResultOk;
    }

    if (iidEqual (interfaceId, Presonus::IContextInfoHandler_iid))
    {
        *obj = static_cast<Presonus::IContextInfoHandler*> (this);
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API GainReductionInfo::queryInterface (const Steinberg::TUID interfaceId, void** obj)
{
    if (obj != nullptr && iidEqual (interfaceId, Steinberg::FUnknown_iid))
    {
        *obj = static_cast<Presonus::IGainReductionInfo*> (this);
        return Steinberg::kResultOk;
    }

    return queryIEditController (interfaceId, obj);
}

void GainReductionInfo::setIComponentHandler (Steinberg::FUnknown* handler)
{
    releaseProvider();

    if (handler == nullptr)
        return;

    void* provider = nullptr;

    if (handler->queryInterface (Presonus::IContextInfoProvider_iid, &provider) == Steinberg::kResultOk && provider != nullptr)
        contextProvider = static_cast<Presonus::IContextInfoProvider*> (provider);
}

double PLUGIN_API GainReductionInfo::getGainReductionValueInDb()
{
    const float reduction = grSource ? grSource() : 0.0f;

    // Compared in single precision, so that a reduction of exactly 0.05 dB reports none.
    return reduction > kThresholdDb ? -(double) reduction : 0.0;
}

void GainReductionInfo::releaseProvider()
{
    if (contextProvider != nullptr)
        std::exchange (contextProvider, nullptr)->release();
}
} // namespace cdl
