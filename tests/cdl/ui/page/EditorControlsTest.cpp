/*
 * Tests the editor page built from entry strings by makePage, whose prefixes and separators decide
 * each control's kind. As the cases show, "!" makes the global bypass, "|" a fader, "?" a dimmed
 * knob, "knob>id" a knob linked to a bypass parameter, and "*LABEL:ids" a reset button. Each test
 * presses, drags or clicks the page's controls, or sets parameters as the host would. It then
 * checks the control's look and the host log of gesture begin, change and end events, which must
 * stay balanced. pressAt routes a press to whatever component the page finds at a point, so a knob
 * that lets clicks through can be told apart from one that takes them.
 */
#include "cdl/ui/Palette.h"
#include "cdl/ui/page/PageFixture.h"
#include "support/Click.h"
#include "support/Mouse.h"

using vortane::test::HostLog;
using vortane::test::MouseDrag;
using vortane::test::PageFixture;

namespace
{
using Control = cdl::Editor::Control;

/** Clicks a button the way JUCE does for a click it is told to make, and lets it arrive. */
void clickButton (juce::Button& button)
{
    // A failing ASSERT in a helper returns only from the helper, so the calling test goes on after
    // it.
    ASSERT_TRUE (vortane::test::clickAndWait (button));
}

/** A press at a point of the page, delivered to whatever component the page finds there. */
MouseDrag pressAt (cdl::Editor& page, juce::Point<int> at)
{
    // The page finds the topmost component under the point. When that is the page itself, the
    // press goes to the page.
    auto* target = page.getComponentAt (at);
    if (target == nullptr)
        throw std::runtime_error ("nothing under the press");
    // The press point is converted from page coordinates into the target's own coordinates.
    return MouseDrag (*target, target->getLocalPoint (&page, at).toFloat());
}

juce::Point<int> knobCentre (const Control& control)
{
    // The centre of the slider's bounds in its parent's coordinates. The tests use it as a point
    // on the page.
    return control.slider->getBounds().getCentre();
}

struct PageControls : PageFixture
{
    std::unique_ptr<cdl::Editor> page = makePage ({ "!bypass", "gain", "|out", "speed", "~fast", "=long", "~ratio", "mode", "~shape", "thr>gatebyp", "freq>", "?make", "*RESET:gain, thr ,nope" });

