// A small made-up plug-in for editor page tests: a processor with a few parameters of each kind,
// a log of what reaches the host (changes and gestures), and a page built over it.
#pragma once

#include "cdl/ui/page/Editor.h"
#include "support/PageControl.h"

#include <gtest/gtest.h>

#include <map>

namespace vortane::test
{
// Holds an AudioProcessorValueTreeState over the parameters from layout() and nothing else:
// processBlock is empty, no state is saved and createEditor returns nullptr, so tests build the
// page themselves through PageFixture::makePage.
class PageTestProcessor : public juce::AudioProcessor
{
public:
    // The tree gets no undo manager, and since apvts is the only member it is built with the
    // processor and registers every parameter of layout() on it.
    PageTestProcessor() :
        apvts (*this, nullptr, "PageTest", layout())
    {
    }

    // Sixteen parameters: five floats, ten choices and one bool. The processor numbers them in the
    // order they are added here, and HostLog records those numbers, so reordering these lines
    // changes the indices a test sees.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        using Float = juce::AudioParameterFloat;
        using Choice = juce::AudioParameterChoice;
        const auto id = [] (const char* name)
        { return juce::ParameterID { name, 1 }; };
        // Only gain, thr, out and make carry the dB label; freq has none.
        const auto db = juce::AudioParameterFloatAttributes().withLabel ("dB");

        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        parameters.add (std::make_unique<Float> (id ("gain"), "Gain", juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f, db));
        parameters.add (std::make_unique<Float> (id ("thr"), "Threshold", juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), -20.0f, db));
        // A skew of 0.25 gives the low end of 20 Hz to 20 kHz most of the normalised range, so the
        // 1 kHz default maps to about 0.47 rather than about 0.05.
        parameters.add (std::make_unique<Float> (id ("freq"), "Frequency", juce::NormalisableRange<float> (20.0f, 20000.0f, 1.0f, 0.25f), 1000.0f));
        parameters.add (std::make_unique<Float> (id ("out"), "Output", juce::NormalisableRange<float> (-24.0f, 12.0f, 0.1f), 0.0f, db));
        parameters.add (std::make_unique<Float> (id ("make"), "Makeup", juce::NormalisableRange<float> (0.0f, 20.0f, 0.1f), 0.0f, db));
        parameters.add (std::make_unique<Choice> (id ("speed"), "Speed", juce::StringArray { "Normal", "Fast" }, 0));
        parameters.add (std::make_unique<Choice> (id ("ratio"), "Ratio", juce::StringArray { "2:1", "4:1", "10:1" }, 0));
        parameters.add (std::make_unique<Choice> (id ("mode"), "Mode", juce::StringArray { "Off", "Slow", "Fast" }, 0));
        parameters.add (std::make_unique<Choice> (id ("shape"), "Shape", juce::StringArray { "A", "B", "C", "D", "E" }, 0));
        parameters.add (std::make_unique<Choice> (id ("learn"), "Learn", juce::StringArray { "Learn", "Listen" }, 0));
        // Index 0 of gatebyp and hpfbyp is On, so a choice value of 1 means the switch is off or
        // bypassed.
        parameters.add (std::make_unique<Choice> (id ("gatebyp"), "Gate Switch", juce::StringArray { "On", "Off" }, 0));
        parameters.add (std::make_unique<Choice> (id ("hpfbyp"), "HPF Switch", juce::StringArray { "On", "Bypass" }, 0));
        parameters.add (std::make_unique<Choice> (id ("makeauto"), "Makeup Mode", juce::StringArray { "Manual", "Auto" }, 0));
        parameters.add (std::make_unique<Choice> (id ("long"), "Long", juce::StringArray { "Short", "Long" }, 0));
        parameters.add (std::make_unique<Choice> (id ("fast"), "Fast", juce::StringArray { "Slow", "Fast" }, 0));
        parameters.add (std::make_unique<juce::AudioParameterBool> (id ("bypass"), "Bypass", false));
        return parameters;
    }

    const juce::String getName() const override { return "PageTest"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState apvts;
};

/** What the host hears of the parameters: every change and every gesture, in order. */
struct HostLog : juce::AudioProcessorListener
{
    // One entry per listener call: what happened and to which parameter index; the value of a
    // change is dropped.
    struct Event
    {
        enum Kind
        {
            begin,
            change,
            end
        } kind;
        int index;
    };
    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ Event::change, index }); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Event::begin, index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Event::end, index }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Counts events of one kind over all parameters, so two drags of one control give count(begin)
    // == 2.
    int count (Event::Kind kind) const
    {
        return (int) std::count_if (events.begin(), events.end(), [kind] (const Event& e)
                                    { return e.kind == kind; });
    }

    /** Every change lies inside an open gesture of its parameter, and every gesture is closed. */
    bool balanced() const
    {
        // Open gestures per parameter index; operator[] starts an unseen index at 0.
        std::map<int, int> open;
        for (const auto& e : events)
        {
            // The post-increment tests the old count, so a second begin on a parameter already
            // inside a gesture fails.
            if (e.kind == Event::begin && open[e.index]++ != 0)
                return false;
            // An end must bring the count back to exactly 0; an end with no begin gives -1 and
            // fails.
            if (e.kind == Event::end && --open[e.index] != 0)
                return false;
            // A change needs exactly one open gesture of its own parameter; a change with none
            // looks up 0 and fails.
            if (e.kind == Event::change && open[e.index] != 1)
                return false;
        }
        // Any gesture still open fails; an empty log passes.
        return std::all_of (open.begin(), open.end(), [] (const auto& o)
                            { return o.second == 0; });
    }

    // Lets a test drop events from its set-up, such as hostSets writes, before checking what the
    // page sends.
    void clear() { events.clear(); }
};

// Gives each test a fresh processor with HostLog listening to it, plus helpers to build a page and
// to read or write parameters by id.
struct PageFixture : testing::Test
{
    PageTestProcessor processor;
    HostLog host;

    // The destructor body removes the listener before host and processor are destroyed, so the
    // processor never keeps a pointer to a dead log.
    PageFixture() { processor.addListener (&host); }
    ~PageFixture() override { processor.removeListener (&host); }

    // Defaults are eleven columns, a meter that always reads 0, a range of 40 and no meter text.
    // The page refers to processor and apvts, so it must not outlive the fixture.
    std::unique_ptr<cdl::Editor> makePage (
        const juce::StringArray& layout,
        int maxColumns = 11,
        cdl::Editor::LevelSource meterLevel = []
        { return 0.0f; },
        float meterRange = 40.0f,
        cdl::Editor::TextSource meterText = {})
    {
        // maxColumns goes last here, though it is the second argument of makePage.
        return std::make_unique<cdl::Editor> (processor, processor.apvts, layout, "Vortane", "Gate", std::move (meterLevel), meterRange, std::move (meterText), maxColumns);
    }

    // The id must name one of the parameters in layout(), since the result of getParameter is
    // dereferenced unchecked.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    // The value in the parameter's own units, so thr reads -20 until it is changed.
    float value (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    /** A change as the host would make it, outside the editor. */
    void hostSets (const char* id, float realValue)
    {
        // setValueNotifyingHost reports a change with no gesture around it, so balanced() is false
        // after this until clear() is called.
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (realValue));
    }

    static cdl::Editor::Control& control (cdl::Editor& page, const char* id) { return pageControl (page, id); }
};
} // namespace vortane::test
