/*
 * Checks that Mapping::open gives every opener the same mapping of the file spectra_v2.bin inside
 * a sharing folder. A missing file, or one of the wrong size, is replaced by kFileBytes zero
 * bytes, and a file of the right size is mapped unchanged. Each test builds its own folder through
 * sharingFolder, which wipes a per-test root first so that no case sees what an earlier run left.
 * Further tests start eight openers at once in threads. Others check that links, hard links, a
 * file in place of the folder, and entries owned by another user are refused without changing any
 * link target. The last test checks how cdl::spectra::folder derives the folder from TMPDIR.
 */
#include "cdl/share/SpectraFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using cdl::spectra::Mapping;

namespace
{
// The one size the file may have; cases one byte short or one byte long of it must be replaced
// like a missing file.
constexpr size_t kFileBytes = 73348;

// A folder of its own under the test's TMPDIR, holding "Cendral" as the sharing folder.
fs::path sharingFolder (const std::string& testName)
{
    // The root is wiped and recreated, but the returned Cendral folder is not created, so each
    // test decides whether it exists and what it is.
    const auto root = fs::path (std::getenv ("TMPDIR")) / testName;
    fs::remove_all (root);
    fs::create_directories (root);
    return root / "Cendral";
}

std::string readAll (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    // A file that cannot be opened gives an empty string, because the failed stream's iterator
    // already equals the end iterator.
    return { std::istreambuf_iterator<char> (in), {} };
}

void writeBytes (const fs::path& file, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are on
    // disk before the caller goes on.
    std::ofstream (file, std::ios::binary) << bytes;
}

std::string pattern()
{
    std::string bytes (kFileBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (char) (i * 7 + 1);
    return bytes;
}
} // namespace

TEST (SpectraFile, MissingOrWrongSizeFileBecomesZeroFilled)
{
    struct Case
    {
        const char* name;
        long existingBytes; // -1: no file
    };
    const Case cases[] { { "missing", -1 }, { "empty", 0 }, { "short", 73347 }, { "long", 73349 } };

    for (const auto& c : cases)
    {
        const auto folder = sharingFolder (std::string ("repair-") + c.name);
        const auto file = folder / "spectra_v2.bin";

        if (c.existingBytes >= 0)
        {
            fs::create_directories (folder);
            // 0xab bytes make any old content that survived the repair differ from the zeros that
            // are expected.
            writeBytes (file, std::string ((size_t) c.existingBytes, '\xab'));
        }

        const auto mapping = Mapping::open (folder.string());
        ASSERT_NE (mapping, nullptr) << c.name;
        // The file on disk, not only the mapping, must hold exactly kFileBytes zeros afterwards.
        EXPECT_EQ (readAll (file), std::string (kFileBytes, '\0')) << c.name;
    }
}

TEST (SpectraFile, FileOfTheRightSizeIsMappedAsItIs)
{
    const auto folder = sharingFolder ("keep");
    fs::create_directories (folder);
    writeBytes (folder / "spectra_v2.bin", pattern());

    const auto first = Mapping::open (folder.string());
    const auto second = Mapping::open (folder.string());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (std::string ((const char*) first->data(), kFileBytes), pattern());

    // A write through one mapping must show in the other and in a plain read of the file, so both
    // are shared mappings of the same file.
    first->data()[kFileBytes - 1] = 0x5a;
    EXPECT_EQ (second->data()[kFileBytes - 1], 0x5a) << "both openers must share the file";
    EXPECT_EQ ((uint8_t) readAll (folder / "spectra_v2.bin").back(), 0x5a);
}

TEST (SpectraFile, OpenersStartingTogetherMapTheSameFile)
{
    constexpr int kOpeners = 8;

    for (int round = 0; round < 20; ++round)
    {
        // Each round uses a fresh folder with no file in it, so all openers race to create and
        // size the file.
        const auto folder = sharingFolder ("race-" + std::to_string (round));
        std::unique_ptr<Mapping> mappings[kOpeners];
        std::atomic<bool> go { false };
        std::vector<std::thread> openers;

        for (int i = 0; i < kOpeners; ++i)
            openers.emplace_back ([&, i]
                                  {
                // Spinning until go is set makes the eight calls to open start as close together
                // as the scheduler allows.
                while (! go.load())
                    std::this_thread::yield();
                mappings[i] = Mapping::open (folder.string());
                if (mappings[i] != nullptr)
                    mappings[i]->data()[100 + i] = (uint8_t) (i + 1); });

        go = true;
        for (auto& t : openers)
            t.join();

        for (int i = 0; i < kOpeners; ++i)
        {
            ASSERT_NE (mappings[i], nullptr) << "round " << round << ", opener " << i;
            for (int j = 0; j < kOpeners; ++j)
                EXPECT_EQ (mappings[i]->data()[100 + j], j + 1) << "round " << round << ": opener " << i << " misses opener " << j;
        }
    }
}

TEST (SpectraFile, RefusesLinksAndEntriesOfOtherUsers)
{
    constexpr uid_t kOtherUser = 54321;

    struct Case
    {
        const char* name;
        // prepare returns false when the setup needs privileges that this run lacks, such as chown
        // to another user.
        std::function<bool (const fs::path& folder)> prepare; // false: cannot be set up here
    };

    const Case cases[] {
        { "folder is a symbolic link",
          [] (const fs::path& folder)
          {
              fs::create_directories (folder.parent_path() / "elsewhere");
              fs::create_directory_symlink (folder.parent_path() / "elsewhere", folder);
              return true;
          } },
        { "file is a symbolic link",
          [] (const fs::path& folder)
          {
              fs::create_directories (folder);
              writeBytes (folder.parent_path() / "target.bin", std::string (kFileBytes, 'x'));
              fs::create_symlink (folder.parent_path() / "target.bin", folder / "spectra_v2.bin");
              return true;
          } },
        { "file has a second name",
          [] (const fs::path& folder)
          {
              fs::create_directories (folder);
              writeBytes (folder.parent_path() / "target.bin", std::string (kFileBytes, 'x'));
              // The file then has a second name, so its link count is two even though it is not a
              // symbolic link.
              fs::create_hard_link (folder.parent_path() / "target.bin", folder / "spectra_v2.bin");
              return true;
          } },
        { "folder is a file",
          [] (const fs::path& folder)
          {
              writeBytes (folder, "x");
              return true;
          } },
        { "folder of another user",
          [] (const fs::path& folder)
          {
              fs::create_directories (folder);
              // chown to another uid normally succeeds only with root rights; if it fails, the
              // case is skipped.
              return ::chown (folder.c_str(), kOtherUser, kOtherUser) == 0;
          } },
        { "file of another user",
          [] (const fs::path& folder)
          {
              fs::create_directories (folder);
              writeBytes (folder / "spectra_v2.bin", std::string (kFileBytes, 'x'));
              return ::chown ((folder / "spectra_v2.bin").c_str(), kOtherUser, kOtherUser) == 0;
          } },
    };

    int index = 0;
    for (const auto& c : cases)
    {
        const auto folder = sharingFolder ("refuse-" + std::to_string (index++));
        if (! c.prepare (folder))
        {
            std::cout << "not checked here (needs the right to give files away): " << c.name << '\n';
            continue;
        }

        EXPECT_EQ (Mapping::open (folder.string()), nullptr) << c.name;

        // Only the link cases create target.bin. Its 'x' bytes must survive, so the refusal must
        // come before any truncation or zero-filling through the link.
        if (fs::exists (folder.parent_path() / "target.bin"))
        {
            EXPECT_EQ (readAll (folder.parent_path() / "target.bin"), std::string (kFileBytes, 'x')) << c.name << ": link target changed";
        }
    }
}

TEST (SpectraFile, FolderIsCendralInTmpdirOrTmp)
{
    const std::string saved = std::getenv ("TMPDIR");

    struct Case
    {
        const char* tmpdir; // null: unset
        const char* folder;
    };
    // An empty TMPDIR is treated like an unset one, and both fall back to /tmp.
    const Case cases[] { { "/x/y", "/x/y/Cendral" }, { nullptr, "/tmp/Cendral" }, { "", "/tmp/Cendral" } };

    for (const auto& c : cases)
    {
        if (c.tmpdir != nullptr)
            ::setenv ("TMPDIR", c.tmpdir, 1);
        else
            ::unsetenv ("TMPDIR");

        EXPECT_EQ (cdl::spectra::folder(), c.folder) << (c.tmpdir != nullptr ? c.tmpdir : "unset");
    }

    ::setenv ("TMPDIR", saved.c_str(), 1);
}