    PageControls()
    {
        page->setVisible (true);
        // The host log is cleared after the page is shown, so each test starts with no events.
        host.clear();
    }
};

TEST_F (PageControls, EachEntryMakesItsKindOfControl)
{
    struct Expected
    {
        const char* id;
        bool knob, fader, combo, button;
        juce::Slider::TextEntryBoxPosition textBox;
    };
    const auto none = juce::Slider::NoTextBox, below = juce::Slider::TextBoxBelow;
    const Expected cases[] = {
        { "gain", true, false, false, false, below },
        { "out", false, true, false, false, below },
        { "speed", false, false, false, true, none },
        { "fast", false, false, false, true, none },
        { "long", false, false, true, false, none },
        { "ratio", false, false, false, true, none },
        { "mode", false, false, true, false, none },
        { "shape", false, false, true, false, none },
        { "thr", true, false, false, true, none },
        { "freq", true, false, false, false, below },
        { "make", true, false, false, false, below },
    };

    for (const auto& c : cases)
    {
        const auto& control = PageFixture::control (*page, c.id);
        const bool hasSlider = control.slider != nullptr;
        EXPECT_EQ (hasSlider && control.slider->isRotary(), c.knob) << c.id;
        EXPECT_EQ (hasSlider && control.slider->getSliderStyle() == juce::Slider::LinearVertical, c.fader) << c.id;
        EXPECT_EQ (control.combo != nullptr, c.combo) << c.id;
        EXPECT_EQ (control.button != nullptr, c.button) << c.id;
        // Of all the entries, only "thr>gatebyp" gets a bypass button. "freq>" names no bypass
        // parameter and gets none.
        EXPECT_EQ (control.hasBypassButton, juce::String (c.id) == "thr") << c.id;
        if (hasSlider)
        {
            EXPECT_EQ (control.slider->getTextBoxPosition(), c.textBox) << c.id;
        }
        // The label shows the parameter's name, cut to 64 characters.
        EXPECT_EQ (control.label.getText(), parameter (c.id).getName (64)) << c.id;
        EXPECT_EQ (control.label.getParentComponent(), page.get()) << c.id;
        EXPECT_TRUE (control.label.isVisible()) << c.id;
    }

    auto& shape = *control (*page, "shape").combo;
    ASSERT_EQ (shape.getNumItems(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (shape.getItemId (i), i + 1);
    EXPECT_EQ (shape.getItemText (4), "E");

    // The reset button is the last control. Its label is not added to the page, and it has no
    // paramId.
    const auto& reset = *page->controls.getLast();
    EXPECT_EQ (reset.button->getButtonText(), "RESET");
    EXPECT_EQ (reset.label.getParentComponent(), nullptr);
    EXPECT_TRUE (reset.paramId.isEmpty());

    EXPECT_EQ (host.events.size(), 0u) << "building a page writes nothing";
}

TEST_F (PageControls, KnobAndFaderDragsWriteInsideOneGestureAndFollowTheHost)
{
    for (const char* id : { "gain", "out" })
    {
        host.clear();
        const float before = value (id);
        auto drag = pressAt (*page, knobCentre (control (*page, id)));
        // Dragging up by 20 px and then 40 px must raise the value by more than 1 inside one begin
        // and one end, with at least two changes.
        drag.moveBy (0.0f, -20.0f);
        drag.moveBy (0.0f, -40.0f);
        drag.release();

        EXPECT_GT (value (id), before + 1.0f) << id;
        EXPECT_EQ (host.count (HostLog::Event::begin), 1) << id;
        EXPECT_EQ (host.count (HostLog::Event::end), 1) << id;
        EXPECT_GE (host.count (HostLog::Event::change), 2) << id;
        EXPECT_TRUE (host.balanced()) << id;

        // A write from the host must move the slider, and the slider's text must match the
        // parameter's own text.
        hostSets (id, -6.0f);
        EXPECT_DOUBLE_EQ (control (*page, id).slider->getValue(), -6.0) << id;
        EXPECT_EQ (control (*page, id).slider->getTextFromValue (-6.0), parameter (id).getText (parameter (id).getValue(), 0)) << id;
    }

    // A double-click returns the knob to the parameter's default.
    EXPECT_TRUE (control (*page, "gain").slider->isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (control (*page, "gain").slider->getDoubleClickReturnValue(), 0.0);
}

TEST_F (PageControls, ComboBoxesSelectAndFollow)
{
    auto& combo = *control (*page, "shape").combo;
    // Selecting index 3 writes 3. A host value of 1 then selects item ID 2.
    combo.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (value ("shape"), 3.0f);
    EXPECT_EQ (host.count (HostLog::Event::begin), 1);
    EXPECT_TRUE (host.balanced());

    hostSets ("shape", 1.0f);
    EXPECT_EQ (combo.getSelectedId(), 2);
}

TEST_F (PageControls, SwitchesShowTheirChoiceAndLightOnTheRightOne)
{
    auto& speed = *control (*page, "speed").button;
    auto& fast = *control (*page, "fast").button;
    EXPECT_EQ (speed.getButtonText(), "Normal");
    EXPECT_FALSE (speed.getToggleState());
    EXPECT_EQ (fast.getButtonText(), "Slow");
    // A plain switch lights on its second choice, while the "~" entry lights on its first.
    EXPECT_TRUE (fast.getToggleState()) << "the cycle prefix lights a switch on its first choice";

    clickButton (speed);
    EXPECT_EQ (value ("speed"), 1.0f);
    EXPECT_EQ (speed.getButtonText(), "Fast");
    EXPECT_TRUE (speed.getToggleState());
    clickButton (fast);
    EXPECT_EQ (fast.getButtonText(), "Fast");
    EXPECT_FALSE (fast.getToggleState());
    EXPECT_EQ (host.count (HostLog::Event::begin), 2);
    EXPECT_EQ (host.count (HostLog::Event::change), 2);
    EXPECT_TRUE (host.balanced());

    hostSets ("speed", 0.0f);
    EXPECT_EQ (speed.getButtonText(), "Normal");
    EXPECT_FALSE (speed.getToggleState());
}

TEST_F (PageFixture, CycleButtonsStepThroughTheirChoices)
{
    auto page = makePage ({ "~ratio", "~mode" });
    struct Step
    {
        float value;
        const char* text;
        bool lit;
        juce::Colour onColour;
    };
    struct Case
    {
        const char* id;
        Step steps[4]; // the starting state, then one per click
    };
    // The cycle order need not follow the values: mode goes 0, 2, 1 and back to 0, lit orange on
    // Fast, cyan on Slow and unlit on Off.
    const Case cases[] = {
        { "ratio", { { 0, "2:1", true, cdl::kCyan }, { 1, "4:1", true, cdl::kCyan }, { 2, "10:1", true, cdl::kCyan }, { 0, "2:1", true, cdl::kCyan } } },
        { "mode", { { 0, "Off", false, cdl::kCyan }, { 2, "Fast", true, cdl::kOrange }, { 1, "Slow", true, cdl::kCyan }, { 0, "Off", false, cdl::kCyan } } },
    };

    for (const auto& c : cases)
    {
        auto& button = *control (*page, c.id).button;
        for (size_t i = 0; i < std::size (c.steps); ++i)
        {
            if (i > 0)
                clickButton (button);
            const auto& step = c.steps[i];
            EXPECT_EQ (value (c.id), step.value) << c.id << " step " << i;
            EXPECT_EQ (button.getButtonText(), step.text) << c.id << " step " << i;
            EXPECT_EQ (button.getToggleState(), step.lit) << c.id << " step " << i;
            EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), step.onColour) << c.id << " step " << i;
        }
    }
    // Six clicks in all, three per button, each in its own gesture.
    EXPECT_EQ (host.count (HostLog::Event::begin), 6);
    EXPECT_TRUE (host.balanced());
}

TEST_F (PageControls, ResetButtonReturnsItsParametersToTheirDefaults)
{
    hostSets ("gain", 5.0f);
    hostSets ("thr", -40.0f);
    host.clear();

    clickButton (*page->controls.getLast()->button);
    EXPECT_EQ (value ("gain"), 0.0f);
    // " thr " is trimmed to "thr" and "nope" is skipped, so exactly two gestures begin.
    EXPECT_EQ (value ("thr"), -20.0f) << "IDs are trimmed";
    EXPECT_EQ (host.count (HostLog::Event::begin), 2);
    EXPECT_TRUE (host.balanced());
    EXPECT_FALSE (page->controls.getLast()->button->getToggleState());
}

TEST_F (PageFixture, ResetButtonsWithoutParametersDoNothing)
{
    // Reset entries with no list, with only missing IDs, or with an empty list must write nothing
    // when clicked.
    auto page = makePage ({ "*NONE", "*MISS:nope, other", "*EMPTY:" });
    for (auto* c : page->controls)
        clickButton (*c->button);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (PageControls, GlobalBypassIsAFlatPowerButtonThatFlipsItsParameter)
{
    auto& bypass = *page->globalBypassButton;
    EXPECT_EQ (bypass.getButtonText(), "BYPASS");
    EXPECT_TRUE (bypass.getProperties().contains (cdl::Look::kFlatProperty));
    EXPECT_TRUE (bypass.getProperties().contains (cdl::Look::kPowerProperty));
    EXPECT_EQ (bypass.findColour (juce::TextButton::buttonOnColourId), cdl::kBlue);
    EXPECT_FALSE (bypass.getToggleState());

    clickButton (bypass);
    EXPECT_EQ (value ("bypass"), 1.0f);
    EXPECT_TRUE (bypass.getToggleState());
    EXPECT_TRUE (host.balanced());

    hostSets ("bypass", 0.0f);
    EXPECT_FALSE (bypass.getToggleState());
}

TEST_F (PageFixture, BypassLinksDimTheirKnobAndStopItsClicks)
{
    struct Case
    {
        const char* knob;
        const char* bypass;
        const char* text;
        juce::Colour onColour;
        juce::Colour onText;
    };
    const Case cases[] = {
        { "thr", "gatebyp", "OFF", cdl::kStageOff, cdl::kCream.withAlpha ((juce::uint8) 0xCC) },
        { "freq", "hpfbyp", "BYPASS", cdl::kBlue, juce::Colours::white },
        { "make", "makeauto", "AUTO", cdl::kBlue, juce::Colours::white },
        { "gain", "bypass", "BYPASS", cdl::kBlue, juce::Colours::white },
    };

    for (const auto& c : cases)
    {
        const auto entry = juce::String (c.knob) + ">" + c.bypass;
        auto page = makePage ({ entry });
        page->setVisible (true);
        auto& control = PageFixture::control (*page, c.knob);
        auto& knob = *control.slider;
        auto& button = *control.button;
        EXPECT_EQ (control.bypassParam, &parameter (c.bypass)) << entry;
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), c.onColour) << entry;
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), c.onText) << entry;

