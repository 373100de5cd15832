/*
 * Checks the neon backdrop in three ways: the presence of an environment variable alone turns it
 * on, it caches a rendering at twice the painted size until that size changes, and over the plain
 * background it glows in two corners and draws bright wave lines while leaving the centre plain.
 * paintPage fills with kBg and then paints the backdrop over the same area if one is given, so
 * passing null gives the reference image without it.
 */
#include "cdl/ui/NeonBackdrop.h"
#include "cdl/ui/Palette.h"
#include "support/Render.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

using namespace vortane::test;

namespace
{
juce::Image paintPage (cdl::NeonBackdrop* backdrop, int width, int height)
{
    return renderDrawing (width, height, [&] (juce::Graphics& g)
                          {
                              g.fillAll (cdl::kBg);
                              if (backdrop != nullptr)
                                  backdrop->paint (g, { 0, 0, width, height }); });
}

int brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts at zero, so an empty area reports 0; taking the maximum over a window finds thin
    // bright lines without having to hit one exact pixel.
    int most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = std::max (most, brightness (image.getPixelAt (x, y)));
    return most;
}
} // namespace

TEST (NeonBackdrop, RequestedWheneverTheVariableExists)
{
    // Only presence counts: an empty value and "0" are both requested, and nullptr leaves the
    // variable unset.
    const struct
    {
        const char* value;
        bool requested;
    } cases[] { { nullptr, false }, { "", true }, { "1", true }, { "0", true } };

    for (const auto& c : cases)
    {
        // The scoped variable restores the previous state at the end of each iteration, so one
        // case cannot leak into the next.
        const ScopedEnvironmentVariable variable ("CDL_NEON", c.value);
        EXPECT_EQ (cdl::neonBackdropRequested(), c.requested) << (c.value ? c.value : "(unset)");
    }
}

TEST (NeonBackdrop, CachesAtTwiceTheSizeUntilTheSizeChanges)
{
    cdl::NeonBackdrop backdrop;
    EXPECT_TRUE (backdrop.cache().isNull());

    paintPage (&backdrop, 1404, 331);
    // Each side is doubled: 1404 × 331 gives 2808 × 662.
    ASSERT_EQ (backdrop.cache().getBounds(), juce::Rectangle<int> (0, 0, 2808, 662));
    // The pixel-data pointer identifies the cache's buffer, so an unchanged pointer after the next
    // paint shows the buffer was not replaced.
    const auto* first = backdrop.cache().getPixelData();

    paintPage (&backdrop, 1404, 331);
    EXPECT_EQ (backdrop.cache().getPixelData(), first) << "painted again at the same size";

    paintPage (&backdrop, 1404, 581);
    EXPECT_EQ (backdrop.cache().getBounds(), juce::Rectangle<int> (0, 0, 2808, 1162));

    renderDrawing (10, 10, [&] (juce::Graphics& g)
                   { backdrop.paint (g, {}); });
    EXPECT_EQ (backdrop.cache().getWidth(), 2808) << "an empty area draws nothing and keeps the cache";
}

TEST (NeonBackdrop, GlowsAndWavesOverThePlainBackground)
{
    cdl::NeonBackdrop backdrop;
    const auto plain = paintPage (nullptr, 1404, 331);
    const auto neon = paintPage (&backdrop, 1404, 331);
    saveForViewing (neon, "neon-backdrop");
    saveForViewing (plain, "neon-backdrop-off");

    EXPECT_LE (colourDistance (plain.getPixelAt (700, 200), cdl::kBg), 0);
    // The plain render must match exactly, while the neon one may differ by 2, so faint spill at
    // the centre is tolerated.
    EXPECT_LE (colourDistance (neon.getPixelAt (700, 200), cdl::kBg), 2) << "far from every glow and wave";

    // Violet glows in the lower-left and upper-right corners.
    for (const auto corner : { juce::Point<int> (40, 290), juce::Point<int> (1340, 10) })
    {
        const auto c = neon.getPixelAt (corner.x, corner.y);
        // Blue and red must both rise above the background, which marks the glow as violet rather
        // than only brighter.
        EXPECT_GT (c.getBlue(), cdl::kBg.getBlue() + 15) << corner.toString();
        EXPECT_GT (c.getRed(), cdl::kBg.getRed() + 8) << corner.toString();
    }

    // The wave fans run from (-50, 241) to (186, 317) and from (1074, 34) to (1444, 2); their
    // bright lines stand out near the middle of each run.
    EXPECT_GT (brightestIn (neon, { 58, 264, 20, 30 }), brightness (cdl::kBg) + 120);
    EXPECT_GT (brightestIn (neon, { 1249, 4, 20, 30 }), brightness (cdl::kBg) + 120);

    // The pool behind the logo keeps the panel's middle close to the plain background.
    EXPECT_LE (colourDistance (neon.getPixelAt (95, 165), cdl::kBg), 6);
}
