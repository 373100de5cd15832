// Pages that go away at awkward moments, pages built over IDs that name nothing, and values no
// parameter should hold. Meant to run under the address and undefined-behaviour sanitizers.
#include "cdl/ui/page/PageFixture.h"
#include "support/MessageLoop.h"
#include "support/Mouse.h"
#include "support/Render.h"

#include <atomic>
#include <memory>
#include <thread>

using vortane::test::HostLog;
using vortane::test::PageFixture;

namespace
{
// Each entry is a plain knob, a fader and a knob with a bypass link. In each case, destroying the
// page mid-drag must send the one missing gesture end.
TEST_F (PageFixture, DestroyingAPageDuringADragEndsItsGesture)
{
    for (const char* entry : { "gain", "|out", "thr>gatebyp" })
    {
        host.clear();
        auto page = makePage ({ entry });
        auto& knob = *page->controls[0]->slider;
        vortane::test::MouseDrag drag (knob, knob.getLocalBounds().getCentre().toFloat());
        // Dragging 30 pixels up changes the value, which opens the gesture before the page is
        // destroyed.
        drag.moveBy (0.0f, -30.0f);
        ASSERT_EQ (host.count (HostLog::Event::begin), 1) << entry;
        ASSERT_EQ (host.count (HostLog::Event::end), 0) << entry;

        page.reset();
        EXPECT_EQ (host.count (HostLog::Event::end), 1) << entry;
        EXPECT_TRUE (host.balanced()) << entry;
    }
}

// Every provider the page can call bumps one counter. Once the page is destroyed, the counter must
// not move, whether through a timer, a parameter listener or an asynchronous update.
TEST_F (PageFixture, NothingOfAPageRunsAfterItIsGone)
{
    std::atomic<int> calls { 0 };
    const auto counted = [&calls]
    { ++calls; return 3.0f; };
    {
        // The page is made visible below so its timer runs; the wait for six calls shows that the
        // providers really are polled before destruction.
        auto page = makePage ({ "!bypass", "learn", "thr>gatebyp", "~mode", "shape", "make" }, 11, counted, 40.0f, [&calls]
                              { ++calls; return juce::String ("-1.0 dB\nGR"); });
        page->tickStep = 10.0f;
        page->meterMarker = counted;
        page->setButtonStatus ("learn", [&calls]
                               { ++calls; return juce::String ("!Learn"); });
        page->addKnobLevel ("thr", counted);
        page->addKnobMeter ("make", counted, 20.0f);
        page->addMiniToggle ("thr", "long", "LONG");
        page->setVisible (true);

        ASSERT_TRUE (vortane::test::runMessageLoopUntil ([&calls]
                                                         { return calls >= 6; }))
            << "the page timer runs";
        vortane::test::render (*page);

        // Changes from another thread queue asynchronous updates that the page never sees.
        std::thread automation ([this]
                                {
            for (const char* id : { "gatebyp", "mode", "shape", "thr", "bypass", "long", "learn" })
                parameter (id).setValueNotifyingHost (1.0f); });
        // The thread is joined inside the page's scope, so its changes are queued before the page
        // is destroyed.
        automation.join();
    }

    const int atDestruction = calls;
    // Host-side changes after destruction would reach any listener the page had left attached.
    for (const char* id : { "gatebyp", "mode", "thr", "long" })
        hostSets (id, 0.0f);
    // A timer of the page's 33 ms period started now fires after every message already queued
    // and after the next tick of any page timer that had outlived the page.
    const auto ticked = std::make_shared<bool> (false);
    // The flag is held by a shared pointer that the callback copies, so it stays valid even if the
    // wait gives up early.
    juce::Timer::callAfterDelay (33, [ticked]
                                 { *ticked = true; });
    ASSERT_TRUE (vortane::test::runMessageLoopUntil ([ticked]
                                                     { return *ticked; }));
    EXPECT_EQ (calls, atDestruction);
}

TEST_F (PageFixture, IdsThatNameNoParameterAreSkipped)
{
    // Six entries make five controls, because "!nope" makes no global bypass and no control. The
    // ring group spans from "[ghost" at index 0 to "=ghost3]" at index 3.
    auto page = makePage ({ "!nope", "[ghost", "gain>nobyp", "?ghost2>gatebyp", "=ghost3]", "speed" });
    EXPECT_EQ (page->globalBypassButton, nullptr);
    ASSERT_EQ (page->controls.size(), 5);
    ASSERT_EQ (page->ringGroups.size(), 1u);
    EXPECT_EQ (page->ringGroups[0], std::make_pair (0, 3));

    for (const int i : { 0, 2, 3 })
    {
        const auto& ghost = *page->controls[i];
        // A control whose ID names no parameter gets no widget, and its label is never added to
        // the page.
        EXPECT_TRUE (ghost.slider == nullptr && ghost.button == nullptr && ghost.combo == nullptr) << ghost.paramId;
        EXPECT_EQ (ghost.label.getParentComponent(), nullptr) << ghost.paramId;
    }

    const auto& gain = *page->controls[1];
    EXPECT_FALSE (gain.hasBypassButton);
    EXPECT_EQ (gain.bypassParam, nullptr);
    // When the linked bypass parameter is missing, the knob keeps its text box below, as a knob
    // without a link does.
    EXPECT_EQ (gain.slider->getTextBoxPosition(), juce::Slider::TextBoxBelow) << "a missing bypass leaves a plain knob";

    page->setButtonStatus ("ghost", []
                           { return juce::String ("!x"); });
    page->addKnobLevel ("ghost", []
                        { return 1.0f; });
    page->addKnobMeter (
        "ghost2", []
        { return 1.0f; },
        20.0f);
    page->knobThresholds.push_back ({ "ghost3", []
                                      { return 1.0f; } });
    // A toggle is still added for a ghost control but stays hidden, because the ghost's label is
    // not shown.
    page->addMiniToggle ("ghost", "long", "LONG");
    page->setAccent ("ghost", juce::Colours::red);
    ASSERT_EQ (page->miniToggles.size(), 1u);
    EXPECT_FALSE (page->miniToggles[0].button->isVisible()) << "its control shows no label";

    page->setVisible (true);
    page->timerCallback();
    vortane::test::render (*page);
    // A press and release over the page must not reach the host for any ghost.
    vortane::test::MouseDrag (*page, { 250.0f, 110.0f }).release();
    EXPECT_TRUE (host.events.empty());
}

// Values outside the normalised range, and NaN, set from the host side must still leave each
// choice label valid and each arc proportion within 0 to 1.
TEST_F (PageFixture, NonFiniteParameterValuesNeverReachTheDrawing)
{
    auto page = makePage ({ "gain", "~mode", "speed", "shape", "thr>gatebyp" });
    page->addKnobLevel ("gain", []
                        { return 3.0f; });
    page->knobThresholds.push_back ({ "gain", []
                                      { return 0.5f; } });
    page->addKnobMeter (
        "thr", []
        { return 3.0f; },
        20.0f);
    page->setVisible (true);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float odd : { nan, 7.0f, -3.0f })
    {
        for (const char* id : { "gain", "mode", "speed", "shape", "thr", "gatebyp" })
            parameter (id).setValueNotifyingHost (odd);
        page->timerCallback();
        vortane::test::render (*page);

        EXPECT_TRUE (juce::StringArray ({ "Off", "Slow", "Fast" }).contains (control (*page, "mode").button->getButtonText())) << odd;
        EXPECT_TRUE (juce::StringArray ({ "Normal", "Fast" }).contains (control (*page, "speed").button->getButtonText())) << odd;
        for (const float proportion : { page->knobLevels[0].held, page->knobThresholds[0].smoothed, page->knobMeters[0].smoothed })
            EXPECT_TRUE (proportion >= 0.0f && proportion <= 1.0f) << odd;
    }
}
} // namespace
