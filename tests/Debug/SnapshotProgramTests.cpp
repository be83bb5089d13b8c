#include "SnapshotTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

namespace qelvane {
namespace {

struct Run {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the built program; the streams go to files in a scratch folder.
Run runProgram(const std::string& arguments)
{
    test::ScratchFolder streams("snapshot-program");
    const auto program = std::filesystem::path(QELVANE_BUILD_DIR) / "qelvane";
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + program.string() + "' " + arguments + " >'"
        + (streams.path() / "out").string() + "' 2>'" + (streams.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::fileText(streams.path() / "out"),
            test::fileText(streams.path() / "err")};
}

// The app's own catalogues have no drawable scenes yet: both modes run and say so through their codes.
TEST(SnapshotProgramTest, BothModesRunOnTheAppsRegistry)
{
    test::ScratchFolder folder("snapshot-program-run");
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

    const auto unmatched = runProgram("--snapshot '" + shots.string() + "' --only 'nothing-, nowhere-'");
    EXPECT_EQ(unmatched.code, 1);
    EXPECT_EQ(unmatched.err, "qelvane: --only nothing-,nowhere- matched no scenes\n");

    const auto list = runProgram("--list-scenes");
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("mascot-roster\tMascotSnapshots\t-\n"), std::string::npos) << list.out;

    const auto listNothing = runProgram("--list-scenes --only nothing-");
    EXPECT_EQ(listNothing.code, 1);
    EXPECT_EQ(listNothing.out, "");
    EXPECT_EQ(listNothing.err, "qelvane: --only nothing- matched no scenes\n");

    const auto listShell = runProgram("--list-scenes --only shell-s");
    EXPECT_EQ(listShell.code, 0);
    EXPECT_EQ(listShell.out, "shell-statusitem\tShellSnapshots\t-\nshell-shortcut-recorder\tShellSnapshots\tlight,dark\n");
}

} // namespace
} // namespace qelvane
