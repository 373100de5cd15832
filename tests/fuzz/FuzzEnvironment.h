// What every harness sets up once per process, from LLVMFuzzerInitialize on the main thread
// (which becomes the message thread): fresh TMPDIR and HOME folders, so that no input reads
// or leaves anything in the user's files (the shared spectra file lives in TMPDIR), no X
// display, the framework, up until the process ends, and the harness's rig. A failed check
// prints what broke and aborts, which libFuzzer reports as a finding together with the input.
#pragma once

#include "support/NoDisplay.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// libFuzzer's entry points, which each harness defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace vortane::fuzz
{
inline void prepareProcess()
{
    namespace fs = std::filesystem;

    std::string pattern = (fs::temp_directory_path() / "vortane-fuzz-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();

    static const fs::path root = pattern;
    fs::create_directories (root / "tmp");
    fs::create_directories (root / "home");
    setenv ("TMPDIR", (root / "tmp").c_str(), 1);
    setenv ("HOME", (root / "home").c_str(), 1);
    vortane::test::useNoDisplay();
    std::atexit ([]
                 {
                     std::error_code ignored;
                     fs::remove_all (root, ignored); });

    // Never shut down: the framework's own statics may be gone by the time an exit handler
    // would run, and the instances the harnesses keep in statics need it to the end.
    juce::initialiseJuce_GUI();
}

/** A harness's rig: built once per process, by LLVMFuzzerInitialize after prepareProcess, and
    kept to the end, so that every input meets it as the last one left it. */
template <typename Rig>
Rig& rig()
{
    static Rig instance;
    return instance;
}

template <typename Rig>
int initialiseRig()
{
    prepareProcess();
    rig<Rig>();
    return 0;
}

template <typename Rig>
int runRig (const uint8_t* data, size_t size)
{
    rig<Rig>().run (data, size);
    return 0;
}

[[noreturn]] inline void fail (const char* broken, const juce::String& detail = {})
{
    std::fprintf (stderr, "\n==== %s %s\n", broken, detail.toRawUTF8());
    std::abort();
}

inline void require (bool condition, const char* broken)
{
    if (! condition)
        fail (broken);
}
} // namespace vortane::fuzz