        // Active: the button shows the knob's value in the parameter's own format.
        hostSets (c.knob, parameter (c.knob).convertFrom0to1 (0.75f));
        EXPECT_EQ (button.getButtonText(), parameter (c.knob).getCurrentValueAsText()) << entry;
        EXPECT_FALSE (button.getToggleState()) << entry;
        EXPECT_EQ (knob.getAlpha(), 1.0f) << entry;
        EXPECT_EQ (page->getComponentAt (knobCentre (control)), &knob) << entry;

        host.clear();
        clickButton (button);
        EXPECT_EQ (parameter (c.bypass).getValue(), 1.0f) << entry;
        EXPECT_EQ (button.getButtonText(), c.text) << entry;
        EXPECT_TRUE (button.getToggleState()) << entry;
        // Bypassed, the knob fades to 0.35 alpha and lets presses through to the page.
        EXPECT_NEAR (knob.getAlpha(), 0.35f, 1.0f / 255) << entry;
        EXPECT_EQ (page->getComponentAt (knobCentre (control)), page.get()) << entry << ": a press reaches the page";

        // A press on the switched-off knob switches the stage back on and leaves the knob.
        const float knobValue = value (c.knob);
        // This press and drag must switch the bypass back off without moving the knob: together
        // with the click, that is two gestures.
        auto press = pressAt (*page, knobCentre (control));
        press.moveBy (0.0f, -30.0f);
        press.release();
        EXPECT_EQ (parameter (c.bypass).getValue(), 0.0f) << entry;
        EXPECT_EQ (value (c.knob), knobValue) << entry;
        EXPECT_EQ (knob.getAlpha(), 1.0f) << entry;
        EXPECT_EQ (host.count (HostLog::Event::begin), 2) << entry;
        EXPECT_TRUE (host.balanced()) << entry;
    }
}

