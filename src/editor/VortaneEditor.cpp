// Message thread: built by the editor assembly, ticked every 66 ms, clicked by the user.
#include "editor/VortaneEditor.h"

#include "cdl/ui/Palette.h"
#include "engine/DrumType.h"
#include "engine/VortaneProcessor.h"

namespace
{
// Centred in the empty cell of the drum page's first row.
const juce::Rectangle<int> kDrumPagePhaseBounds { 1140, 102, 76, 20 };

const juce::String kEqOpenText = juce::String::fromUTF8 ("EQ \xe2\x96\xb4");
const juce::String kEqClosedText = juce::String::fromUTF8 ("EQ \xe2\x96\xbe");

// Off, a button shows the panel colour with textOff. On, it fills with the given colour and its
// text turns to the background colour.
void setButtonColours (juce::TextButton& button, juce::Colour on, juce::Colour textOff)
{
    button.setColour (juce::TextButton::buttonColourId, cdl::kPanel);
    button.setColour (juce::TextButton::buttonOnColourId, on);
    button.setColour (juce::TextButton::textColourOffId, textOff);
    button.setColour (juce::TextButton::textColourOnId, cdl::kBg);
}
} // namespace

// fromRaw rounds half to even and clamps, so 2.5 gives Tom and the drum page, 3.4 gives Overhead,
// and 3.5 or above gives Room and the room page.
int pageForType (float typeRaw) noexcept
{
    const auto type = vortane::drum::fromRaw (typeRaw);
    if (vortane::drum::isClose (type))
        return vortane::drumPage;
    return type == vortane::drum::overhead ? vortane::overheadPage : vortane::roomPage;
}

// Every page and both graphs start hidden, and show picks the visible ones. The free graph asks
// the processor for the sample rate at each call instead of keeping a copy.
VortaneEditor::VortaneEditor (VortaneProcessor& p, Pages newPages) :
    juce::AudioProcessorEditor (p), vortaneProcessor (p), cutFilters (p.apvts),
    pages (std::move (newPages)), drumEqGraph (p),
    freeEqGraph (
        p.apvts, p.scope, [&p]
        { return p.getSampleRate(); },
        "fq"),
    typeRaw (p.apvts.getRawParameterValue ("type"))
{
    for (auto& each : pages)
        addChildComponent (*each);
    addChildComponent (drumEqGraph);
    addChildComponent (freeEqGraph);
    setOpaque (true); // the paint fills the whole editor first

    setButtonColours (eqButton, cdl::kCyan, cdl::kCream.withAlpha ((juce::uint8) 0xCC));
    // Clicking flips the toggle before onClick runs, so onEqClick reads the new state.
    eqButton.setClickingTogglesState (true);
    eqButton.setToggleState (vortaneProcessor.eqOpen.load(), juce::dontSendNotification);
    eqButton.onClick = [this]
    { onEqClick(); };
    addChildComponent (eqButton);

    phaseButton.setButtonText (juce::String::fromUTF8 ("PHASE \xc3\x98"));
    phaseButton.setClickingTogglesState (true);
    setButtonColours (phaseButton, cdl::kOrange, cdl::kCream.withAlpha ((juce::uint8) 0xB2));
    phaseButton.setTooltip ("Invert the polarity");
    // The attachment keeps the button and the "phase" parameter in step in both directions.
    phaseAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        p.apvts, "phase", phaseButton);
    addAndMakeVisible (phaseButton);

    freeEqGraph.soloIndex = &p.freeEq.soloBand;
    // The free graph gets the cut filters' response in dB at a frequency, from the current cut
    // settings and the current sample rate.
    freeEqGraph.baseCurveDb = [this] (double frequency)
    { return vortane::cutFilterDb (cutFilters.current(), vortaneProcessor.getSampleRate(), frequency); };
}

VortaneEditor::~VortaneEditor()
{
    // The timer stops first so no tick can call show during teardown, and the attachment goes
    // before the button it is attached to.
    stopTimer();
    phaseAttachment.reset();
}

void VortaneEditor::show (int pageIndex)
{
    // The unsigned cast also sends negative indices above 1, so -1 and 5 both show the room page
    // (2).
    page = (unsigned) pageIndex <= 1u ? pageIndex : 2;
    const bool open = vortaneProcessor.eqOpen.load();
    shownOpen = open;

    for (int i = 0; i < vortane::pageCount; ++i)
        pages[(size_t) i]->setVisible (i == page);

    // A state restore may have changed eqOpen since the last click; the button follows it.
    eqButton.setToggleState (open, juce::dontSendNotification);
    eqButton.setButtonText (open ? kEqOpenText : kEqClosedText);
    eqButton.setVisible (true);
    // toFront (false) keeps both buttons above the pages and graphs without taking keyboard focus.
    eqButton.toFront (false);
    phaseButton.toFront (false);

    drumEqGraph.setVisible (open && page == vortane::drumPage);
    freeEqGraph.setVisible (open && page != vortane::drumPage);

    const auto& shownPage = shown();
    // With the panel open, a page 400 pixels high makes the editor 650 high. resized is called by
    // hand because setSize skips it when the size does not change, but the button and graph bounds
    // still depend on the shown page.
    setSize (shownPage.getWidth(), shownPage.getHeight() + (open ? kPanelHeight : 0));
    resized();
}

void VortaneEditor::timerCallback()
{
    const int wanted = pageForCurrentType();
    // Laying out again only on a change keeps the 66 ms tick cheap.
    if (wanted != page || vortaneProcessor.eqOpen.load() != shownOpen)
        show (wanted);
}

void VortaneEditor::paint (juce::Graphics& g)
{
    g.fillAll (cdl::kBg);
}

void VortaneEditor::resized()
{
    for (auto& each : pages)
        each->setBounds (0, 0, each->getWidth(), each->getHeight());

    const int w = shown().getWidth();
    const int h = shown().getHeight();
    eqButton.setBounds (60, h - 26, 70, 20);
    phaseButton.setBounds (page == vortane::drumPage
                               ? kDrumPagePhaseBounds
                               : juce::Rectangle<int> { w - 136, h - 17, 66, 15 });
    // The graphs sit just below the shown page and span the editor's full width. show keeps them
    // hidden while the panel is closed.
    drumEqGraph.setBounds (0, h, getWidth(), kPanelHeight);
    freeEqGraph.setBounds (0, h, getWidth(), kPanelHeight);
}

void VortaneEditor::onEqClick()
{
    vortaneProcessor.eqOpen.store (eqButton.getToggleState());
    show (pageForCurrentType());
}

int VortaneEditor::pageForCurrentType() const noexcept
{
    return pageForType (typeRaw->load());
}
