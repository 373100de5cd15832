// The gain-reduction report for VST3 hosts that offer the PreSonus extensions: answers the
// host's interface queries, reports the reduction of the chain in use and holds the host's
// channel-context provider. The host may poll the value from any thread; it reads only atomic
// values and takes no lock. The component handler is set on the message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wsign-conversion", "-Wextra-semi")
// The extension headers rely on the SDK's base interface being declared first.
#include <pluginterfaces/base/funknown.h>

#include <juce_audio_processors/format_types/pslextensions/ipslcontextinfo.h>
#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <functional>

namespace cdl
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

class GainReductionInfo : public juce::VST3ClientExtensions,
                          public Presonus::IGainReductionInfo,
                          public Presonus::IContextInfoHandler
{
public:
    /** The current gain reduction in dB, 0 or positive. */
    using Source = std::function<float()>;

    /** Reductions up to this many dB are reported as none. */
    static constexpr float kThresholdDb = 0.05f;

    explicit GainReductionInfo (Source source);
    ~GainReductionInfo() override;

    /** The gain-reduction and context-handler parts for their identifiers. */
    int32_t queryIEditController (const Steinberg::TUID interfaceId, void** obj) override;

    /** Releases a held context provider and holds the new handler's, if it offers one. */
    void setIComponentHandler (Steinberg::FUnknown* handler) override;

    double PLUGIN_API getGainReductionValueInDb() override;
    void PLUGIN_API notifyContextInfoChange() override {}

    /** As queryIEditController; the base identifier gives the gain-reduction part. */
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override;

    // The object lives exactly as long as its processor, so nothing is counted.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

private:
    void releaseProvider();

    Source grSource;
    Presonus::IContextInfoProvider* contextProvider = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GainReductionInfo)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace cdl