TEST_F (PageFixture, DimmedKnobWakesOnTheFirstPressAndTurnsOnTheSecond)
{
    auto page = makePage ({ "?make" });
    page->setVisible (true);
    auto& control = PageFixture::control (*page, "make");
    EXPECT_TRUE (control.dimmed);
    EXPECT_NEAR (control.slider->getAlpha(), 0.38f, 1.0f / 255);
    EXPECT_NEAR (control.label.getAlpha(), 0.55f, 1.0f / 255);

    // The first press only wakes the knob: it writes nothing and restores full alpha. The second
    // press writes.
    auto first = pressAt (*page, knobCentre (control));
    first.moveBy (0.0f, -40.0f);
    first.release();
    EXPECT_FALSE (control.dimmed);
    EXPECT_EQ (control.slider->getAlpha(), 1.0f);
    EXPECT_EQ (control.label.getAlpha(), 1.0f);
    EXPECT_EQ (value ("make"), 0.0f);
    EXPECT_TRUE (host.events.empty());

    auto second = pressAt (*page, knobCentre (control));
    second.moveBy (0.0f, -40.0f);
    second.release();
    EXPECT_GT (value ("make"), 0.0f);
    EXPECT_TRUE (host.balanced());
}

TEST_F (PageFixture, DimmedKnobWithABypassLinkTakesItsStateFromTheLink)
{
    auto page = makePage ({ "?make>makeauto" });
    page->setVisible (true);
    auto& control = PageFixture::control (*page, "make");
    // With the link off, the knob keeps full alpha and takes presses; only the label is dimmed, to
    // 0.55.
    EXPECT_EQ (control.slider->getAlpha(), 1.0f);
    EXPECT_NEAR (control.label.getAlpha(), 0.55f, 1.0f / 255);
    EXPECT_EQ (page->getComponentAt (knobCentre (control)), control.slider.get());

    // Switched off and dimmed: the press only wakes the knob; the stage stays off.
    hostSets ("makeauto", 1.0f);
    // Once the link is on, a press only wakes the knob, and "makeauto" stays at 1.
    pressAt (*page, knobCentre (control)).release();
    EXPECT_FALSE (control.dimmed);
    EXPECT_EQ (value ("makeauto"), 1.0f);
}
} // namespace
