// The plug-in's top editor: shows the page of the current drum type and, while the equaliser panel
// is open, the matching graph under it, with the EQ and PHASE buttons. Lives inside the scaling
// wrapper, which follows its size. Message thread.
#pragma once

#include "cdl/ui/graph/FreeEqGraph.h"
#include "cdl/ui/page/Editor.h"
#include "editor/CutFilterResponse.h"
#include "editor/DrumEqGraph.h"
#include "editor/PageLayouts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class VortaneProcessor;

/** The page that shows a drum type, from the raw "type" value rounded half to even: the drum page
    below Overhead, else the overhead or room page. */
int pageForType (float typeRaw) noexcept;

class VortaneEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    using Pages = std::array<std::unique_ptr<cdl::Editor>, vortane::pageCount>;

    static constexpr int kPanelHeight = 250;
    static constexpr int kTickMs = 66;

    /** Takes the drum, overhead and room pages, in that order. */
    VortaneEditor (VortaneProcessor&, Pages);
    ~VortaneEditor() override;

    /** Shows a page (any index outside 0 .. 1 shows the room page) and lays the editor out for it
        and for the equaliser panel as the processor's eqOpen stands. */
    void show (int pageIndex);

    /** Follows the drum type and the eqOpen flag; run by the 66 ms timer. */
    void timerCallback() override;

    /** Starts following the drum type, every kTickMs. */
    void startFollowing() { startTimer (kTickMs); }

    void paint (juce::Graphics&) override;
    void resized() override;

    int shownPage() const noexcept { return page; }
    cdl::Editor& pageAt (int index) { return *pages[(size_t) index]; }
    DrumEqGraph& getDrumEqGraph() noexcept { return drumEqGraph; }
    cdl::FreeEqGraph& getFreeEqGraph() noexcept { return freeEqGraph; }
    juce::TextButton& getEqButton() noexcept { return eqButton; }
    juce::TextButton& getPhaseButton() noexcept { return phaseButton; }

private:
    void onEqClick();
    int pageForCurrentType() const noexcept;
    const cdl::Editor& shown() const { return *pages[(size_t) juce::jlimit (0, 2, page)]; }

    VortaneProcessor& vortaneProcessor; // the base class holds it only as a plain AudioProcessor
    vortane::CutFilterSource cutFilters;
    Pages pages;
    DrumEqGraph drumEqGraph;
    cdl::FreeEqGraph freeEqGraph;
    juce::TextButton eqButton;
    juce::TextButton phaseButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> phaseAttachment;
    const std::atomic<float>* typeRaw;
    int page = -1;
    bool shownOpen = false; // the eqOpen flag at the last show

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VortaneEditor)
};
