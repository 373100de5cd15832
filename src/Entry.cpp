// The plug-in's creation function, called by every format wrapper.
#include "engine/VortaneProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VortaneProcessor();
}
