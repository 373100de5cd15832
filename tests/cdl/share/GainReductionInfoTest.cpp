/*
 * Checks the object that reports gain reduction to a host through two extension interfaces. It
 * tests which interface ids it answers through queryIEditController and through each base's
 * queryInterface. It also tests the sign and 0.05 dB floor of the reported value and its fixed
 * reference counts. Finally, a context provider taken from a component handler must be released
 * once when replaced and once on destruction.
 */
#include "cdl/share/GainReductionInfo.h"
#include "support/FakeContextHost.h"

#include <gtest/gtest.h>

using namespace vortane::test;

TEST (GainReductionInfo, AnswersOnlyItsOwnInterfaces)
{
    cdl::GainReductionInfo info ([]
                                 { return 6.0f; });
    void* const gainReductionPart = static_cast<Presonus::IGainReductionInfo*> (&info);
    void* const contextHandlerPart = static_cast<Presonus::IContextInfoHandler*> (&info);

    struct Case
    {
        const char* name;
        const Steinberg::TUID& iid;
        void* fromEditController; // null: no interface
        void* fromQueryInterface;
    };
    // queryIEditController answers only the two own ids, and queryInterface on either base also
    // answers FUnknown with the gain reduction base; any refusal leaves obj null.
    const Case cases[] {
        { "gain reduction", Presonus::IGainReductionInfo_iid, gainReductionPart, gainReductionPart },
        { "context handler", Presonus::IContextInfoHandler_iid, contextHandlerPart, contextHandlerPart },
        { "base interface", Steinberg::FUnknown_iid, nullptr, gainReductionPart },
        { "context provider", Presonus::IContextInfoProvider_iid, nullptr, nullptr },
        { "second context handler", Presonus::IContextInfoHandler2_iid, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        void* obj = &info;
        EXPECT_EQ (info.queryIEditController (c.iid, &obj), c.fromEditController != nullptr ? Steinberg::kResultOk : Steinberg::kNoInterface) << c.name;
        EXPECT_EQ (obj, c.fromEditController) << c.name;

        for (Steinberg::FUnknown* base : { (Steinberg::FUnknown*) static_cast<Presonus::IGainReductionInfo*> (&info),
                                           (Steinberg::FUnknown*) static_cast<Presonus::IContextInfoHandler*> (&info) })
        {
            obj = &info;
            EXPECT_EQ (base->queryInterface (c.iid, &obj), c.fromQueryInterface != nullptr ? Steinberg::kResultOk : Steinberg::kNoInterface) << c.name;
            EXPECT_EQ (obj, c.fromQueryInterface) << c.name;
        }
    }

    auto* asHostSeesIt = static_cast<Presonus::IGainReductionInfo*> (gainReductionPart);
    // The source gives 6 dB of reduction, which the host sees negated.
    EXPECT_DOUBLE_EQ (asHostSeesIt->getGainReductionValueInDb(), -6.0);

    for (int i = 0; i < 3; ++i)
    {
        // addRef and release both return a fixed 1000 and change nothing, so repeated calls leave
        // the object in use.
        EXPECT_EQ (asHostSeesIt->addRef(), 1000u);
        EXPECT_EQ (static_cast<Presonus::IContextInfoHandler*> (&info)->release(), 1000u);
    }
    EXPECT_DOUBLE_EQ (asHostSeesIt->getGainReductionValueInDb(), -6.0) << "not reference counted";
}

TEST (GainReductionInfo, ReductionsUpTo005DbReportAsNone)
{
    struct Case
    {
        float reduction;
        double reported;
    };
    // 0.05 dB and below report as 0, while 0.06 dB is reported negated.
    const Case cases[] { { 0.0f, 0.0 }, { 0.05f, 0.0 }, { 0.06f, -0.06 }, { 12.0f, -12.0 } };

    for (const auto& c : cases)
    {
        cdl::GainReductionInfo info ([&]
                                     { return c.reduction; });
        EXPECT_NEAR (info.getGainReductionValueInDb(), c.reported, 1e-6) << c.reduction << " dB";
    }

    // An empty source function reports 0.
    EXPECT_EQ (cdl::GainReductionInfo ({}).getGainReductionValueInDb(), 0.0) << "no source";
}

TEST (GainReductionInfo, ContextProviderIsReleasedExactlyOnce)
{
    FakeContextProvider provider;
    FakeComponentHandler offering (&provider);
    FakeComponentHandler without (nullptr);

    {
        cdl::GainReductionInfo info ({});
        info.setIComponentHandler (&offering);
        // A handler that offers a provider makes the object take one reference on it.
        EXPECT_EQ (provider.references, 1);

        info.setIComponentHandler (&offering);
        EXPECT_EQ (provider.references, 1) << "the previous provider is released when a handler is set again";
        EXPECT_EQ (provider.releases, 1);

        info.setIComponentHandler (nullptr);
        // Setting null releases the provider it held.
        EXPECT_EQ (provider.releases, 2);

        info.setIComponentHandler (&without);
        // A handler without a provider, then one with it again; the destructor makes the third
        // release.
        info.setIComponentHandler (&offering);
    }

    EXPECT_EQ (provider.references, 0) << "the destructor releases the one it holds";
    EXPECT_EQ (provider.releases, 3);
}
