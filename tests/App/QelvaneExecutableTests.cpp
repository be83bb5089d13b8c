#include "App/LaunchOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qelvane {
namespace {

struct Run {
    int code = -1;
    std::string out;
    std::string err;
};

std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the built program with fixed arguments; the streams go to files in a scratch folder.
Run runProgram(const std::string& arguments)
{
    const auto folder = std::filesystem::temp_directory_path() / ("qelvane-entry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto program = std::filesystem::path(QELVANE_BUILD_DIR) / "qelvane";
    const std::string command = "'" + program.string() + "' " + arguments + " >'" + (folder / "out").string()
        + "' 2>'" + (folder / "err").string() + "'";
    const int status = std::system(command.c_str());
    Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(folder / "out"), contents(folder / "err")};
    std::filesystem::remove_all(folder);
    return run;
}

TEST(QelvaneExecutableTest, HelpPrintsUsage)
{
    const auto run = runProgram("--help");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, LaunchOptions::usage() + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(QelvaneExecutableTest, BadFixturePrintsTwoErrorLines)
{
    const auto run = runProgram("--fixture nope");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "qelvane: --fixture needs one of: normal, idle, busy, panic, hot, lowBattery, offline, "
                       "desktop, stress\nRun `qelvane --help` for usage.\n");
}

TEST(QelvaneExecutableTest, AllocatorRestartKeepsTheArguments)
{
    // The restarted copy sees the same arguments, so it answers as a run without the restart does.
    const auto restarted = runProgram("--mock --dump-layout");
    EXPECT_EQ(restarted.code, 1);
    EXPECT_EQ(restarted.err, "qelvane: --dump-layout is not available yet\n");
    ::setenv("QELVANE_DEFAULT_MALLOC", "1", 1);
    const auto direct = runProgram("--mock --dump-layout");
    ::unsetenv("QELVANE_DEFAULT_MALLOC");
    EXPECT_EQ(direct.code, restarted.code);
    EXPECT_EQ(direct.err, restarted.err);
}

} // namespace
} // namespace qelvane
