// A layer of a paint routine that does not change between ticks, kept as an image at the
// drawing context's pixel density so that each paint only copies it. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace cdl
{
class CachedLayer
{
public:
    /** What a layer's drawing covers. An opaque layer paints every pixel of its area, so its
        image is kept without an alpha channel, which each paint copies instead of blending. */
    enum class Content
    {
        translucent,
        opaque
    };

    explicit CachedLayer (Content content = Content::translucent) :
        format (content == Content::opaque ? juce::Image::RGB : juce::Image::ARGB)
    {
    }

    /** Draws the layer over the area, running draw (in the area's own coordinates, its top-left
        corner at the origin) only when the area's size or the context's density changed; at a
        fractional density it always draws in place. */
    template <typename Draw>
    void paint (juce::Graphics& g, juce::Rectangle<int> area, Draw&& draw)
    {
        if (area.isEmpty())
            return;

        if (drawsInPlace (g))
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (area.getPosition());
            draw (g);
            return;
        }

        const float density = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int width = juce::jmax (1, juce::roundToInt ((float) area.getWidth() * density));
        const int height = juce::jmax (1, juce::roundToInt ((float) area.getHeight() * density));
        if (image.isNull() || image.getWidth() != width || image.getHeight() != height)
        {
            image = juce::Image (format, width, height, true, juce::SoftwareImageType());
            juce::Graphics layer (image);
            layer.addTransform (juce::AffineTransform::scale ((float) width / (float) area.getWidth(),
                                                              (float) height / (float) area.getHeight()));
            draw (layer);
        }

        g.drawImageTransformed (image,
                                juce::AffineTransform::scale ((float) area.getWidth() / (float) width,
                                                              (float) area.getHeight() / (float) height)
                                    .translated ((float) area.getX(), (float) area.getY()));
    }

    /** Whether a layer draws in place on this context, without its image: at a fractional
        density the copy would land between pixels and blur. */
    static bool drawsInPlace (juce::Graphics& g)
    {
        const float density = g.getInternalContext().getPhysicalPixelScaleFactor();
        return density != std::round (density);
    }

    /** Makes the next paint draw the layer afresh. */
    void clear() { image = {}; }

private:
    juce::Image::PixelFormat format;
    juce::Image image;
};
} // namespace cdl
