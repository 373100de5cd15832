// The scaling wrapper around the product's editor. Message thread only.
#include "cdl/ui/ScaledEditor.h"

#include "cdl/ui/Palette.h"
#include "cdl/ui/WindowSizeFile.h"

namespace cdl
{
ScaledEditor::ScaledEditor (juce::AudioProcessor& owner, std::unique_ptr<juce::AudioProcessorEditor> wrapped) :
    AudioProcessorEditor (owner),
    inner (std::move (wrapped))
{
    addAndMakeVisible (*inner);

    scaleButton.setColour (juce::TextButton::buttonColourId, kPanel);
    scaleButton.setColour (juce::TextButton::textColourOffId, kCream.withAlpha ((juce::uint8) 0xB2));
    scaleButton.setTooltip ("Window size");
    scaleButton.onClick = [this]
    { cycleScale(); };
    addAndMakeVisible (scaleButton);

    scale = readStoredScale();
    apply();
}

ScaledEditor::~ScaledEditor() = default;

void ScaledEditor::apply()
{
    const juce::ScopedValueSetter<bool> applyingNow (applying, true);

    const auto w = inner->getWidth(), h = inner->getHeight();
    inner->setTopLeftPosition (0, 0);
    inner->setTransform (juce::AffineTransform::scale (scale).translated (0.0f, (float) kBarHeight));

    const auto text = juce::String (juce::roundToInt (scale * 100.0f)) + "%";
    if (scaleButton.getButtonText() != text)
        scaleButton.setButtonText (text);

    setSize (juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale) + kBarHeight);
    scaleButton.toFront (false);
}

void ScaledEditor::cycleScale()
{
    scale = scale > 0.9f ? 0.85f : scale > 0.8f ? 0.75f
                                                : 1.0f;
    storeScale (scale);
    apply();
}

void ScaledEditor::paint (juce::Graphics& g)
{
    // An opaque editor at full size covers all below the bar; at other scales its edges fall
    // between pixels, where the background still shows.
    if (scale == 1.0f && inner->isOpaque())
        g.excludeClipRegion (inner->getBoundsInParent());
    g.fillAll (kBg);
    g.setColour (kCream.withAlpha ((juce::uint8) 0x0F));
    g.fillRect (0, kBarHeight - 1, getWidth(), 1);
}

void ScaledEditor::resized()
{
    scaleButton.setBounds (getWidth() - 50, 4, 44, 18);
}

void ScaledEditor::childBoundsChanged (juce::Component* child)
{
    // The inner editor resized itself (a panel opened, the page changed): follow it.
    if (child == inner.get() && ! applying)
        apply();
}
} // namespace cdl
