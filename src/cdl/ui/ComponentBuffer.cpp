// The buffered paint of a component. Message thread only.
#include "cdl/ui/ComponentBuffer.h"

namespace cdl
{
void ComponentBuffer::attach (juce::Component& component)
{
    component.setCachedComponentImage (new ComponentBuffer (component));
}

void ComponentBuffer::paint (juce::Graphics& g)
{
    // Where the layer would draw in place, the component paints itself as it would unbuffered,
    // its own opacity included.
    if (CachedLayer::drawsInPlace (g))
    {
        owner.paintEntireComponent (g, false);
        return;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    layer.paint (g, owner.getLocalBounds(), [this] (juce::Graphics& image)
                 { owner.paintEntireComponent (image, true); });
}

bool ComponentBuffer::invalidateAll()
{
    layer.clear();
    return true;
}

bool ComponentBuffer::invalidate (const juce::Rectangle<int>&)
{
    layer.clear();
    return true;
}

void ComponentBuffer::releaseResources()
{
    layer.clear();
}
} // namespace cdl
