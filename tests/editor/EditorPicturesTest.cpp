// Every page rendered as the host shows it, at 100 % with the equaliser panel open and a little
// signal running, probed where the pages draw their background, title, ring frames and main meter.
// With VORTANE_RENDER_DIR set (scripts/render-pages) the renders are saved as PNG; the README shows
// them.
#include "cdl/ui/Palette.h"
#include "editor/EditorAssembly.h"
#include "support/ProcessorFixture.h"
#include "support/Render.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using vortane::test::containsColour;
using vortane::test::render;

constexpr int kBar = 26; // the wrapper's bar above the editor

struct EditorPictures : vortane::test::ProcessorFixture
{
    /** A page as the host shows it after a second of noise, with the meters showing a reduction of
        level dB. */
    juce::Image renderPage (float type, float level)
    {
        set ("type", type);
        processor->typeTick(); // the type's preset, as the processor's timer would write it
        set ("gatebyp", 0);    // the drum page's meter shows the gate's reduction while it runs
        processor->eqOpen = true;
        prepare (48000.0);
        auto signal = vortane::test::noise (2, 48000, 7, 0.3f);
        process (signal);

        processor->published.gateGrDb = level;
        processor->published.compGrDb = level;
        processor->published.compLevelDb = -18.0f;
        processor->published.autoMakeupDb = 4.0f;

        const std::unique_ptr<juce::AudioProcessorEditor> host (processor->createEditor());
        auto* editor = dynamic_cast<VortaneEditor*> (host->getChildComponent (0));
        EXPECT_NE (editor, nullptr);
        if (editor != nullptr)
            editor->pageAt (editor->shownPage()).timerCallback(); // the meter rises at once
        return render (*host);
    }

    /** The row just inside a ring frame's top edge: the frame's fill under half of its 1-pixel
        stroke, which straddles two pixel rows. */
    static juce::Colour frameEdge()
    {
        return cdl::kBg.overlaidWith (cdl::kCyan.withAlpha ((juce::uint8) 0x08))
            .overlaidWith (cdl::kCyan.withAlpha ((juce::uint8) 0x17));
    }

    static void
    expectColour (const juce::Image& image, int x, int y, juce::Colour expected, const char* what)
    {
        EXPECT_LE (vortane::test::colourDistance (image.getPixelAt (x, y), expected), 6)
            << what << " at (" << x << ", " << y
            << "): " << image.getPixelAt (x, y).toDisplayString (true);
    }
};

TEST_F (EditorPictures, EveryPageAtFullSize)
{
    struct Case
    {
        float type;
        const char* name;
        int width, pageHeight;
        float level, range;
        int meterX, meterHeight;
        int frameX; // left edge of the first ring frame
    };
    const Case cases[] {
        { 1, "drum-page", 1404, 331, 12.0f, 40.0f, 1358, 239, 505 },
        { 3, "overhead-page", 1196, 220, 6.0f, 20.0f, 1150, 128, 505 },
        { 4, "room-page", 1300, 220, 6.0f, 20.0f, 1254, 128, 609 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = renderPage (c.type, c.level);
        vortane::test::saveForViewing (image, c.name);
        ASSERT_EQ (image.getWidth(), c.width) << c.name;
        ASSERT_EQ (image.getHeight(), kBar + c.pageHeight + 250) << c.name;

        expectColour (image, 700, kBar + c.pageHeight - 3, cdl::kBg, "page background");
        EXPECT_TRUE (containsColour (image, { 198, kBar, 90, 44 }, cdl::kCyan))
            << c.name << ": title";
        expectColour (image, c.frameX + 35, kBar + 47, frameEdge(), "first ring frame's top edge");

        // The main meter: the reduction hangs from the top of the bar, the rest is the panel.
        const int meterCentre = c.meterX + 11;
        const int levelBottom = kBar + 66 + (int) (c.level / c.range * (float) c.meterHeight);
        expectColour (image, meterCentre, kBar + 70, cdl::kCyan, "meter level");
        expectColour (image, meterCentre, levelBottom + 6, cdl::kPanel, "meter bar");

        // The equaliser panel under every page: the graph's panel, left of its plot.
        expectColour (image,
                      20,
                      kBar + c.pageHeight + 100,
                      cdl::kBg.overlaidWith (cdl::kPanel.withAlpha ((juce::uint8) 0x99)),
                      "graph panel");
    }
}

TEST_F (EditorPictures, CompressorPagesMarkTheHeldReduction)
{
    const auto image = renderPage (3, 6.0f);
    // 6 dB of 20 on the 128-pixel bar from y 66: a 2-pixel orange line across y 104.4.
    expectColour (image, 1148, kBar + 104, cdl::kOrange, "held-reduction marker");
}

// The backdrop is switched by the variable's presence alone, read when the pages are built.
TEST_F (EditorPictures, NeonBackdropFollowsCdlNeon)
{
    const auto drumPageAt = [this] (int x, int y)
    {
        const auto editor = createVortaneEditor (*processor);
        const auto image = render (*editor);
        vortane::test::saveForViewing (
            image, std::getenv ("CDL_NEON") != nullptr ? "neon-on" : "neon-off");
        return image.getPixelAt (x, y);
    };

    // Left of the equaliser button, under the logo: in the lower left glow.
    ::setenv ("CDL_NEON", "", 1);
    const auto on = drumPageAt (20, 300);
    ::unsetenv ("CDL_NEON");
    const auto off = drumPageAt (20, 300);

    EXPECT_GT (vortane::test::colourDistance (on, cdl::kBg), 12) << on.toDisplayString (true);
    EXPECT_EQ (off, cdl::kBg) << off.toDisplayString (true);
}
} // namespace
