#include "Platform/Shell/DisplayAvailability.h"
#include "App/LaunchOptionsParser.h"
#include "Model/LaunchOptions.h"
#include "Support/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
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
    EXPECT_EQ(run.out, LaunchOptionsParser::usage() + "\n");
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

// The weather tools ask the services named in the environment, as the app does: a search server and a
// forecast server on this machine answer, and nothing else is asked.
TEST(QelvaneExecutableTest, WeatherToolsAskTheServicesNamedInTheEnvironment)
{
    const long now = static_cast<long>(std::time(nullptr));
    test::LoopbackHttpServer server([now](const std::string& request) {
        test::LoopbackReply reply;
        reply.headers = {"Content-Type: application/json"};
        if (request.starts_with("GET /v1/search?")) {
            // A place the real service has not got, so the answer can only have come from here.
            reply.body = R"({"results":[{"id":990001,"name":"Loopback Harbour","latitude":59.91,"longitude":10.75,)"
                         R"("timezone":"Europe/Oslo","country_code":"NO","country":"Norway","admin1":"Oslo"}]})";
        } else if (request.starts_with("GET /v1/forecast?")) {
            reply.body = R"({"timezone":"Europe/Oslo","utc_offset_seconds":3600,"current":{"time":)" +
                std::to_string(now) + R"(,"temperature_2m":17.5,"weather_code":3,"is_day":1}})";
        } else {
            reply.status = 404;
            reply.reason = "Not Found";
        }
        return reply;
    });
    ASSERT_NE(server.port(), 0);
    const std::string environment = "env QELVANE_WEATHER_SEARCH_URL='" + server.url("/v1/search") +
        "' QELVANE_WEATHER_FORECAST_URL='" + server.url("/v1/forecast") + "'";

    const struct {
        const char* mode;
        const char* urlPath;
        const char* placeKey;
    } cases[] = {
        {"--weather-search", "/v1/search?", "results"},
        {"--weather-dump", "/v1/forecast?", "location"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::size_t asked = server.requests().size();
        const auto run = runProgram(std::string(c.mode) + " Oslo --lang en", environment);
        ASSERT_EQ(run.code, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        const nlohmann::json printed = nlohmann::json::parse(run.out);
        EXPECT_TRUE(printed["url"].get<std::string>().starts_with(server.url(c.urlPath))) << printed["url"];
        const nlohmann::json& place = printed[c.placeKey].is_array() ? printed[c.placeKey][0] : printed[c.placeKey];
        EXPECT_EQ(place["name"], "Loopback Harbour") << run.out;
        const auto requests = server.requests();
        ASSERT_GT(requests.size(), asked);
        EXPECT_TRUE(requests[asked].starts_with("GET /v1/search?name=Oslo")) << requests[asked];
    }
    EXPECT_EQ(server.requests().back().find("GET /v1/forecast?latitude=59.9100"), 0u) << server.requests().back();
}

} // namespace qelvane_executable_test
} // namespace qelvane
