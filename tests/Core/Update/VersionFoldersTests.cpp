#include "Core/Update/VersionFolders.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qelvane {
namespace version_folders_test {

namespace fs = std::filesystem;

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// A version folder as the move or an update leaves it, with a link inside that leads out of the install.
void versionFolder(const fs::path& folder, const fs::path& outside)
{
    touch(folder / VersionFolders::kLauncher);
    touch(folder / VersionFolders::kArchiveMark);
    touch(folder / "lib/libQt6Core.so.6");
    fs::create_directory_symlink(outside, folder / "lib/elsewhere");
}

// One entry of a layout: "<kind> <name>[ <target>]".
//   version: a version folder of ours   link: a symbolic link to target   file: a plain file
//   bare: a folder with nothing of ours  nomark: the launcher but no mark  launcherlink: its launcher a link
void make(const fs::path& root, const std::string& entry, const fs::path& outside)
{
    std::istringstream in(entry);
    std::string kind, name, target;
    in >> kind >> name >> target;
    const fs::path path = root / name;
    if (kind == "version") {
        versionFolder(path, outside);
    } else if (kind == "link") {
        fs::create_symlink(target, path);
    } else if (kind == "file") {
        touch(path);
    } else if (kind == "bare") {
        touch(path / "notes.txt");
    } else if (kind == "nomark") {
        touch(path / VersionFolders::kLauncher);
    } else if (kind == "launcherlink") {
        touch(path / VersionFolders::kArchiveMark);
        touch(outside / "qelvane");
        fs::create_symlink(outside / "qelvane", path / VersionFolders::kLauncher);
    } else {
        ADD_FAILURE() << "unknown kind " << kind;
    }
}

std::set<std::string> names(const fs::path& root)
{
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(root))
        result.insert(entry.path().filename().string());
    return result;
}

TEST(VersionFolders, RemovesOnlyOurVersionsOlderThanTheOneBeforeCurrent)
{
    struct Case {
        const char* name;
        std::vector<std::string> layout;
        std::string running;
        std::vector<std::string> removed; // newest first
    };
    const std::vector<Case> cases = {
        {"one update: the one before stays", {"version 0.1.0", "version 0.1.1", "link current 0.1.1"}, "0.1.1", {}},
        {"two updates",
         {"version 0.1.0", "version 0.1.1", "version 0.1.2", "link current 0.1.2"},
         "0.1.2",
         {"0.1.0"}},
        {"version order, not text order",
         {"version 0.9.0", "version 0.10.0", "version 0.11.0", "version 0.8.5", "link current 0.11.0"},
         "0.11.0",
         {"0.9.0", "0.8.5"}},
        {"newer than current stays (a way forward, or one that installs on quit)",
         {"version 0.0.9", "version 0.1.0", "version 0.1.1", "version 0.1.2", "link current 0.1.1"},
         "0.1.1",
         {"0.0.9"}},
        {"the running copy is not the current one",
         {"version 0.1.0", "version 0.1.1", "version 0.1.2", "link current 0.1.2"},
         "0.1.1",
         {}},
        {"no current", {"version 0.1.0", "version 0.1.1", "version 0.1.2"}, "0.1.2", {}},
        {"current leads out of the install",
         {"version 0.1.0", "version 0.1.1", "version 0.1.2", "link current ../../outside/0.1.2"},
         "../../outside/0.1.2",
         {}},
        {"current names a missing folder", {"version 0.1.0", "version 0.1.1", "link current 0.1.2"}, "0.1.2", {}},
        {"nothing that is not ours",
         {"version 0.1.2", "link current 0.1.2", "version 0.1.1", "bare 0.0.1", "nomark 0.0.2", "launcherlink 0.0.3",
          "file 0.0.4", "link 0.0.5 ../../outside/0.0.5", "bare share", "version .0.0.6", "version 0.0.7~"},
         "0.1.2",
         {}},
        {"ours among others",
         {"version 0.1.2", "link current 0.1.2", "version 0.1.1", "version 0.1.0", "bare share", "file notes.txt",
          "link 0.0.5 ../../outside/0.0.5"},
         "0.1.2",
         {"0.1.0"}},
        {"what counts as the one before stays in every spelling",
         {"version 0.2.0", "link current 0.2.0", "version 0.1", "version 0.1.0", "version 0.0.9"},
         "0.2.0",
         {"0.0.9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder temp;
        const fs::path outside = temp / "outside";
        versionFolder(outside / "0.0.5", temp / "outside");
        touch(outside / "keep");
        const fs::path root = temp / "home/opt";
        fs::create_directories(root);
        std::set<std::string> before;
        for (const auto& entry : c.layout) {
            make(root, entry, outside);
            std::istringstream in(entry);
            std::string kind, name;
            in >> kind >> name;
            before.insert(name);
        }
        const VersionFolders folders(root);
        const auto removed = folders.removeOldVersions(c.running);
        EXPECT_EQ(removed, c.removed);
        std::set<std::string> expected = before;
        for (const auto& name : c.removed)
            expected.erase(name);
        EXPECT_EQ(names(root), expected);
        // Nothing a link leads to is touched.
        EXPECT_TRUE(fs::is_regular_file(outside / "keep"));
        EXPECT_TRUE(fs::is_regular_file(outside / "0.0.5" / VersionFolders::kLauncher));
        EXPECT_TRUE(fs::is_regular_file(outside / "0.0.5/lib/libQt6Core.so.6"));
    }
}

TEST(VersionFolders, AnInterruptedRemovalLeavesOnlyALeftoverForTheNextStart)
{
    test::TempFolder temp;
    const VersionFolders folders(temp / "opt");
    for (const char* version : {"0.1.0", "0.1.1", "0.1.2"})
        versionFolder(temp / "opt" / version, temp.path());
    fs::create_symlink("0.1.2", temp / "opt/current");
    // A removal that stopped half-way (as a crash would) leaves its renamed folder, which is no version.
    fs::rename(temp / "opt/0.1.0", temp / "opt/.staging-old-abc");
    EXPECT_TRUE(folders.removeOldVersions("0.1.2").empty());
    folders.removeLeftovers();
    EXPECT_EQ(names(temp / "opt"), (std::set<std::string>{"0.1.1", "0.1.2", "current"}));
}

} // namespace version_folders_test
} // namespace qelvane
