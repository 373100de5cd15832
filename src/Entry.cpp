// The plug-in's creation function and its answer to the host's editor request, called by every
// format wrapper (the editor request on the message thread).
#include "cdl/ui/ScaledEditor.h"
#include "editor/EditorAssembly.h"
#include "engine/VortaneProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VortaneProcessor();
}

// The host's window is the scaling wrapper, which owns the assembled editor.
juce::AudioProcessorEditor* VortaneProcessor::createEditor()
{
    return new cdl::ScaledEditor (*this, createVortaneEditor (*this));
}
