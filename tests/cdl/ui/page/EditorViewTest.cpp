/*
 * Tests the page's size, where each child is placed, and what its paint draws: the title and
 * latency strip, section titles and rules, ring frames, the level meter with its ticks and marker,
 * a full page of every control type, and buffered children after a change. Most checks render the
 * page to an image and compare pixels at fixed coordinates with the palette colours. A cell is 104
 * wide, starting at x 190 for the first cell, and rows start at y 48. A page is 260 plus 104 per
 * column wide.
 */
#include "cdl/ui/Palette.h"
#include "cdl/ui/page/PageFixture.h"
#include "support/Render.h"

using vortane::test::colourDistance;
using vortane::test::PageFixture;
using vortane::test::render;

namespace
{
using Rect = juce::Rectangle<int>;

/** Whether any pixel of the area differs from the page background. */
bool anyInk (const juce::Image& image, Rect area)
{
    // The comparison is exact, so any anti-aliased edge counts as ink.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != cdl::kBg)
                return true;
    return false;
}

bool isBackground (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y) == cdl::kBg;
}

// Even with no controls, the page keeps one column, its meter and its logo, which gives the
// smallest size of 364 by 220.
TEST_F (PageFixture, AnEmptyLayoutGivesTheSmallestPage)
{
    auto page = makePage ({});
    EXPECT_EQ (page->getWidth(), 364);
    EXPECT_EQ (page->getHeight(), 220);
    EXPECT_EQ (page->columns, 1);
    EXPECT_EQ (page->controls.size(), 0);
    EXPECT_EQ (page->meterBounds, Rect (318, 66, 22, 128));

    const auto image = render (*page);
    EXPECT_TRUE (isBackground (image, 300, 210));
    EXPECT_FALSE (isBackground (image, 100, 110)) << "the logo fills the left panel";
}

// Twelve entries give eleven cells and ten controls: "!bypass" takes no cell, "_" takes a cell but
// makes no control, and "*R:gain" makes a control with an empty ID and a button. That gives a
// width of 11 times 104 plus 260, which is 1404.
TEST_F (PageFixture, ChildrenArePlacedInTheirCells)
{
    // One row of 11 cells with a fader, so every cell is 206 or 122 high in a 210-high row.
    auto page = makePage ({ "!bypass", "gain", "speed", "shape", "thr>gatebyp", "[freq", "fast]", "|out", "_", "*R:gain", "make", "long" });
    ASSERT_EQ (page->getWidth(), 1404);
    ASSERT_EQ (page->getHeight(), 210 + 56 + 7);

    struct Expected
    {
        const char* id;
        Rect label, slider, button, combo;
    };
    // A cell's x is 190 plus 104 times its index. A knob fills a 104 square under an 18-high
    // label, and a knob with a bypass link is 84 high above a 76 by 20 link button. A button
    // inside a ring group is inset by 10 instead of 6.
    const Expected cases[] = {
        { "gain", { 190, 48, 104, 18 }, { 190, 66, 104, 104 }, {}, {} },
        { "speed", { 294, 82, 104, 18 }, {}, { 300, 104, 92, 28 }, {} },
        { "shape", { 398, 82, 104, 18 }, {}, {}, { 404, 105, 92, 26 } },
        { "thr", { 502, 48, 104, 18 }, { 502, 66, 104, 84 }, { 516, 150, 76, 20 }, {} },
        { "freq", { 606, 48, 104, 18 }, { 606, 66, 104, 104 }, {}, {} },
        { "fast", { 710, 82, 104, 18 }, {}, { 720, 104, 84, 28 }, {} },
        { "out", { 814, 48, 104, 18 }, { 814, 66, 104, 188 }, {}, {} },
        { "", {}, {}, { 1028, 104, 92, 28 }, {} },
        { "make", { 1126, 48, 104, 18 }, { 1126, 66, 104, 104 }, {}, {} },
        { "long", { 1230, 82, 104, 18 }, {}, { 1236, 104, 92, 28 }, {} },
    };

    ASSERT_EQ (page->controls.size(), (int) std::size (cases));
    for (int i = 0; i < page->controls.size(); ++i)
    {
        const auto& c = *page->controls[i];
        const auto& e = cases[i];
        ASSERT_EQ (c.paramId, e.id);
        // The control made by "*R:gain" has an empty ID, so its label bounds are not checked.
        if (c.paramId.isNotEmpty())
        {
            EXPECT_EQ (c.label.getBounds(), e.label) << e.id;
        }
        EXPECT_EQ (c.slider != nullptr ? c.slider->getBounds() : Rect(), e.slider) << e.id;
        EXPECT_EQ (c.button != nullptr ? c.button->getBounds() : Rect(), e.button) << e.id;
        EXPECT_EQ (c.combo != nullptr ? c.combo->getBounds() : Rect(), e.combo) << e.id;
    }
    EXPECT_EQ (page->globalBypassButton->getBounds(), Rect (1228, 11, 98, 24));
    // The meter runs from y 66 to 44 above the page bottom: 273 - 48 - 44 = 181.
    EXPECT_EQ (page->meterBounds, Rect (1358, 66, 22, 273 - 48 - 44));
    // The fader's cell is the full 206 height.
    EXPECT_EQ (page->controls[6]->height, 206);
}

