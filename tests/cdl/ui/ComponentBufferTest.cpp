/*
 * Tests cdl::ComponentBuffer attached as a component's cached image. The Swatch counts its paints,
 * so a test can tell a fresh paint from a reused picture. renderUnbuffered detaches the buffer,
 * renders the direct paint to compare against, then attaches it again. The cases cover what forces
 * a new paint (the component's own repaint, a child's repaint, a resize), drawing at the
 * component's opacity, and behaviour at fractional and double drawing scales.
 */
#include "cdl/ui/ComponentBuffer.h"
#include "support/Render.h"

#include <gtest/gtest.h>

using vortane::test::colourDistance;
using vortane::test::renderDrawing;

namespace
{
/** A square of one colour that counts its paints, inside a parent it is painted through. */
struct Swatch : juce::Component
{
    juce::Colour colour { juce::Colours::orange };
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }
};

struct BufferedSwatch : testing::Test
{
    // dot is a child of the swatch, so its repaint tests that a child's repaint invalidates the
    // parent's buffer.
    juce::Component parent, dot;
    Swatch swatch;

    BufferedSwatch()
    {
        parent.setSize (60, 60);
        swatch.setBounds (10, 10, 40, 40);
        dot.setBounds (0, 0, 4, 4);
        swatch.addAndMakeVisible (dot);
        parent.addAndMakeVisible (swatch);
        cdl::ComponentBuffer::attach (swatch);
    }

    /** The parent over black, at a scale of the drawing context. */
    juce::Image render (float scale = 1.0f)
    {
        const int side = juce::roundToInt (60.0f * scale);
        return renderDrawing (side, side, [&] (juce::Graphics& g)
                              {
                                  g.fillAll (juce::Colours::black);
                                  g.addTransform (juce::AffineTransform::scale (scale));
                                  parent.paintEntireComponent (g, true); });
    }

    /** The same picture with the swatch painted directly. */
    juce::Image renderUnbuffered (float scale = 1.0f)
    {
        // Removing the cached image makes this render paint the swatch directly; attaching again
        // keeps the later renders in the same test buffered.
        swatch.setCachedComponentImage (nullptr);
        const auto image = render (scale);
        cdl::ComponentBuffer::attach (swatch);
        return image;
    }
};

// Both images are assumed to be the same size; pixels are read over the first image's bounds.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            most = std::max (most, colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return most;
}
} // namespace

TEST_F (BufferedSwatch, PaintsAgainOnlyAfterItOrAChildAsksForARepaint)
{
    render();
    render();
    // The second render reuses the buffered picture, so only one paint has happened.
    EXPECT_EQ (swatch.paints, 1);

    swatch.colour = juce::Colours::teal;
    swatch.repaint();
    const auto image = render();
    EXPECT_EQ (swatch.paints, 2);
    EXPECT_EQ (image.getPixelAt (30, 30), juce::Colours::teal) << "no stale picture after a repaint";

    dot.repaint();
    render();
    EXPECT_EQ (swatch.paints, 3) << "a child's repaint reaches the buffer";

    swatch.setSize (30, 30);
    render();
    EXPECT_EQ (swatch.paints, 4) << "a new size paints afresh";
}

TEST_F (BufferedSwatch, CopiesLikeTheDirectPaintAtTheComponentsOpacity)
{
    swatch.setAlpha (0.4f);
    const auto direct = renderUnbuffered();
    const auto buffered = render();
    EXPECT_LE (largestDifference (buffered, direct), 1);
    // At opacity 0.4 over black, the centre must be 40% of the way from black to orange, so the
    // alpha is applied exactly once.
    EXPECT_LE (colourDistance (buffered.getPixelAt (30, 30), juce::Colours::black.interpolatedWith (juce::Colours::orange, 0.4f)), 2);
}

TEST_F (BufferedSwatch, PaintsInPlaceAtAFractionalScaleAndKeepsAtADoubleOne)
{
    const auto direct = renderUnbuffered (0.85f);
    swatch.paints = 0;
    EXPECT_EQ (largestDifference (render (0.85f), direct), 0);
    render (0.85f);
    // At a scale of 0.85 each render paints again, so both renders count, and the picture matches
    // the direct paint exactly.
    EXPECT_EQ (swatch.paints, 2) << "a copy between pixels would blur";

    const auto sharp = renderUnbuffered (2.0f);
    swatch.paints = 0;
    EXPECT_LE (largestDifference (render (2.0f), sharp), 1);
    render (2.0f);
    // At a scale of 2.0 the buffer is kept, so the second render paints nothing.
    EXPECT_EQ (swatch.paints, 1);
}
