// A VST3 host's component handler that offers the PreSonus context-info provider, counting
// the references it hands out and gets back, for tests of the gain-reduction report.
#pragma once

#include "cdl/share/GainReductionInfo.h"

namespace vortane::test
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

struct FakeContextProvider : Presonus::IContextInfoProvider
{
    Steinberg::tresult PLUGIN_API getContextInfoValue (Steinberg::int32&, Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getContextInfoString (Steinberg::Vst::TChar*, Steinberg::int32, Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override
    {
        ++releases;
        return (Steinberg::uint32) --references;
    }

    int references = 0;
    int releases = 0;
};

struct FakeComponentHandler : Steinberg::FUnknown
{
    explicit FakeComponentHandler (FakeContextProvider* offered) : provider (offered) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override
    {
        if (provider != nullptr && Steinberg::FUnknownPrivate::iidEqual (interfaceId, Presonus::IContextInfoProvider_iid))
        {
            provider->addRef();
            *obj = provider;
            return Steinberg::kResultOk;
        }

        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    FakeContextProvider* provider;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace vortane::test
