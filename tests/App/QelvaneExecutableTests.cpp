#include "Platform/Shell/DisplayAvailability.h"
#include "Model/LaunchOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qelvane {
namespace qelvane_executable_test {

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

// Runs the built program with fixed arguments; the streams go to files in a scratch folder. `environment`
// comes before the program on the command line ("env -u NAME NAME=value"), and the run is bounded.
Run runProgram(const std::string& arguments, const std::string& environment = "")
{
    const auto folder = std::filesystem::temp_directory_path() / ("qelvane-entry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto program = std::filesystem::path(QELVANE_BUILD_DIR) / "qelvane";
    const std::string command = "timeout 60 " + environment + " '" + program.string() + "' " + arguments + " >'" +
        (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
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
    EXPECT_EQ(run.err,
              "qelvane: --fixture needs one of: normal, idle, busy, panic, hot, lowBattery, offline, "
              "desktop, stress\nRun `qelvane --help` for usage.\n");
}

TEST(QelvaneExecutableTest, BadCountsAndLoneSettingsAreCommandLineErrors)
{
    const std::string hint = "\nRun `qelvane --help` for usage.\n";
    const auto negative = runProgram("--bench-metrics -5");
    EXPECT_EQ(negative.code, 2);
    EXPECT_EQ(negative.out, "");
    EXPECT_EQ(negative.err, "qelvane: --bench-metrics takes an optional positive iteration count, got \"-5\"" + hint);

    const auto setting = runProgram("--list-scenes -x");
    EXPECT_EQ(setting.code, 2);
    EXPECT_EQ(setting.out, "");
    EXPECT_EQ(setting.err, "qelvane: -x needs a value (settings are given as -pane.property value)" + hint);
}

// A scratch home, so that a start that got past the display check could touch no real file.
std::string privateHome(const std::filesystem::path& home)
{
    return "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' XDG_CONFIG_HOME='" +
        (home / "config").string() + "' XDG_CACHE_HOME='" + (home / "cache").string() + "' XDG_RUNTIME_DIR='" +
        (home / "run").string() + "' QELVANE_QA_NO_NOTIFICATIONS=1 QELVANE_QA_NO_MOVE_OFFER=1";
}

TEST(QelvaneExecutableTest, TheLiveAppWithoutADisplaySaysSoInsteadOfAborting)
{
    const auto home = std::filesystem::temp_directory_path() / ("qelvane-nodisplay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "run");
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM "
                                  "-u XDG_SESSION_TYPE " +
        privateHome(home);

    const auto none = runProgram("--skip-onboarding", noDisplay);
    EXPECT_EQ(none.code, 1) << none.err;
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, DisplayAvailability::message("DISPLAY is not set"));

    // A display that no X server answers on.
    const LiveDisplayServers servers;
    std::string dead;
    for (int number = 6000 + ::getpid() % 900; dead.empty() && number < 7000; ++number) {
        if (!servers.x11Answers(":" + std::to_string(number)))
            dead = ":" + std::to_string(number);
    }
    ASSERT_FALSE(dead.empty());
    const auto gone = runProgram("--skip-onboarding", noDisplay + " DISPLAY=" + dead);
    EXPECT_EQ(gone.code, 1) << gone.err;
    EXPECT_EQ(gone.err, DisplayAvailability::message("no X server answers at DISPLAY=" + dead));
    std::filesystem::remove_all(home);
}

TEST(QelvaneExecutableTest, AllocatorRestartKeepsTheArguments)
{
    // The restarted copy sees the same arguments, so it answers as a run without the restart does.
    const auto restarted = runProgram("--mock --dump-layout");
    EXPECT_EQ(restarted.code, 0) << restarted.err;
    EXPECT_NE(restarted.out.find("\"pass\" : true"), std::string::npos);
    ::setenv("QELVANE_DEFAULT_MALLOC", "1", 1);
    const auto direct = runProgram("--mock --dump-layout");
    ::unsetenv("QELVANE_DEFAULT_MALLOC");
    EXPECT_EQ(direct.code, restarted.code);
    EXPECT_EQ(direct.err, restarted.err);
    EXPECT_EQ(direct.out, restarted.out);
}

} // namespace qelvane_executable_test
} // namespace qelvane
