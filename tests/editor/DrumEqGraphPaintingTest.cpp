#include "DrumEqGraphFixture.h"
#include "cdl/ui/Palette.h"
#include "editor/EditorColours.h"
#include "support/Render.h"

using vortane::test::containsColour;
using vortane::test::DrumEqGraphFixture;
using vortane::test::render;
using T = cdl::FreeEq::BandType;
using namespace vortane::tone; // the nodes by their stage names

namespace
{

juce::Point<int> pixel (juce::Point<float> p)
{
    return p.roundToInt();
}

juce::Colour at (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (pixel (p).x, pixel (p).y);
}

/** A small square around a point, for colours drawn in rings a pixel or two wide. */
juce::Rectangle<int> around (juce::Point<float> p, int radius = 1)
{
    return juce::Rectangle<int> (2 * radius + 1, 2 * radius + 1).withCentre (pixel (p));
}
} // namespace

struct DrumEqGraphPainting : DrumEqGraphFixture
{
    /** Noise in both parallel-stage rings and silence at the output, analysed until settled. */
    void fillStageRings()
    {
        juce::Random random (7);
        for (int n = 0; n < cdl::Scope::kSize; ++n)
        {
            processor->scope.ring[cdl::Scope::power][(size_t) n] = 0.3f * (random.nextFloat() - 0.5f);
            processor->scope.ring[cdl::Scope::bodyParallel][(size_t) n] = 0.3f * (random.nextFloat() - 0.5f);
        }
        for (int tick = 0; tick < 12; ++tick)
            graph->compute();
    }

    /** The label row of a stage spectrum: row 0 is 18 px above the plot bottom. */
    juce::Rectangle<int> labelRow (int row) const
    {
        return juce::Rectangle<float> (54.0f, geo().plotBottom() - 18.0f - 15.0f * (float) row, 240.0f, 13.0f).toNearestInt();
    }
};

TEST_F (DrumEqGraphPainting, StageSpectraAndTheirLabelsAppearOnlyWhileTheirStageIsActive)
{
    fillStageRings();
    const juce::Point<float> inSpectrum { geo().x (3000.0), geo().plotBottom() - 30.0f };

    struct Case
    {
        const char* name;
        float power, powerbyp, bodyc, bodycbyp;
        bool violet, orange;
        int violetRow; // -1 for no label
    };
    const Case cases[] {
        { "neither", 0, 0, 0, 0, false, false, -1 },
        { "power switched off", 50, 1, 0, 0, false, false, -1 },
        { "power alone labels row 0", 50, 0, 0, 0, true, false, 0 },
        { "body parallel alone", 0, 0, 40, 0, false, true, -1 },
        { "both: power a row above", 50, 0, 40, 0, true, true, 1 },
    };

    const auto quiet = render (*graph);
    for (const auto& c : cases)
    {
        set ("power", c.power);
        set ("powerbyp", c.powerbyp);
        set ("bodyc", c.bodyc);
        set ("bodycbyp", c.bodycbyp);
        const auto image = render (*graph);
        vortane::test::saveForViewing (image, juce::String ("drum-graph-stages-") + c.name);

        const auto before = at (quiet, inSpectrum), now = at (image, inSpectrum);
        const int blueOverGreen = (now.getBlue() - now.getGreen()) - (before.getBlue() - before.getGreen());
        const int redOverBlue = (now.getRed() - now.getBlue()) - (before.getRed() - before.getBlue());
        EXPECT_EQ (blueOverGreen > 20 && ! c.orange, c.violet && ! c.orange) << c.name;
        EXPECT_EQ (redOverBlue > 20, c.orange) << c.name;

        for (int row = 0; row < 2; ++row)
        {
            // The body-parallel spectrum is drawn over the power label, as over the power spectrum.
            EXPECT_EQ (containsColour (image, labelRow (row), vortane::kViolet, 60), row == c.violetRow) << c.name << ", row " << row;
            EXPECT_EQ (containsColour (image, labelRow (row), cdl::kOrange, 12), c.orange && row == 0) << c.name << ", row " << row;
        }
    }
}