TEST (PageLatencyText, ZeroOrMillisecondsWithOneDecimalBelowTen)
{
    struct Case
    {
        int samples;
        double sampleRate;
        const char* text;
    };
    // 1411 samples at 44.1 kHz is 31.995 ms, shown as 32. 350 samples at 48 kHz is 7.29 ms, shown
    // as 7.3. 480 samples is exactly 10 ms, which already drops the decimal. A negative sample
    // count shows as zero latency, and a rate of zero or NaN shows 0.0 ms.
    const Case cases[] = {
        { 0, 44100.0, "ZERO LATENCY" },
        { -64, 44100.0, "ZERO LATENCY" },
        { 1411, 44100.0, "LATENCY 32 ms" },
        { 350, 48000.0, "LATENCY 7.3 ms" },
        { 480, 48000.0, "LATENCY 10 ms" },
        { 1380, 48000.0, "LATENCY 29 ms" }, // 28.75 rounds up
        { 64, 0.0, "LATENCY 0.0 ms" },
        { 64, std::numeric_limits<double>::quiet_NaN(), "LATENCY 0.0 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cdl::Editor::latencyText (c.samples, c.sampleRate), c.text) << c.samples << " at " << c.sampleRate;
}

TEST_F (PageFixture, TitleAndLatencyFollowTheProcessor)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    auto page = makePage ({ "gain", "thr", "freq" });
    // The latency text starts 22 after the title, which is bold 22-point text drawn from x 190.
    const int latencyX = 190 + juce::roundToInt (juce::Font (22.0f, juce::Font::bold).getStringWidthFloat ("Vortane")) + 22;
    const Rect titleArea (198, 0, latencyX - 22 - 198, 44), latencyArea (latencyX, 15, 150, 14);

    const auto zero = render (*page);
    EXPECT_EQ (page->shownLatency, 0);
    EXPECT_TRUE (vortane::test::containsColour (zero, titleArea, cdl::kCyan, 0));
    EXPECT_TRUE (anyInk (zero, latencyArea));
    EXPECT_FALSE (vortane::test::containsColour (zero, latencyArea, cdl::kCyan, 40)) << "the latency is cream, dimmed";

    // The timer only asks for a repaint; `shownLatency` changes during the paint itself.
    processor.setLatencySamples (350);
    page->timerCallback();
    EXPECT_EQ (page->shownLatency, 0) << "the strip repaints; the paint takes the new value";
    const auto later = render (*page);
    EXPECT_EQ (page->shownLatency, 350);
    EXPECT_GT (vortane::test::pixelsDiffering (zero, later, latencyArea), 0);
}

TEST_F (PageFixture, SectionTitlesAndRules)
{
    auto page = makePage ({ "#Tone", "gain", "#Dynamics", "thr" });
    ASSERT_EQ (page->sections.size(), 2u);
    // The second section starts 166 down: 30 for the first section, 126 for the gain row and a 10
    // gap.
    EXPECT_EQ (page->sections[1].y, 30 + 126 + 10);
    const auto image = render (*page);

    const auto rule = cdl::kBg.overlaidWith (cdl::kCyan.withAlpha ((juce::uint8) 0x59));
    for (const auto& section : page->sections)
    {
        // The rule is cyan at alpha 0x59 over the background, 71 below the section top, and is
        // matched within a distance of 2.
        EXPECT_LE (colourDistance (image.getPixelAt (300, 71 + section.y), rule), 2) << section.title;
        EXPECT_TRUE (isBackground (image, 300, 72 + section.y)) << section.title;
        EXPECT_TRUE (vortane::test::containsColour (image, { 196, 48 + section.y, 120, 24 }, cdl::kCyan, 0)) << section.title;
    }
    EXPECT_TRUE (isBackground (image, 300, 70)) << "the rule is one pixel high";
}

TEST_F (PageFixture, RingFramesStepDownAroundAKnobFollowedByButtons)
{
    struct Case
    {
        const char* name;
        juce::StringArray layout;
        bool stepped;
    };
    const Case cases[] = {
        { "a knob and two switches", { "[gain", "speed", "fast]" }, true },
        { "two knobs", { "[gain", "thr]" }, false },
        { "a knob, a switch and a knob", { "[gain", "speed", "thr]" }, false },
        { "a switch and a knob", { "[speed", "gain]" }, false },
    };

    for (const auto& c : cases)
    {
        auto page = makePage (c.layout);
        ASSERT_EQ (page->ringGroups.size(), 1u) << c.name;
        const auto image = render (*page);

        // The frame spans 3 pixels inside the outer cells, from 1 above the first cell to 9
        // below it; over the buttons a stepped frame is a band 72 high around their middle.
        const int right = 193 + page->controls.getLast()->x + 98;
        const int bottom = 47 + 132;
        EXPECT_FALSE (isBackground (image, 197, 60)) << c.name << ": inside, tinted";
        EXPECT_FALSE (isBackground (image, 197, bottom - 4)) << c.name << ": inside, tinted";
        EXPECT_TRUE (isBackground (image, 197, bottom + 3)) << c.name << ": below the frame";
        // Only a knob followed solely by buttons leaves the corners of the button cells empty. Any
        // other mix keeps a full rectangular frame there.
        EXPECT_EQ (isBackground (image, right - 6, 51), c.stepped) << c.name;
        EXPECT_EQ (isBackground (image, right - 6, bottom - 4), c.stepped) << c.name;
        if (c.stepped)
        {
            EXPECT_FALSE (isBackground (image, right - 6, 76)) << c.name << ": inside the band";
        }
    }
}

struct MeterPage : PageFixture
{
    float level = 0.0f;
    float marker = 0.0f;
    juce::String text;
    // The meter range is 40, so tick and marker rows follow `tickY`.
    std::unique_ptr<cdl::Editor> page = makePage (
        { "gain" }, 11, [this]
        { return level; },
        40.0f);

    MeterPage()
    {
        page->tickStep = 10.0f;
        page->meterMarker = [this]
        { return marker; };
    }

    /** y of a meter value's tick: by + v / range x bh on the 128-high bar from y 66. */
    static int tickY (float db) { return 66 + juce::roundToInt (db / 40.0f * 128.0f); }
};

TEST_F (MeterPage, LevelTicksAndMarker)
{
    ASSERT_EQ (page->meterBounds, Rect (318, 66, 22, 128));
    level = 10.0f;
    marker = 20.0f;
    page->timerCallback();
    const auto image = render (*page);

    // A level of 10 fills the bar from its top down to row 98, so row 80 is cyan and row 120 is
    // still panel.
    EXPECT_EQ (image.getPixelAt (329, 80), cdl::kCyan) << "the level hangs from the top";
    EXPECT_EQ (image.getPixelAt (329, 120), cdl::kPanel);

    // For example, 10 dB gives 66 + round (10 / 40 x 128) = 98, 20 dB gives 130 and 30 dB gives
    // 162. 40 dB lands on the bar's bottom at 194, where no tick is drawn.
    for (float v : { 10.0f, 20.0f, 30.0f })
    {
        const int y = tickY (v);
        EXPECT_FALSE (isBackground (image, 315, y)) << v << ": mark left of the bar";
        EXPECT_NE (image.getPixelAt (329, y), cdl::kPanel) << v << ": line across the bar";
        EXPECT_TRUE (isBackground (image, 315, y - 3)) << v;
    }
    EXPECT_TRUE (isBackground (image, 315, tickY (40.0f) - 1)) << "no tick at full range";
    // The orange marker sits one row above its tick and reaches x 341, past the bar's right edge
    // at 340.
    EXPECT_EQ (image.getPixelAt (341, tickY (20.0f) - 1), cdl::kOrange) << "the marker reaches past the bar";

    for (const auto& [step, markerDb] : { std::pair { 0.0f, 20.0f }, std::pair { 10.0f, 0.05f } })
    {
        page->tickStep = step;
        marker = markerDb;
        const auto quiet = render (*page);
        // With a tick step of 0, no ticks or marker are drawn. With a marker of 0.05 dB, the ticks
        // show but no marker pixel appears past the bar.
        EXPECT_TRUE (isBackground (quiet, 341, tickY (markerDb) - 1)) << step << ", " << markerDb;
        EXPECT_EQ (step == 0.0f, isBackground (quiet, 315, tickY (10.0f))) << step;
    }
}

TEST_F (MeterPage, ValueRisesAtOnceAndFallsByAFifthPerTick)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A reading above the shown value is taken at once. Anything else, including NaN and both
    // infinities, multiplies the shown value by 0.8 on each tick: 12, then 9.6, 7.68, 6.144 and
    // 4.9152; then 30 falls to 24 and 19.2.
    const std::pair<float, float> steps[] = {
        { 12.0f, 12.0f },
        { 0.0f, 9.6f },
        { 0.0f, 7.68f },
        { -5.0f, 6.144f },
        { nan, 4.9152f },
        { 30.0f, 30.0f },
        { inf, 24.0f },
        { -inf, 19.2f },
    };
    for (const auto& [input, shown] : steps)
    {
        level = input;
        page->timerCallback();
        EXPECT_NEAR (page->meterSmoothed, shown, 1e-4f) << "after " << input;
    }

    level = 100.0f;
    page->timerCallback();
    const auto full = render (*page);
    // A value above the 40 range fills the bar down to its last rows.
    EXPECT_EQ (full.getPixelAt (329, 66 + 126), cdl::kCyan) << "a value beyond the range fills the bar";
}
} // namespace

