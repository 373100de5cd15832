// The editor window the host shows: wraps any editor and shows it at 100, 85 or 75 percent of
// its size under a 26-pixel bar whose button cycles the scale. The chosen scale is kept in the
// window-size file for the next window. Follows the wrapped editor when it resizes itself.
// Message thread only.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace cdl
{
class ScaledEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kBarHeight = 26;

    /** Takes ownership of the wrapped editor and applies the stored scale. */
    ScaledEditor (juce::AudioProcessor&, std::unique_ptr<juce::AudioProcessorEditor> inner);
    ~ScaledEditor() override;

    /** Lays the wrapper out for the current scale. */
    void apply();

    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component*) override;

private:
    void cycleScale();

    std::unique_ptr<juce::AudioProcessorEditor> inner;
    juce::TextButton scaleButton;
    float scale = 1.0f;
    bool applying = false;
    juce::TooltipWindow tooltips { this }; // the window's controls carry tooltips

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledEditor)
};
} // namespace cdl
