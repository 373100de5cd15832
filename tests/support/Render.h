// Headless rendering for editor tests: paints a component into a software image, reads pixels
// back, and writes the image as PNG into $VORTANE_RENDER_DIR when that variable is set, so that
// a developer can look at what a test drew. Message thread (the test's own thread).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace vortane::test
{
/** The component and its children at its own size, over a transparent background. */
inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

/** An image of the given size with a drawing routine run on it. */
template <typename Draw>
juce::Image renderDrawing (int width, int height, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

/** Saves the image as name.png into $VORTANE_RENDER_DIR; does nothing when it is not set. */
inline void saveForViewing (const juce::Image& image, const juce::String& name)
{
    const char* folder = std::getenv ("VORTANE_RENDER_DIR");
    if (folder == nullptr || *folder == 0)
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** Largest difference of any channel (alpha included) between two colours. */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getAlpha() - b.getAlpha()),
                       std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

/** How many pixels of the area differ between two images by more than `tolerance` in a channel. */
inline int pixelsDiffering (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            differing += colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > tolerance ? 1 : 0;
    return differing;
}

/** Sum of the colour channels: which of two pixels is lighter. */
inline int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

/** Whether the image holds, anywhere in the area, a pixel within `tolerance` of the colour. */
inline bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), colour) <= tolerance)
                return true;
    return false;
}
} // namespace vortane::test
