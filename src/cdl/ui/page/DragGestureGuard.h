// Keeps the host's change gestures balanced when a knob or fader goes away during a drag: the
// slider's attachment opens a gesture when a drag starts and closes it when the drag ends, but
// a slider destroyed in the middle of a drag never tells it. Message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace cdl
{
class DragGestureGuard : private juce::Slider::Listener
{
public:
    DragGestureGuard (juce::Slider& sliderToWatch, juce::RangedAudioParameter& parameterOfSlider) :
        slider (sliderToWatch),
        parameter (parameterOfSlider)
    {
        slider.addListener (this);
    }

    ~DragGestureGuard() override
    {
        slider.removeListener (this);
        if (dragging)
            parameter.endChangeGesture();
    }

    DragGestureGuard (const DragGestureGuard&) = delete;
    DragGestureGuard& operator= (const DragGestureGuard&) = delete;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { dragging = true; }
    void sliderDragEnded (juce::Slider*) override { dragging = false; }

    juce::Slider& slider;
    juce::RangedAudioParameter& parameter;
    bool dragging = false;
};
} // namespace cdl
