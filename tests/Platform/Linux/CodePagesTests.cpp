#include "Platform/Linux/CodePages.h"

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qelvane {
namespace code_pages_test {

// One smaps entry: a header and the fields that decide.
std::string entry(const std::string& header, int rss, int anonymous = 0, int privateDirty = 0,
                  const std::string& flags = "rd ex mr mw me")
{
    return header + "\nSize:               64 kB\nRss:            " + std::to_string(rss) +
        " kB\nPss:                 8 kB\nShared_Clean:          0 kB\nShared_Dirty:          0 kB\nPrivate_Clean:    "
        " " +
        std::to_string(rss) + " kB\nPrivate_Dirty:        " + std::to_string(privateDirty) +
        " kB\nReferenced:           8 kB\nAnonymous:            " + std::to_string(anonymous) +
        " kB\nLazyFree:              0 kB\nAnonHugePages:         0 kB\nSwap:                  0 kB\nLocked:    "
        "            0 kB\nTHPeligible:    0\nVmFlags: " +
        flags + "\n";
}

// "The header's mapping is let go" for each kind of mapping a process holds.
struct Case {
    const char* what;
    std::string smaps;
    bool released;
};

TEST(CodePagesTest, OnlyCleanReadOnlyCopiesOfExistingFilesAreLetGo)
{
    const std::vector<Case> cases{
        {"library code", entry("7f0000000000-7f0000010000 r-xp 00001000 fd:01 1234  /usr/lib/libQt6Gui.so.6", 40),
         true},
        {"read-only data", entry("7f0000000000-7f0000010000 r--p 00000000 fd:01 1234 /usr/lib/libicudata.so.72", 8),
         true},
        {"a font mapped shared", entry("7f0000000000-7f0000010000 r--s 00000000 fd:01 99 /usr/share/fonts/a.otf", 8),
         true},
        {"a path with spaces", entry("7f0000000000-7f0000010000 r-xp 00000000 fd:01 77 /opt/My Apps/qelvane", 8), true},
        {"relocated tables, copied on write",
         entry("7f0000000000-7f0000010000 r--p 00100000 fd:01 1234 /usr/lib/libQt6Gui.so.6", 8, 8, 8), false},
        {"writable data", entry("7f0000000000-7f0000010000 rw-p 00110000 fd:01 1234 /usr/lib/libQt6Gui.so.6", 8),
         false},
        {"the heap", entry("55d000000000-55d000100000 rw-p 00000000 00:00 0      [heap]", 800, 800, 800), false},
        {"anonymous memory", entry("7f0000000000-7f0000010000 r--p 00000000 00:00 0 ", 8), false},
        {"the vdso", entry("7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0      [vdso]", 8), false},
        {"a replaced file", entry("7f0000000000-7f0000010000 r-xp 00000000 fd:01 55 /work/build/qelvane (deleted)", 8),
         false},
        {"nothing resident", entry("7f0000000000-7f0000010000 r-xp 00000000 fd:01 1234 /usr/lib/libc.so.6", 0), false},
        {"locked pages",
         entry("7f0000000000-7f0000010000 r-xp 00000000 fd:01 1234 /usr/lib/libc.so.6", 8, 0, 0, "rd ex mr mw me lo"),
         false},
    };
    for (const Case& c : cases) {
        const auto ranges = CodePages::releasable(c.smaps);
        EXPECT_EQ(ranges.size(), c.released ? 1u : 0u) << c.what;
    }
    // Several entries in a row: each judged on its own fields, with its own range and size.
    const std::string several = entry("7f0000000000-7f0000010000 r-xp 00001000 fd:01 1234 /usr/lib/libQt6Gui.so.6",
                                      40) +
        entry("7f0000010000-7f0000020000 r--p 00100000 fd:01 1234 /usr/lib/libQt6Gui.so.6", 8, 8, 8) +
        entry("7f0000020000-7f0000030000 r--p 00110000 fd:01 1234 /usr/lib/libQt6Gui.so.6", 12);
    const std::vector<CodePages::Range> expected{{0x7f0000000000, 0x7f0000010000, 40 * 1024},
                                                 {0x7f0000020000, 0x7f0000030000, 12 * 1024}};
    EXPECT_EQ(CodePages::releasable(several), expected);
    EXPECT_TRUE(CodePages::releasable("").empty());
    EXPECT_TRUE(CodePages::releasable("not smaps at all\nRss: 4 kB\n").empty());
}

// Resident kilobytes of this process's mapping that starts at `start`, from smaps.
long residentKB(const void* start)
{
    std::ifstream in("/proc/self/smaps");
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%lx-", reinterpret_cast<unsigned long>(start));
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            inside = true;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

// A folder this test may write whose files' pages come from a disk: a tmpfs or ramfs file lives in memory, so
// its pages always count as dirty and are never let go, rightly. Empty when none is found.
std::filesystem::path diskBackedFolder()
{
    std::error_code error;
    std::vector<std::filesystem::path> candidates{std::filesystem::temp_directory_path(error), "/var/tmp",
                                                  QELVANE_BUILD_DIR};
    for (const auto& folder : candidates) {
        struct statfs about{};
        if (folder.empty() || ::statfs(folder.c_str(), &about) != 0 || ::access(folder.c_str(), W_OK) != 0)
            continue;
        if (about.f_type != TMPFS_MAGIC && about.f_type != RAMFS_MAGIC)
            return folder;
    }
    return {};
}

TEST(CodePagesTest, ReleasingDropsAReadOnlyFileMappingFromTheResidentSetAndLeavesItsBytesAndWrittenMemory)
{
    const std::size_t size = 64 * 4096;
    const std::filesystem::path folder = diskBackedFolder();
    if (folder.empty())
        GTEST_SKIP() << "no writable folder on a disk here (the temporary folder, /var/tmp and the build folder "
                        "are all in memory)";
    const std::filesystem::path path = folder / ("qelvane-code-pages-" + std::to_string(::getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i * 7 % 251));
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ::fsync(fileno(file)); // written back: pages still waiting for the disk count as dirty, and stay
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fileno(file), 0);
    std::fclose(file);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto* bytes = static_cast<const unsigned char*>(mapped);
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; i += 4096)
        sum += bytes[i];
    ASSERT_GT(sum, 0u);
    ASSERT_GT(residentKB(mapped), 0) << "its pages were read";
    // Memory the process wrote: must keep what was written.
    void* written = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(written, MAP_FAILED);
    std::memset(written, 0x5a, size);

    const auto released = CodePages::release();
    ASSERT_TRUE(released.has_value());
    EXPECT_GE(*released, 4096u);
    EXPECT_EQ(residentKB(mapped), 0) << "the file's pages left the resident set";
    for (std::size_t i = 0; i < size; ++i)
        ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 7 % 251)) << "the file's bytes read back at " << i;
    const auto* w = static_cast<const unsigned char*>(written);
    for (std::size_t i = 0; i < size; ++i)
        ASSERT_EQ(w[i], 0x5a) << "written memory is kept at " << i;

    ::munmap(written, size);
    ::munmap(mapped, size);
    std::filesystem::remove(path);
}

} // namespace code_pages_test
} // namespace qelvane
