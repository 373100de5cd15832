// A VST3 host's component handler that offers the PreSonus context-info provider, counting
// the references it hands out and gets back, for tests of the gain-reduction report.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wsign-conversion", "-Wextra-semi")
// The extension headers rely on the SDK's base interface being declared first.
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <juce_audio_processors/format_types/pslextensions/ipslcontextinfo.h>
#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace vortane::test
{
// Deriving from the SDK's interfaces would otherwise trip -Wnon-virtual-dtor, so the warning stays
// off for both structs.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

struct FakeContextProvider : Presonus::IContextInfoProvider
{
    // Both getters report kResultFalse for every key, so a caller finds no context values.
    Steinberg::tresult PLUGIN_API getContextInfoValue (Steinberg::int32&, Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getContextInfoString (Steinberg::Vst::TChar*, Steinberg::int32, Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    // Hands out nothing and takes no reference, so the only references counted are those the
    // handler's query gives.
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

    // references is the net of addRef and release, while releases counts release calls alone; a
    // test compares them to see each reference handed out was given back.
    int references = 0;
    int releases = 0;
};

/** Offers the provider it is given (none for null), with a reference per query. */
struct FakeComponentHandler : Steinberg::Vst::IComponentHandler
{
    explicit FakeComponentHandler (FakeContextProvider* offered) :
        provider (offered) {}

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }

    // The provider comes with one addRef per successful query, which the caller owes a release.
    // The handler itself is returned without one, since its counting does nothing.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;

        // With a null provider, this query falls through to the kNoInterface at the end.
        if (provider != nullptr && iidEqual (interfaceId, Presonus::IContextInfoProvider_iid))
        {
            provider->addRef();
            *obj = provider;
            return Steinberg::kResultOk;
        }

        if (iidEqual (interfaceId, Steinberg::Vst::IComponentHandler_iid) || iidEqual (interfaceId, Steinberg::FUnknown_iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }

        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // A fixed count of 1: release never deletes the handler, whose lifetime belongs to the test.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Not owned; it must outlive every query made through this handler.
    FakeContextProvider* provider;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace vortane::test
