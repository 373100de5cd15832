// Gives a host test an X display of its own: starts Xvfb on a free display number from 64 up (it
// reports readiness through a pipe) for the rest of the test process, points DISPLAY at it and
// stops it when the process ends; Xvfb also ends with the process if it crashes. The test's main
// leaves DISPLAY naming no server, so a test never uses one that it did not start and that could
// stop under it. Like a host's toolkit, it ignores X protocol errors: JUCE sets its own handler
// only in applications of its own, and without a window manager it asks for window-manager
// properties that do not exist, which Xlib's default handler answers by ending the process.
// Called on the test's main thread before any window opens.
#pragma once

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vortane::test
{
class VirtualDisplay
{
public:
    /** True when the display runs, started on the first call. */
    static bool ensure()
    {
        static VirtualDisplay display;
        return display.server > 0;
    }

private:
    VirtualDisplay()
    {
        ignoreXErrors();

        // Never display 0, where another program's server may run.
        for (int number = kFirstDisplay; number < kFirstDisplay + 64 && server <= 0; ++number)
            if (start (number))
                setenv ("DISPLAY", (":" + std::to_string (number)).c_str(), 1);
    }

    /** Starts Xvfb on one display number; false when that number is taken or Xvfb fails. */
    bool start (int number)
    {
        int readyPipe[2];
        if (pipe (readyPipe) != 0)
            return false;

        server = fork();
        if (server == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            close (readyPipe[0]);
            const auto display = ":" + std::to_string (number);
            const auto fd = std::to_string (readyPipe[1]);
            execlp ("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1920x1200x24", (char*) nullptr);
            _exit (127);
        }
        close (readyPipe[1]);

        // Xvfb writes the number once it accepts connections; an empty read means it failed.
        std::string written;
        char c;
        while (server > 0 && read (readyPipe[0], &c, 1) == 1 && c != '\n')
            written += c;
        close (readyPipe[0]);

        if (! written.empty())
            return true;
        if (server > 0)
            waitpid (server, nullptr, 0);
        server = -1;
        return false;
    }

    ~VirtualDisplay()
    {
        if (server <= 0)
            return;
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }

    static void ignoreXErrors()
    {
        using Handler = int (*) (void* display, void* event);
        using SetHandler = Handler (*) (Handler);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
            if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                setHandler ([] (void*, void*)
                            { return 0; });
    }

    static constexpr int kFirstDisplay = 64;
    pid_t server = -1;
};
} // namespace vortane::test