namespace
{
TEST_F (PageFixture, AFullPageDrawsEveryKindOfControl)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.setLatencySamples (350);
    auto page = makePage (
        { "!bypass", "#Input", "learn", "~ratio", "~mode", "shape", "[thr>gatebyp", "speed", "fast]", "#Tone", "[freq>hpfbyp", "?gain]", "|out", "_", "[make>makeauto", "long]", "*RESET:gain,thr" },
        7,
        []
        { return 14.0f; },
        20.0f,
        []
        { return juce::String ("-6.0 dB"); });
    page->tickStep = 5.0f;
    page->meterMarker = []
    { return 12.0f; };
    page->setButtonStatus ("learn", []
                           { return juce::String ("!No hits"); });
    page->setAccent ("gain", cdl::kOrange);
    page->addMiniToggle ("thr", "fast", "FAST");
    page->addKnobLevel ("thr", []
                        { return -5.0f; });
    page->addKnobMeter (
        "make", []
        { return 8.0f; },
        20.0f);
    page->knobThresholds.push_back ({ "freq", []
                                      { return 0.7f; } });
    hostSets ("freq", 2000.0f);
    hostSets ("mode", 2.0f);
    // A clock held at 0 keeps the status blink at full brightness for the check below.
    page->clock = []
    { return juce::uint32 { 0 }; };
    page->timerCallback();

