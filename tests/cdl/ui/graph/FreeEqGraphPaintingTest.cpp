/*
 * Checks the free-equaliser graph's drawing by rendering it into software images and reading
 * pixels. One group of tests sets bands, a solo and the mouse position, then checks brightness and
 * colour at the grid lines, handles, pills, readout and help line. Another compares the pixels of
 * a bypassed render with those of a normal one. The readout text and the placement of drawReadout
 * are tested on their own, without the graph. Setting VORTANE_RENDER_DIR makes keep write the
 * renders out as PNG files.
 */
#include "FreeEqGraphFixture.h"
#include "cdl/ui/graph/GraphDrawing.h"

using vortane::test::FreeEqGraphFixture;
using T = cdl::FreeEq::BandType;

namespace
{
juce::Image render (juce::Component& component)
{
    // The image is cleared to transparent and kept in software, so getPixelAt can read the pixels
    // straight back.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Passing true ignores the component's own alpha level, so only what the graph paints sets the
    // pixels.
    component.paintEntireComponent (g, true);
    return image;
}

// Renders can be kept for a look by pointing VORTANE_RENDER_DIR at a folder.
void keep (const juce::Image& image, const char* name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VORTANE_RENDER_DIR", {});
    if (folder.isEmpty())
        return;
    juce::FileOutputStream out (juce::File (folder).getChildFile (name));
    // JUCE's FileOutputStream appends to an existing file, so the position is reset and the file
    // truncated before a render overwrites it.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

float brightness (const juce::Image& image, float x, float y)
{
    // The coordinates are truncated to whole pixels.
    return image.getPixelAt ((int) x, (int) y).getPerceivedBrightness();
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
{
    // Each of red, green and blue must be within the tolerance, and alpha is not compared.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Pixels in a rectangle bright enough to be text or a line in cream. */
int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getPerceivedBrightness() > 0.45f ? 1 : 0;
    return count;
}
} // namespace

TEST (FreeEqGraphReadout, NamesTypeFrequencyGainAndQOrSlope)
{
    struct Case
    {
        int type;
        float frequency, gain, q;
        const char* expected;
    };
    // The kHz switch follows the unrounded value: 999.6 reads "1000 Hz", not "1.00 kHz". Pass
    // filters show a slope in place of gain and Q (Q 3 reads 36 dB/oct, Q 9 reads 48), and shelves
    // show no Q.
    const Case cases[] {
        { T::bell, 1000, 2.5f, 0.7f, "1.00 kHz   +2.5 dB   Q 0.70" },
        { T::bell, 999.6f, -3, 4, "1000 Hz   -3.0 dB   Q 4.00" },
        { T::highPass, 120, 5, 3, "High Pass   120 Hz   36 dB/oct" },
        { T::lowPass, 12500, 0, 9, "Low Pass   12.50 kHz   48 dB/oct" },
        { T::lowShelf, 80, 0, 2, "Low Shelf   80 Hz   0.0 dB" },
        { T::highShelf, 6000, -1.5f, 2, "High Shelf   6.00 kHz   -1.5 dB" },
        { T::air, 15000, 4, 1, "Air   15.00 kHz   +4.0 dB   Q 1.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cdl::graph::bandReadout (c.type, c.frequency, c.gain, c.q), c.expected);
}

TEST_F (FreeEqGraphFixture, RenderShowsGridCurveHandlesPillsReadoutAndHelpWhereTheyBelong)
{
    for (int n = 0; n < cdl::Scope::kSize; ++n)
        processor->scope.ring[0][(size_t) n] = 0.3f * (float) std::sin (2.0 * M_PI * 220.0 * n / 48000.0)
                                               + 0.05f * (float) std::sin (2.0 * M_PI * 3300.0 * n / 48000.0);
    // Twelve ticks settle the smoothed spectrum of the two sines before the first render.
    for (int tick = 0; tick < 12; ++tick)
        graph->compute();

    const auto empty = render (*graph);
    keep (empty, "free-eq-graph-empty.png");
    // A stretch of the help line clear of the spectrum's peaks and the curve's slopes; its
    // glyphs' cores, not their smoothed edges, stand out from the graph's own dark background.
    const juce::Rectangle<int> helpArea { 380, (int) geo.plotBottom() - 17, 220, 14 };
    EXPECT_GT (brightPixels (empty, helpArea), 60) << "help line with no band active";

    setBand (0, T::highPass, 60, 0, 2);
    setBand (1, T::bell, 400, -6, 2);
    setBand (2, T::bell, 2000, 6, 1);
    setBand (3, T::highShelf, 9000, 3, 1);
    // Band 1 is soloed while the mouse points at band 2, so their pills must be drawn differently.
    processor->freeEq.soloBand = 1;
    mouse.move (graph->centre (2));
    const auto image = render (*graph);
    keep (image, "free-eq-graph.png");

    EXPECT_LT (brightPixels (image, helpArea), 10) << "no help line once a band is on";

    // Grid: the 0 dB line and the 100 Hz line are lighter than the panel beside them.
    const float zeroY = (float) (int) geo.y (0.0f);
    EXPECT_GT (brightness (image, geo.x (10000.0) - 20.0f, zeroY), brightness (image, geo.x (10000.0) - 20.0f, zeroY - 3.0f) + 0.03f);
    const float line100 = (float) (int) geo.x (100.0);
    EXPECT_GT (brightness (image, line100, 30.0f), brightness (image, line100 + 3.0f, 30.0f) + 0.01f);

    // Handles: a boost rings in the curve colour around a dot while pointed, a cut in blue.
    const auto boost = graph->centre (2);
    EXPECT_TRUE (near (image.getPixelAt ((int) boost.x, (int) boost.y), cdl::kOrange)) << "dot of the band under the mouse";
    // The ring is sampled 7 px right of the centre, with a looser tolerance of 60 for its smoothed
    // edge.
    EXPECT_TRUE (near (image.getPixelAt ((int) boost.x + 7, (int) boost.y), cdl::kOrange, 60)) << "ring";
    const auto cut = graph->centre (1);
    EXPECT_TRUE (near (image.getPixelAt ((int) cut.x, (int) cut.y), cdl::kBg, 8)) << "no dot away from the mouse";
    EXPECT_TRUE (near (image.getPixelAt ((int) cut.x, (int) cut.y + 7), cdl::kBlue, 60)) << "a cut's ring";

    // Pills: the hovered band's S (dark, not soloed) and ON pills; the soloed band's lit S pill.
    const auto hoveredSolo = geo.soloPill (boost);
    EXPECT_TRUE (near (image.getPixelAt ((int) hoveredSolo.getX() + 3, (int) hoveredSolo.getCentreY()), cdl::kBg, 8));
    const auto switchPill = geo.switchPill (boost);
    EXPECT_TRUE (near (image.getPixelAt ((int) switchPill.getX() + 3, (int) switchPill.getCentreY()), cdl::kBg, 8));
    const auto soloedPill = geo.soloPill (cut);
    EXPECT_TRUE (near (image.getPixelAt ((int) soloedPill.getX() + 3, (int) soloedPill.getCentreY()), cdl::kOrange, 8));
    // Where the switch pill of an unhovered band would be, the pixel must match the background 20
    // px above it.
    EXPECT_TRUE (near (image.getPixelAt ((int) geo.switchPill (cut).getCentreX(), (int) cut.y), image.getPixelAt ((int) geo.switchPill (cut).getCentreX(), (int) cut.y - 20), 30))
        << "no on/off pill beside a band that is not hovered";

    // Readout above the pointed handle.
    EXPECT_GT (brightPixels (image, { (int) boost.x - 60, (int) boost.y - 26, 120, 12 }), 60);

    // Moving the mouse near the top of the plot, at 1 kHz and away from any handle, must remove
    // the readout.
    mouse.move ({ geo.x (1000.0), 30.0f });
    EXPECT_LT (brightPixels (render (*graph), { (int) boost.x - 60, (int) boost.y - 26, 120, 12 }), 5) << "no readout once the mouse has left";
}

TEST_F (FreeEqGraphFixture, BypassDimsCurveAndRingsButNotSwitchedOffBands)
{
    setBand (0, T::bell, 1000, 9, 1);
    setBand (1, T::bell, 5000, 6, 1);
    // Band 1 is bypassed on its own, so its ring must look the same after the global "fqbyp" is
    // set. Band 0's ring must lose more than 0.1 of its brightness.
    set (1, "byp", 1.0f);
    const auto ring = graph->centre (0) + juce::Point<float> (7.0f, 0.0f);
    const auto offRing = graph->centre (1) + juce::Point<float> (7.0f, 0.0f);

    const auto lit = render (*graph);
    cdl::setParameterValue (processor->apvts, "fqbyp", 1.0f);
    const auto dimmed = render (*graph);
    keep (dimmed, "free-eq-graph-bypassed.png");

    EXPECT_LT (brightness (dimmed, ring.x, ring.y), brightness (lit, ring.x, ring.y) - 0.1f);
    EXPECT_NEAR (brightness (dimmed, offRing.x, offRing.y), brightness (lit, offRing.x, offRing.y), 0.01f);
    const float curveY = geo.curveY (graph->curveDb (300.0));
    // The curve at 300 Hz must lose more than 0.2 of its brightness.
    EXPECT_LT (brightness (dimmed, geo.x (300.0), curveY), brightness (lit, geo.x (300.0), curveY) - 0.2f);
}

TEST (GraphDrawing, ReadoutSitsAboveTheHandleBelowItNearTheTopAndInsideThePlot)
{
    struct Case
    {
        const char* name;
        float width;
        juce::Point<float> handle;
        juce::Rectangle<int> expected;
    };
    // The box is 300 x 16. For a handle at (400, 150) it starts 150 px left and 28 px above: (250,
    // 122). For a handle at y = 45 it goes 12 px below instead: y = 57. At x = 870 it is pushed
    // left so that its right edge is at 876. In a 300 px wide plot it starts at the plot's left, x
    // = 46.
    const Case cases[] {
        { "above", 900, { 400, 150 }, { 250, 122, 300, 16 } },
        { "below near the top", 900, { 400, 45 }, { 250, 57, 300, 16 } },
        { "inside the right edge", 900, { 870, 150 }, { 576, 122, 300, 16 } },
        { "from the plot's left in a narrow plot", 300, { 200, 150 }, { 46, 122, 300, 16 } },
    };
    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 1000, 250, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            // Sixty "M"s fill the readout's width, so any misplaced glyph lands outside the
            // expected box.
            cdl::graph::drawReadout (g, { c.width, 250.0f }, c.handle, juce::String::repeatedString ("M", 60));
        }
        const int total = brightPixels (image, image.getBounds());
        EXPECT_GT (total, 500) << c.name;
        // Every bright pixel must lie inside the expected box, and there must be more than 500 of
        // them.
        EXPECT_EQ (brightPixels (image, c.expected), total) << c.name;
    }
}
