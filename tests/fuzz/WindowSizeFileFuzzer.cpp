// Fuzzes the window-size file: each input becomes the file's content in a fresh HOME and is
// read back through the scaled editor's reader, which must give 1.0, 0.85 or 0.75 whatever
// the file holds. Main thread.
#include "FuzzEnvironment.h"
#include "cdl/ui/WindowSizeFile.h"

#include <fcntl.h>
#include <unistd.h>

using vortane::fuzz::require;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vortane::fuzz::prepareProcess();
    require (cdl::uiScaleFile().getParentDirectory().createDirectory(), "the window-size file's folder could not be made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Written in place rather than through the framework's temporary file, which costs more
    // than the read that is fuzzed.
    static const auto path = cdl::uiScaleFile().getFullPathName().toStdString();
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require (fd >= 0 && ::write (fd, data, size) == (ssize_t) size && ::close (fd) == 0, "the window-size file could not be written");

    const float scale = cdl::readStoredScale();
    require (scale == 1.0f || scale == 0.85f || scale == 0.75f, "the scale is not 1.0, 0.85 or 0.75");
    return 0;
}
