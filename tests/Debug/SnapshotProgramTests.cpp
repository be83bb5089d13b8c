/*
 * Runs the built qelvane program through the shell and checks what a caller can see: the exit
 * code, both output streams and the files left in the snapshot folder. Each test goes through
 * runProgram, which waits for the process to end, so PNGs and index.json are read only after the
 * program is done with them. Elapsed times vary from run to run and are masked before texts are
 * compared. Folder names are masked only where two runs are held against each other.
 */
#include "SnapshotTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

namespace qelvane {
namespace {

struct Run {
    // An exit status lies between 0 and 255, so -1 cannot be confused with one; it marks a command
    // that did not exit normally.
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the built program, with `environment` ("NAME=value ...") added; the streams go to files in a scratch
// folder.
Run runProgram(const std::string& arguments, const std::string& environment = "")
{
    // Both stream files are read into strings while this folder object is still alive, because the
    // return value is built before locals are destroyed.
    test::ScratchFolder streams("snapshot-program");
    const auto program = std::filesystem::path(QELVANE_BUILD_DIR) / "qelvane";
    // Arguments and environment are pasted in as shell text, so callers quote their own paths.
    // Assignments placed before the command apply to that command alone, and the offscreen
    // platform lets Qt start without a display.
    const std::string command = "QT_QPA_PLATFORM=offscreen " + environment + " '" + program.string() + "' " +
        arguments + " >'" + (streams.path() / "out").string() + "' 2>'" + (streams.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
    // when WIFEXITED holds.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::fileText(streams.path() / "out"),
            test::fileText(streams.path() / "err")};
}

// The app's own catalogues have no drawable scenes yet: both modes run and say so through their codes.
TEST(SnapshotProgramTest, BothModesRunOnTheAppsRegistry)
{
    test::ScratchFolder folder("snapshot-program-run");
    // Neither level exists yet, so the run has to create "a" as well as "b".
    const auto shots = folder.path() / "a" / "b";

    const auto snapshot = runProgram("--snapshot '" + shots.string() + "' --only mascot-cat-hero --fixture desktop");
    EXPECT_EQ(snapshot.code, 0) << snapshot.err;
    EXPECT_EQ(std::regex_replace(snapshot.out, std::regex(" in [0-9]+ ms "), " in <ms> ms "),
              "snapshot: wrote 1 PNGs to " + shots.string() +
                  " in <ms> ms (fixture: desktop, only: mascot-cat-hero)\n  mascot-cat-hero.png\n");
    EXPECT_TRUE(std::filesystem::exists(shots / "mascot-cat-hero.png"));
    const auto index = nlohmann::json::parse(test::fileText(shots / "index.json"));
    EXPECT_EQ(index["fixture"], "desktop");
    EXPECT_TRUE(index["app"].get<std::string>().starts_with("Qelvane "));

    // The quotes make this one argument with a space after the comma; the message below shows the
    // two filters without that space.
    const auto unmatched = runProgram("--snapshot '" + shots.string() + "' --only 'nothing-, nowhere-'");
    EXPECT_EQ(unmatched.code, 1);
    EXPECT_EQ(unmatched.err, "qelvane: --only nothing-,nowhere- matched no scenes\n");

    const auto list = runProgram("--list-scenes");
    EXPECT_EQ(list.code, 0);
    // A search rather than an equality, since the unfiltered list holds other scenes too. Tabs
    // part name, provider and appearances, and "-" stands for no appearances.
    EXPECT_NE(list.out.find("mascot-roster\tMascotSnapshots\t-\n"), std::string::npos) << list.out;

    const auto listNothing = runProgram("--list-scenes --only nothing-");
    EXPECT_EQ(listNothing.code, 1);
    EXPECT_EQ(listNothing.out, "");
    EXPECT_EQ(listNothing.err, "qelvane: --only nothing- matched no scenes\n");

    const auto listShell = runProgram("--list-scenes --only shell-s");
    EXPECT_EQ(listShell.code, 0);
    EXPECT_EQ(listShell.out,
              "shell-statusitem\tShellSnapshots\t-\nshell-shortcut-recorder\tShellSnapshots\tlight,dark\n");
}

// A folder where the index goes: the PNG is written, standard error names the index, and the run fails.
TEST(SnapshotProgramTest, AnIndexThatCannotBeWrittenFailsTheRun)
{
    test::ScratchFolder folder("snapshot-program-index");
    const auto shots = folder.path() / "shots";
    // A folder in the index's place blocks the write for every user, whereas removed permissions
    // would not stop root.
    std::filesystem::create_directories(shots / "index.json");
    // A runtime folder of its own, so that standard error holds the run's own words only.
    const auto runtime = folder.path() / "runtime";
    std::filesystem::create_directory(runtime);
    // Qt warns on standard error about a runtime folder whose mode is not 0700, which would break
    // the exact comparison of run.err.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const auto run = runProgram("--snapshot '" + shots.string() + "' --only release-dmg-background-1x",
                                "XDG_RUNTIME_DIR='" + runtime.string() + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "qelvane: cannot write " + (shots / "index.json").string() + ": Is a directory\n");
    EXPECT_EQ(
        std::regex_replace(run.out, std::regex(" in [0-9]+ ms "), " in <ms> ms "),
        "snapshot: wrote 1 PNGs to " + shots.string() +
            " in <ms> ms (fixture: normal, only: release-dmg-background-1x)\n  release-dmg-background-1x-light.png\n");
    EXPECT_TRUE(std::filesystem::exists(shots / "release-dmg-background-1x-light.png"));
    EXPECT_TRUE(std::filesystem::is_directory(shots / "index.json"));
}

// Everything but the times and the folder's name.
nlohmann::json comparableIndex(const std::filesystem::path& folder)
{
    nlohmann::json index = nlohmann::json::parse(test::fileText(folder / "index.json"));
    index.erase("generatedAt");
    // The loop variable must be a reference, or "ms" would be erased from copies and stay in the
    // index.
    for (auto& file : index["files"])
        file.erase("ms");
    return index;
}

TEST(SnapshotProgramTest, RenderProcessesWriteWhatOneProcessWrites)
{
    test::ScratchFolder folder("snapshot-program-processes");
    const std::string only = " --only mascot-cat-hero,shell-s,release-update-cues,mascot-fox-states";
    const auto one = runProgram("--snapshot '" + (folder.path() / "one").string() + "'" + only,
                                "QELVANE_SNAPSHOT_PROCESSES=1");
    const auto three = runProgram("--snapshot '" + (folder.path() / "three").string() + "'" + only,
                                  "QELVANE_SNAPSHOT_PROCESSES=3");
    // The summary names the target folder, so "one" and "three" would differ there even when the
    // runs agree; both become "<dir>".
    const auto plain = [&folder](const std::string& text, const std::string& name) {
        const std::string timed = std::regex_replace(text, std::regex(" in [0-9]+ ms "), " in <ms> ms ");
        return std::regex_replace(timed, std::regex((folder.path() / name).string()), "<dir>");
    };
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(three.code, one.code);
    EXPECT_EQ(plain(three.out, "three"), plain(one.out, "one"));
    EXPECT_EQ(three.err, one.err);
    const nlohmann::json index = comparableIndex(folder.path() / "one");
    EXPECT_EQ(comparableIndex(folder.path() / "three"), index);
    // Keeps the loop below from passing on a nearly empty index.
    EXPECT_GE(index["files"].size(), 5u);
    for (const auto& file : index["files"]) {
        const std::string name = file["file"];
        // Compares the encoded files, not just the pixels, so a change in PNG encoding between the
        // two modes fails as well.
        EXPECT_EQ(test::fileText(folder.path() / "three" / name), test::fileText(folder.path() / "one" / name)) << name;
    }
}

} // namespace
} // namespace qelvane