    const auto image = render (*page);
    vortane::test::saveForViewing (image, "page-every-control");

    // Seven columns make the page 7 x 104 + 260 = 988 wide.
    EXPECT_EQ (page->getWidth(), 7 * 104 + 260);
    // The ring frames tint their cells, so each control must show by changing its cell.
    for (auto* control : page->controls)
    {
        // The cell is reduced by 20 so the frame edges and neighbouring cells do not count as the
        // control's own ink.
        const auto cell = Rect (190 + control->x, 48 + control->y, 104, control->height).reduced (20);
        juce::Array<juce::Component*> widgets { &control->label, control->slider.get(), control->combo.get(), control->button.get() };
        // Controls can lack any of the three widgets, and `setVisible` must not be called on a
        // null entry.
        widgets.removeAllInstancesOf (nullptr);
        for (auto* widget : widgets)
            widget->setVisible (false);
        const auto without = render (*page);
        for (auto* widget : widgets)
            widget->setVisible (true);
        EXPECT_GT (vortane::test::pixelsDiffering (image, without, cell), 0) << control->paramId;
    }
    // The first control is "learn", because the global bypass and the section title make no
    // control.
    EXPECT_TRUE (vortane::test::containsColour (image, page->controls[0]->button->getBounds(), cdl::kOrange, 24)) << "the blinking status";
    EXPECT_TRUE (vortane::test::containsColour (image, page->globalBypassButton->getBounds(), cdl::kPanel, 12));
}
} // namespace

// The page's children keep what they paint as images: every change a control shows (its value,
// text, light, colour or opacity) is on the next paint, as on a page that never painted before.
TEST_F (PageFixture, BufferedControlsShowEveryChangeOnTheNextPaint)
{
    const juce::StringArray layout { "!bypass", "learn", "~mode", "shape", "[thr>gatebyp", "speed]", "|out", "gain" };
    auto page = makePage (layout, 7);
    render (*page);

    const struct
    {
        const char* id;
        float value;
    } changes[] {
        { "thr", -42.0f },   // a knob's arc, pointer and value on its link button
        { "gain", 6.0f },    // a knob's text box
        { "out", -12.0f },   // a fader
        { "gatebyp", 1.0f }, // a bypass link: its button lit, the knob dimmed
        { "speed", 1.0f },   // a switch
        { "mode", 2.0f },    // a cycle button, orange on its Off choice
        { "shape", 3.0f },   // a combo box
        { "bypass", 1.0f },  // the global bypass
    };
    for (const auto& c : changes)
    {
        // Host changes build on each other, and the fresh page reads the same current parameter
        // values, so the two renders must match pixel for pixel.
        hostSets (c.id, c.value);
        const auto shown = render (*page);
        // The fresh page lives only for this statement, so each round compares against a page that
        // has never painted before.
        const auto fresh = render (*makePage (layout, 7));
        EXPECT_EQ (vortane::test::pixelsDiffering (shown, fresh, shown.getBounds()), 0) << c.id;
    }
}
