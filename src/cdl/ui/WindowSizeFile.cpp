// Reading and writing the window-size file. Message thread only.
#include "cdl/ui/WindowSizeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cdl
{
namespace
{
    constexpr int kMaxFileBytes = 16; // "100" with blanks around it fits easily
    constexpr int kMaxDigits = 3; // after leading zeros: more can never be 85 or 75
} // namespace

juce::File uiScaleFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("Cendral")
        .getChildFile ("window-size.txt");
}

float scaleFromText (const juce::String& text)
{
    // Kept alive while its characters are read: trim() may return a new string.
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = p.getAndAdvance() == '-';

    while (*p == '0')
        ++p;

    int number = 0, digits = 0;
    for (; p.isDigit(); ++p)
    {
        if (++digits > kMaxDigits)
            return 1.0f;
        number = number * 10 + (int) (*p - '0');
    }

    if (negative)
        return 1.0f;
    return number == 85 ? 0.85f : number == 75 ? 0.75f
                                               : 1.0f;
}

juce::String readWindowSizeText (const juce::File& file)
{
    // Opened without blocking and checked on the open descriptor, so that nothing can swap
    // in a FIFO between the check and the read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};

    char bytes[kMaxFileBytes];
    ssize_t length = 0;
    struct stat info;
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= kMaxFileBytes)
        length = ::read (fd, bytes, sizeof (bytes));
    ::close (fd);

    // Like the framework's text loading, a leading byte-order mark is not part of the text.
    const char* text = bytes;
    if (length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        text += 3;
        length -= 3;
    }

    // The framework's decoder steps over a multi-byte character whole, past the end of the
    // bytes when the file cuts one short: text that is not UTF-8 counts as none.
    if (length <= 0 || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return {};

    return juce::String::fromUTF8 (text, (int) length);
}

float readStoredScale()
{
    return scaleFromText (readWindowSizeText (uiScaleFile()));
}

void storeScale (float scale)
{
    const auto file = uiScaleFile();
    if (file.getParentDirectory().createDirectory())
        file.replaceWithText (juce::String (juce::roundToInt (scale * 100.0f)));
}
} // namespace cdl
