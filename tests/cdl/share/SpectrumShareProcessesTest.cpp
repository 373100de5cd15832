// Instances in separate processes. The test binary starts copies of itself that run only the
// helper test SpectrumShareChild.HoldsASlot, each holding one instance in the folder it is
// given and reporting what it saw on its standard output.
#include "cdl/share/SpectrumShare.h"
#include "support/MessageLoop.h"
#include "support/ViewerFile.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>

using vortane::test::ViewerFile;

namespace
{
constexpr const char* kFolderVariable = "VORTANE_SHARE_CHILD_TMPDIR";
constexpr const char* kPeersVariable = "VORTANE_SHARE_CHILD_PEERS";

std::unique_ptr<juce::ChildProcess> startChild (const juce::String& folder, int peers)
{
    auto child = std::make_unique<juce::ChildProcess>();
    const juce::StringArray command {
        "env",
        juce::String (kFolderVariable) + "=" + folder,
        juce::String (kPeersVariable) + "=" + juce::String (peers),
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_filter=SpectrumShareChild.HoldsASlot",
    };

    if (! child->start (command, juce::ChildProcess::wantStdOut))
        throw std::runtime_error ("cannot start a second test process");
    return child;
}

/** Each peer that has seen all the others leaves a file here. A child leaves only once every
    peer has, so that no peer misses one that has already gone. */
juce::File seenAllFolder (const juce::String& folder)
{
    return juce::File (folder).getChildFile ("seen-all");
}

struct ChildReport
{
    int slot = -2;
    int seen = 0;
    juce::String name;
};

ChildReport reportOf (juce::ChildProcess& child)
{
    const auto output = child.readAllProcessOutput();
    const auto line = output.fromFirstOccurrenceOf ("share-child ", false, false).upToFirstOccurrenceOf ("\n", false, false);

    ChildReport report;
    if (line.isNotEmpty())
    {
        report.slot = line.fromFirstOccurrenceOf ("slot=", false, false).getIntValue();
        report.seen = line.fromFirstOccurrenceOf ("seen=", false, false).getIntValue();
        report.name = line.fromFirstOccurrenceOf ("name=", false, false);
    }
    return report;
}
} // namespace

TEST (SpectrumShareChild, HoldsASlot)
{
    const char* folder = std::getenv (kFolderVariable);
    if (folder == nullptr)
        GTEST_SKIP() << "runs only inside the process tests";

    ::setenv ("TMPDIR", folder, 1);
    const int peers = std::atoi (std::getenv (kPeersVariable));

    cdl::Scope scope;
    cdl::SpectrumShare share (&scope);
    ViewerFile viewer;
    ASSERT_TRUE (viewer.isOpen());

    // Every peer's owner seen alive at some moment; all of them means one shared file.
    std::set<uint32_t> seen;
    const auto sawEveryPeer = [&]
    {
        const auto now = juce::Time::getMillisecondCounter();
        for (int s = 0; s < ViewerFile::kSlots; ++s)
            if (viewer.slotWord (s, ViewerFile::kOwner) != 0 && (int32_t) (now - viewer.slotWord (s, ViewerFile::kHeartbeat)) <= 5000)
                seen.insert (viewer.slotWord (s, ViewerFile::kOwner));
        return (int) seen.size() >= peers;
    };
    vortane::test::runMessageLoopUntil (sawEveryPeer, 15000);

    const auto seenAll = seenAllFolder (folder);
    seenAll.createDirectory();
    seenAll.getChildFile (juce::Uuid().toString()).create();
    vortane::test::runMessageLoopUntil ([&]
                                        { return seenAll.getNumberOfChildFiles (juce::File::findFiles) >= peers; },
                                        15000);

    const int slot = share.slotIndex();
    std::cout << "share-child slot=" << slot << " seen=" << seen.size() << " name=" << (slot >= 0 ? viewer.name (slot) : "") << std::endl;
}

using SpectrumShareProcesses = vortane::test::ViewerTest;

TEST_F (SpectrumShareProcesses, SecondProcessTakesAnotherSlotAndNumberTwo)
{
    cdl::Scope scope;
    cdl::SpectrumShare share (&scope);
    ASSERT_EQ (share.slotIndex(), 0);

    // This process stays until the child exits, so the child need not wait for it.
    const auto seenAll = seenAllFolder (std::getenv ("TMPDIR"));
    seenAll.deleteRecursively();
    ASSERT_TRUE (seenAll.createDirectory());
    ASSERT_TRUE (seenAll.getChildFile ("parent").create());

    auto child = startChild (std::getenv ("TMPDIR"), 2);
    while (child->isRunning())
        vortane::test::runMessageLoop (50); // keeps this instance's heartbeat fresh

    const auto report = reportOf (*child);
    EXPECT_EQ (report.seen, 2);
    EXPECT_GT (report.slot, 0);
    EXPECT_EQ (report.name, "Vortane 2");
    EXPECT_EQ (viewer.name (0), "Vortane 1");
}

TEST_F (SpectrumShareProcesses, ProcessesStartingTogetherShareOneFile)
{
    constexpr int kProcesses = 4;
    const auto folder = juce::File (std::getenv ("TMPDIR")).getChildFile ("together");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    std::vector<std::unique_ptr<juce::ChildProcess>> children;
    for (int i = 0; i < kProcesses; ++i)
        children.push_back (startChild (folder.getFullPathName(), kProcesses));

    std::set<int> slots;
    for (auto& child : children)
    {
        const auto report = reportOf (*child);
        EXPECT_EQ (report.seen, kProcesses) << "a process saw only part of its peers: it mapped another file";
        EXPECT_TRUE (report.slot >= 0 && slots.insert (report.slot).second) << "slot " << report.slot;
    }
}
