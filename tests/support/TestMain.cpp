// Test entry point: every run gets fresh TMPDIR and HOME folders, so no test reads or leaves
// state in the user's files, starts without a display, and JUCE's message thread lives for the
// whole run.
#include "support/NoDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    namespace fs = std::filesystem;

    std::string pattern = (fs::temp_directory_path() / "vortane-test-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return 2;

    const fs::path root = pattern;
    fs::create_directories (root / "tmp");
    fs::create_directories (root / "home");
    setenv ("TMPDIR", (root / "tmp").c_str(), 1);
    setenv ("HOME", (root / "home").c_str(), 1);
    vortane::test::useNoDisplay();

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    fs::remove_all (root, ignored);
    return result;
}
