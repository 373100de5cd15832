/*
 * Checks the host-facing extensions, which are reached as a VST3 host reaches them, by casting the
 * processor. A gain reduction report is queried through the edit-controller interface and read as
 * the type and bypass parameters change. A component handler handed to the processor takes one
 * reference on its context provider and releases it when the processor is destroyed.
 */
#include "engine/VortaneProcessor.h"
#include "support/FakeContextHost.h"

#include <gtest/gtest.h>

using namespace vortane::test;

namespace
{
// What the framework's VST3 client does: it finds the extensions on the processor.
juce::VST3ClientExtensions& extensionsOf (juce::AudioProcessor& plugin)
{
    // Fails loudly instead of returning a null reference when the processor does not derive from
    // the extensions.
    auto* extensions = dynamic_cast<juce::VST3ClientExtensions*> (&plugin);
    if (extensions == nullptr)
        throw std::runtime_error ("the processor offers no VST3 client extensions");
    return *extensions;
}

void set (VortaneProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    // Callers pass plain values such as a type index, which are converted to the parameter's
    // normalised range.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

TEST (HostExtensions, HostSeesTheReductionOfTheChainInUse)
{
    VortaneProcessor processor;
    void* obj = nullptr;
    ASSERT_EQ (extensionsOf (processor).queryIEditController (Presonus::IGainReductionInfo_iid, &obj), Steinberg::kResultOk);
    auto* report = static_cast<Presonus::IGainReductionInfo*> (obj);

    // The gate and compressor reductions differ, so each case shows which one is reported.
    processor.published.gateGrDb = 4.0f;
    processor.published.compGrDb = 7.0f;

    struct Case
    {
        const char* name;
        float type;
        float bypass;
        double reported;
    };
    // Types 0 to 2 report the gate's reduction and types 3 and 4 the compressor's, both negated;
    // bypass reports 0 whatever the type.
    const Case cases[] {
        { "Kick", 0, 0, -4.0 },
        { "Snare", 1, 0, -4.0 },
        { "Tom", 2, 0, -4.0 },
        { "Overhead", 3, 0, -7.0 },
        { "Room", 4, 0, -7.0 },
        { "Kick bypassed", 0, 1, 0.0 },
        { "Room bypassed", 4, 1, 0.0 },
    };

    for (const auto& c : cases)
    {
        set (processor, "type", c.type);
        set (processor, "bypass", c.bypass);
        EXPECT_DOUBLE_EQ (report->getGainReductionValueInDb(), c.reported) << c.name;
    }
}

TEST (HostExtensions, ComponentHandlerReachesTheReportAndItsProviderIsReleasedWithTheProcessor)
{
    FakeContextProvider provider;
    FakeComponentHandler handler (&provider);

    {
        VortaneProcessor processor;
        extensionsOf (processor).setIComponentHandler (&handler);
        // While the processor lives, it holds exactly one reference to the provider.
        EXPECT_EQ (provider.references, 1);
    }

    // Destroying the processor drops that reference with a single release.
    EXPECT_EQ (provider.references, 0);
    EXPECT_EQ (provider.releases, 1);
}
