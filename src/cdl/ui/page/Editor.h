// A page of the editor: a grid of controls bound to the parameters of one tree, built from a
// short layout description, with a title and logo panel on the left, a main meter on the right
// and decorations (status texts, mini toggles, knob arcs) added by its owner. The page and its
// controls keep what they paint as images between changes, so a tick's repaint mostly copies.
// Message thread.
//
// The class is split by concern: construction and the controls' behaviour (Editor.cpp,
// EditorControls.cpp), decorations (EditorDecorations.cpp), layout, painting, timer and mouse
// (EditorView.cpp).
#pragma once

#include "cdl/ui/CachedLayer.h"
#include "cdl/ui/Look.h"
#include "cdl/ui/page/DragGestureGuard.h"
#include "cdl/ui/page/PageLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cdl
{
class Editor : public juce::AudioProcessorEditor,
               public juce::Timer
{
public:
    using LevelSource = std::function<float()>;
    using TextSource = std::function<juce::String()>;
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<int>)>;

    /** Builds the page from the layout description. meterLevel gives the main meter's value in
        dB, meterRange its full scale; meterText, when set, replaces the meter's value text (and
        the caption after a "\n"). The grid has at most maxColumns columns. */
    Editor (juce::AudioProcessor& processor,
            juce::AudioProcessorValueTreeState& state,
            juce::StringArray layoutDescription,
            juce::String title,
            juce::String meterCaption,
            LevelSource meterLevel,
            float meterRange,
            TextSource meterText,
            int maxColumns);
    ~Editor() override;

    //==============================================================================
    // Decorations, added by the page's owner after construction.

    /** Shows text() on the button of control id at every tick; a leading "!" blinks it. */
    void setButtonStatus (const juce::String& id, TextSource text);
    /** A small toggle for parameter paramId beside the label of control controlId. */
    void addMiniToggle (const juce::String& controlId, const juce::String& paramId, const juce::String& text);
    /** An arc around knob id up to level(), in the knob parameter's own unit. */
    void addKnobLevel (const juce::String& id, LevelSource level);
    /** An arc growing back from the end of knob id's travel, value() / fullScale of it. */
    void addKnobMeter (const juce::String& id, LevelSource value, float fullScale);
    /** Colours the value arc and the label of knob id. */
    void setAccent (const juce::String& id, juce::Colour colour);
    /** Places the mini toggles beside their controls' labels. */
    void placeRings();

    /** The text of the latency strip for a latency in samples at a sample rate. */
    static juce::String latencyText (int latencySamples, double sampleRate);

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    /** One grid cell. Members are destroyed bottom-up, so every attachment goes before the
        component it is bound to, and the drag guard before everything. */
    struct Control
    {
        int x = 0; // relative to the grid origin
        int y = 0;
        int height = 0;
        juce::String paramId; // empty for a reset button
        bool dimmed = false;
        bool inRing = false;
        juce::RangedAudioParameter* bypassParam = nullptr;
        juce::Label label;
        std::unique_ptr<juce::Slider> slider;
        std::unique_ptr<juce::ComboBox> combo;
        std::unique_ptr<juce::TextButton> button;
        std::unique_ptr<juce::ParameterAttachment> buttonAttachment;
        bool hasBypassButton = false;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachment;
        std::unique_ptr<DragGestureGuard> dragGuard;
    };

    struct Section
    {
        juce::String title;
        int y = 0; // the header's top, relative to the grid origin
    };

    struct ButtonStatus
    {
        juce::String paramId;
        TextSource text;
        bool lastAlert = false;
        juce::uint8 lastPhase = 0;
        bool coloursSaved = false;
        juce::Colour savedButtonColour;
        juce::Colour savedTextOffColour;
    };

    struct MiniRef
    {
        std::unique_ptr<juce::TextButton> button;
        std::unique_ptr<juce::ParameterAttachment> attachment;
        Control* control = nullptr;
    };

    /** held and smoothed below are proportions of the knob's travel, 0 to 1. */
    struct KnobLevel
    {
        juce::String paramId;
        LevelSource level;
        float held = 0.0f;
    };

    struct KnobMeter
    {
        juce::String paramId;
        LevelSource value;
        float fullScale = 1.0f;
        float smoothed = 0.0f;
    };

    struct KnobThreshold
    {
        juce::String paramId;
        LevelSource level; // 0 to 1
        float smoothed = 0.0f;
    };

    //==============================================================================
    // The page's records, in the order that makes destruction safe: what refers to a
    // component is declared after it.
    juce::AudioProcessorValueTreeState& state;
    Painter backdrop;
    Look look;
    juce::OwnedArray<Control> controls; // layout order
    std::vector<MiniRef> miniToggles;
    std::unique_ptr<juce::TextButton> globalBypassButton;
    std::unique_ptr<juce::ParameterAttachment> globalBypassAttachment;
    juce::Image logo;
    CachedLayer background { CachedLayer::Content::opaque }; // all the page paints under its children but the meter
    juce::String backgroundLatency;                          // the latency text the background shows
    int columns = 1;
    std::vector<Section> sections;
    std::vector<std::pair<int, int>> ringGroups; // first and last index into controls

    juce::String title;
    juce::String meterCaption;
    LevelSource meterLevel;
    float meterRange = 0.0f;
    TextSource meterText;
    float tickStep = 0.0f;   // dB between the main meter's ticks; 0 draws none
    LevelSource meterMarker; // dB of the main meter's marker line

    std::vector<KnobThreshold> knobThresholds;
    std::vector<KnobLevel> knobLevels;
    std::vector<KnobMeter> knobMeters;
    std::vector<ButtonStatus> buttonStatuses;

    /** The millisecond clock of the status blink. */
    std::function<juce::uint32()> clock = []
    { return juce::Time::getMillisecondCounter(); };

    float meterSmoothed = 0.0f; // dB, never below 0
    juce::Rectangle<int> meterBounds;
    int shownLatency = -1;

private:
    /** A control record at the cell's place, without components. */
    static std::unique_ptr<Control> cellControl (const page::LayoutCell&);
    std::unique_ptr<Control> makeControl (const page::LayoutCell&);
    std::unique_ptr<Control> makeResetButton (const page::LayoutCell&);
    void makeChoiceControl (Control&, juce::AudioParameterChoice&, page::Prefix);
    void makeSwitch (Control&, juce::AudioParameterChoice&, bool litOnFirst);
    void makeCycle (Control&, juce::AudioParameterChoice&);
    void makeKnob (Control&, juce::RangedAudioParameter&, const page::LayoutCell&);
    void makeBypassLink (Control&, juce::RangedAudioParameter& bypass);
    void makeGlobalBypass (juce::RangedAudioParameter&);

    /** Adds and shows a child whose paint is kept as an image until it repaints. */
    void addBuffered (juce::Component&);
    /** The first control with this parameter ID, or null. */
    Control* findControl (const juce::String& id) const;
    void updateStatuses();
    void paintKnobArcs (juce::Graphics&);
    void paintBackground (juce::Graphics&);
    void paintRingFrames (juce::Graphics&);
    void paintMeter (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace cdl