TEST_F (DrumEqGraphPainting, NodeAndBandHandlesTakeTheirColoursAndSizes)
{
    set ("sub", 6);
    set ("clean", 6);
    set ("airbyp", 1);
    setBand (0, T::bell, 1000, 4, 1);
    setBand (1, T::bell, 2000, -0.1f, 1); // the gain's smallest step
    setBand (2, T::bell, 600, 0, 1);
    setBand (3, T::bell, 250, 6, 1);
    setBandValue (3, "byp", 1);
    mouse.move (bandHandle (0));

    const auto image = render (*graph);
    vortane::test::saveForViewing (image, "drum-graph-handles");

    // Handles and pills are filled with the page's dark, which the panel around them misses by 8,
    // and a switched-off ring shows as cream at about a third of its strength over that dark.
    const auto dimCream = cdl::kBg.overlaidWith (cdl::kCream.withAlpha ((juce::uint8) 0x59));

    // Node rings of diameter 14 (7 px out), a dot of diameter 8 only when the stage acts.
    const auto ringOf = [] (juce::Point<float> h, float radius)
    { return h + juce::Point<float> (radius, 0.0f); };
    EXPECT_TRUE (containsColour (image, around (ringOf (nodeHandle (sub), 7.0f)), cdl::kOrange, 30)) << "a boost";
    EXPECT_TRUE (containsColour (image, around (nodeHandle (sub) + juce::Point<float> (3.0f, 0.0f)), cdl::kOrange, 30)) << "its dot";
    EXPECT_TRUE (containsColour (image, around (ringOf (nodeHandle (clean), 7.0f)), cdl::kBlue, 30)) << "a cut";
    EXPECT_TRUE (containsColour (image, around (ringOf (nodeHandle (body), 7.0f)), cdl::kOrange, 30)) << "flat but on";
    EXPECT_TRUE (containsColour (image, around (nodeHandle (body), 2), cdl::kBg, 3)) << "no dot on a flat stage";
    EXPECT_TRUE (containsColour (image, around (ringOf (nodeHandle (air), 7.0f)), dimCream, 12)) << "switched off";
    EXPECT_TRUE (containsColour (image, around (nodeHandle (air), 2), cdl::kBg, 3));

    // Band rings of diameter 12 (6 px out), the dot of diameter 6 on the band under the pointer.
    EXPECT_TRUE (containsColour (image, around (ringOf (bandHandle (0), 6.0f)), cdl::kCream, 30));
    EXPECT_TRUE (containsColour (image, around (bandHandle (0), 1), cdl::kCream, 30)) << "the band under the pointer";
    EXPECT_TRUE (containsColour (image, around (ringOf (bandHandle (1), 6.0f)), cdl::kBlue, 30)) << "-0.1 dB is a cut";
    EXPECT_TRUE (containsColour (image, around (ringOf (bandHandle (2), 6.0f)), cdl::kCream, 30)) << "a flat band is not";
    EXPECT_TRUE (containsColour (image, around (ringOf (bandHandle (3), 6.0f)), dimCream, 12)) << "switched off";

    // The hovered band's solo pill is off: dark inside its rim, left of its letter.
    EXPECT_TRUE (containsColour (image, geo().soloPill (bandHandle (0)).withWidth (4.0f).reduced (0.0f, 3.0f).toNearestInt(), cdl::kBg, 3));
}

TEST_F (DrumEqGraphPainting, SoloedNodesLightTheirPillAndCutsLabelBelow)
{
    fillStageRings();
    set ("power", 50);
    set ("bodyc", 40);
    set ("clean", 6);
    set ("sub", 4);
    setBand (0, T::highPass, 40, 0, 2);
    setBand (1, T::bell, 2500, 5, 2);
    graph->setNodeSolo (attack);
    const auto image = render (*graph);
    vortane::test::saveForViewing (image, "drum-graph-solo");

    const auto pill = geo().soloPill (nodeHandle (attack));
    EXPECT_TRUE (containsColour (image, pill.withWidth (4.0f).reduced (0.0f, 3.0f).toNearestInt(), cdl::kOrange, 10)) << "a lit solo pill";
    EXPECT_FALSE (containsColour (image, geo().switchPill (nodeHandle (attack)).toNearestInt(), cdl::kBlue, 30)) << "the switch pill only while hovered";

    const auto cleanHandle = nodeHandle (clean);
    const juce::Rectangle<int> below = juce::Rectangle<float> (cleanHandle.x - 20.0f, cleanHandle.y + 10.0f, 40.0f, 13.0f).toNearestInt();
    const juce::Rectangle<int> above = juce::Rectangle<float> (cleanHandle.x - 20.0f, cleanHandle.y - 23.0f, 40.0f, 13.0f).toNearestInt();
    EXPECT_TRUE (containsColour (image, below, cdl::kCream, 60));
    EXPECT_FALSE (containsColour (image, above, cdl::kCream, 60));
}
