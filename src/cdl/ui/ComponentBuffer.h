// Keeps what a component and its children paint as an image, copied on every paint of the
// parent until the component or a child asks for a repaint, which every change of what they
// show already does for the screen. Message thread only.
#pragma once

#include "cdl/ui/CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace cdl
{
class ComponentBuffer : public juce::CachedComponentImage
{
public:
    /** Buffers the component's paint from now on; the component owns the buffer. */
    static void attach (juce::Component&);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

private:
    explicit ComponentBuffer (juce::Component& ownerToBuffer) :
        owner (ownerToBuffer) {}

    juce::Component& owner;
    CachedLayer layer;
};
} // namespace cdl
