// The pages as the assembly decorates them, read back from the built editor: the learn status,
// the mini toggles, the accents, which knobs draw which arc and the held reduction of the main
// meter. A decoration given an ID that names no control is skipped silently, so each one is
// looked for where it must show.
#include "cdl/ui/Palette.h"
#include "editor/EditorAssembly.h"
#include "editor/EditorColours.h"
#include "engine/DrumType.h"
#include "support/MessageLoop.h"
#include "support/PageControl.h"
#include "support/ProcessorFixture.h"
#include "support/Render.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace
{
using vortane::test::pageControl;
using vortane::test::render;
using Knobs = std::set<juce::String>;

// One expected mini toggle. It holds the page control whose label must contain the button, the
// parameter a click must raise from 0 to 1, and the button text used to find the button among the
// page's children.
struct MiniToggle
{
    const char* control;
    const char* parameter;
    const char* text;
};

// Everything one page must show. The tests compare whole sets and counts, so an empty vector or
// set means the page must show none of that decoration, not merely that it goes unchecked.
struct PageWiring
{
    const char* name;
    // Written to "type" before the editor is built; SetUp asserts that the editor then opens on
    // `page`.
    float type;
    int page;
    bool learnAlertAtStart; // the drum page asks for a learn until one is applied
    std::vector<std::pair<juce::String, juce::Colour>> accents;
    std::vector<MiniToggle> toggles;
    // Parameter IDs of the knobs whose pixels must change when the hit mark, the compressor level
    // and the automatic makeup are raised in turn.
    Knobs thresholdMarks, levelArcs, makeupArcs;
    // Whether the page has the meterText and meterMarker callbacks; when it does not, both must be
    // empty.
    bool heldReduction;
};

// gtest finds this overload through argument lookup and uses it to describe the parameter, so
// failure messages name the page instead of dumping the struct's bytes.
void PrintTo (const PageWiring& wiring, std::ostream* out)
{
    *out << wiring.name << " page";
}

// Fields follow the order of PageWiring. The drum page is reached through the snare type; Overhead
// and Room share the compressor decorations on cthr and cmake and have no accents or toggles.
const PageWiring kPages[] {
    { "Drum",
      vortane::drum::snare,
      vortane::drumPage,
      true,
      { { "bodyc", cdl::kOrange }, { "power", vortane::kViolet }, { "punch", vortane::kYellow } },
      { { "punch", "punchl", "LONG" }, { "gate", "gatefast", "FAST" } },
      { "gate" },
      {},
      {},
      false },
    { "Overhead", vortane::drum::overhead, vortane::overheadPage, false, {}, {}, {}, { "cthr" }, { "cmake" }, true },
    { "Room", vortane::drum::room, vortane::roomPage, false, {}, {}, {}, { "cthr" }, { "cmake" }, true },
};

// `wiring` is bound in a default member initialiser, so it is set at construction, before SetUp
// runs.
struct EditorWiring : vortane::test::ProcessorFixture, testing::WithParamInterface<PageWiring>
{
    const PageWiring& wiring = GetParam();
    std::unique_ptr<VortaneEditor> editor;
    cdl::Editor* page = nullptr;

    // The type is set before the editor is built because the assertion below expects the editor to
    // open on the page of that type. A fatal failure in SetUp keeps gtest from running the test
    // body, so `page` is never used while it is still null.
    void SetUp() override
    {
        set ("type", wiring.type);
        editor = createVortaneEditor (*processor);
        ASSERT_EQ (editor->shownPage(), wiring.page);
        page = &editor->pageAt (wiring.page);
    }

    /** The knobs whose area differs between two renders of the page. */
    Knobs knobsChanged (const juce::Image& before, const juce::Image& after) const
    {
        // Controls without a slider, such as buttons, are skipped. A knob counts as changed only
        // when more than 20 pixels inside its slider bounds differ.
        Knobs changed;
        for (auto* control : page->controls)
        {
            if (control->slider == nullptr)
                continue;
            if (vortane::test::pixelsDiffering (before, after, control->slider->getBounds(), 24) > 20)
                changed.insert (control->paramId);
        }
        return changed;
    }
};

// The first half checks the colour against a pinned blink phase; the second checks that a running
// learn replaces the text.
TEST_P (EditorWiring, LearnButtonShowsThePagesStatus)
{
    auto& learn = *pageControl (*page, "learn").button;
    page->clock = []
    { return juce::uint32 { 0 }; }; // the blink's bright phase
    // Orange's hue and saturation at full brightness and full alpha; the Learn button must have
    // exactly this colour only on pages where learnAlertAtStart is true.
    const auto alert = juce::Colour::fromHSV (cdl::kOrange.getHue(), cdl::kOrange.getSaturation(), 1.0f, 1.0f);

    // The page reads the status only in its timer callback, so the callback is called directly
    // after each change instead of waiting for the timer.
    page->timerCallback();
    EXPECT_EQ (learn.getButtonText(), juce::String ("Learn"));
    EXPECT_EQ (learn.findColour (juce::TextButton::buttonColourId) == alert, wiring.learnAlertAtStart);

    // 7.3 s shows as "Stop 7 s": the fraction is dropped, not rounded.
    processor->published.learnSeconds = 7.3f;
    page->timerCallback();
    EXPECT_EQ (learn.getButtonText(), juce::String ("Stop 7 s"));
}

TEST_P (EditorWiring, MiniTogglesSitBesideTheirControlsAndFlipTheirParameters)
{
    // The count catches extra toggles, which the search by text below would never notice.
    EXPECT_EQ (page->miniToggles.size(), wiring.toggles.size());
    for (const auto& toggle : wiring.toggles)
    {
        juce::TextButton* button = nullptr;
        // Every child is searched; when several buttons share the text, the last one found is the
        // one checked.
        for (auto* child : page->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == toggle.text)
                button = b;
        ASSERT_NE (button, nullptr) << toggle.text;
        EXPECT_TRUE (button->isVisible()) << toggle.text;
        // The toggle's centre must lie inside the label of the control named in the table.
        const auto& label = pageControl (*page, toggle.control).label;
        EXPECT_TRUE (label.getBounds().contains (button->getBounds().getCentre()))
            << toggle.text << " beside the label of " << toggle.control;

        // ASSERT, because the flip to 1 proves nothing unless the parameter starts at 0.
        ASSERT_EQ (value (toggle.parameter), 0.0f) << toggle.parameter;
        button->triggerClick();
        // The click's effect is awaited by running the message loop until the value reaches 1,
        // rather than being read at once.
        EXPECT_TRUE (vortane::test::runMessageLoopUntil ([&]
                                                         { return value (toggle.parameter) == 1.0f; }))
            << toggle.text << " flips " << toggle.parameter;
    }
}

TEST_P (EditorWiring, AccentsColourTheirKnobsAndLabels)
{
    // Counts the sliders that matched an accent, so the final check fails if a listed accent found
    // no slider.
    size_t accented = 0;
    for (auto* control : page->controls)
    {
        if (control->slider == nullptr)
            continue;
        const auto& id = control->paramId;
        const auto accent = std::find_if (wiring.accents.begin(), wiring.accents.end(), [&] (const auto& a)
                                          { return a.first == id; });
        const auto labelColour = control->label.findColour (juce::Label::textColourId);
        // A knob without an accent must leave its fill colour unspecified and keep a cream label.
        if (accent == wiring.accents.end())
        {
            EXPECT_FALSE (control->slider->isColourSpecified (juce::Slider::rotarySliderFillColourId)) << id;
            EXPECT_EQ (labelColour, cdl::kCream) << id;
            continue;
        }
        ++accented;
        EXPECT_EQ (control->slider->findColour (juce::Slider::rotarySliderFillColourId), accent->second) << id;
        EXPECT_EQ (labelColour, accent->second) << id;
    }
    EXPECT_EQ (accented, wiring.accents.size());
}

// The steps run in order, and each compares against the render made after the previous step. A
// step therefore sees only the change its own raise made, and earlier arcs are not counted again.
TEST_P (EditorWiring, EachArcShowsOnItsOwnKnob)
{
    auto& published = processor->published;
    struct Step
    {
        const char* arc;
        std::function<void()> raise;
        // A reference into the fixture's wiring, which lives for the whole test.
        const Knobs& expected;
    };
    const Step steps[] {
        { "level arc", [&]
          { published.compLevelDb = -18.0f; },
          wiring.levelArcs },
        { "makeup arc", [&]
          { published.autoMakeupDb = 10.0f; },
          wiring.makeupArcs },
        // Last: the mark lasts 1.5 s after the hit.
        { "threshold mark", [&]
          {
              published.lastHitGate = 20.0f;
              // Taking the current counter puts the hit inside the mark's display window when the
              // page is rendered just after.
              published.lastHitMs = juce::Time::getMillisecondCounter();
          },
          wiring.thresholdMarks },
    };

    auto before = render (*page);
    for (const auto& step : steps)
    {
        step.raise();
        const auto after = render (*page);
        EXPECT_EQ (knobsChanged (before, after), step.expected) << step.arc;
        // Rolling the reference image forward keeps this step's change out of the next step's
        // comparison.
        before = after;
    }
}

// meterText and meterMarker are callables, tested for emptiness through their bool conversion.
// 6.04 shows as "-6.0 dB", negated with one decimal, while the marker reports the raw 6.04.
TEST_P (EditorWiring, MainMeterShowsTheHeldReduction)
{
    processor->published.compGrDb = 6.04f;
    ASSERT_EQ ((bool) page->meterText, wiring.heldReduction);
    ASSERT_EQ ((bool) page->meterMarker, wiring.heldReduction);
    if (! wiring.heldReduction)
        return;
    EXPECT_EQ (page->meterText(), juce::String ("-6.0 dB"));
    EXPECT_FLOAT_EQ (page->meterMarker(), 6.04f);
}

// Each instance is named after the case's name field, giving test names such as
// Pages/EditorWiring.X/Drum; gtest rejects names that are not alphanumeric, so a name must not
// contain spaces.
INSTANTIATE_TEST_SUITE_P (Pages, EditorWiring, testing::ValuesIn (kPages), [] (const auto& c)
                          { return std::string (c.param.name); });
} // namespace
