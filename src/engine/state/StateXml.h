// Reads the XML of a saved-state blob (the framework's envelope) without trusting the blob.
// Called by setStateInformation on the host's thread.
#pragma once

#include <juce_core/juce_core.h>

namespace vortane
{
/** The XML that getXmlFromBinary finds in the blob, or nullptr when there is none or when its
    text is refused before parsing: malformed UTF-8 (the parser's character steps would run
    past the end of the text), a document type (the parser would expand its entities), a
    processing instruction after the first tag (inside an element the parser can loop on one
    for ever) or more elements that can hold children than a saved state has (the parser
    recurses once per nesting level, so deep nesting would overflow the host thread's stack). */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
} // namespace vortane
