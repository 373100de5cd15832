#include "engine/state/StateXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <string_view>

namespace vortane
{
namespace
{
    // An opening tag that lets an element hold children ends in a '>' that no '/' precedes (a
    // comment, a quoted value or a name never ends in '/'), so the count of such '>' bounds the
    // nesting depth from above. A saved state has three: declaration, root and end tag.
    constexpr int kMaxContainerTags = 64;

    bool isSafeToParse (std::string_view text)
    {
        // The parser stops at the first zero byte.
        text = text.substr (0, text.find ('\0'));

        if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
            return false;

        if (text.find ("<!DOCTYPE") != std::string_view::npos)
            return false;

        // Inside an element, the parser steps back over a processing instruction to read the
        // text after it as a text block, finds the instruction's '<' first and starts over, for
        // ever. A saved state has one instruction, its declaration, ahead of every tag.
        if (const auto firstTag = text.find ('<'); firstTag != std::string_view::npos && text.find ("<?", firstTag + 1) != std::string_view::npos)
            return false;

        int containerTags = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '>' && (i == 0 || text[i - 1] != '/') && ++containerTags > kMaxContainerTags)
                return false;

        return true;
    }
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    // The text that getXmlFromBinary would parse (it also checks the magic number).
    constexpr int kHeaderBytes = 8;
    if (data == nullptr || sizeInBytes <= kHeaderBytes)
        return nullptr;

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return nullptr;

    const std::string_view text (static_cast<const char*> (data) + kHeaderBytes,
                                 (size_t) std::min (sizeInBytes - kHeaderBytes, textLength));
    if (! isSafeToParse (text))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
} // namespace vortane
