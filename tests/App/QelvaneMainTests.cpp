#include "Platform/Shell/DisplayAvailability.h"
#include "App/LaunchOptionsParser.h"
#include "App/HeadlessDispatch.h"
#include "App/QelvaneMain.h"
#include "Core/Runtime/Log.h"
#include "Core/Util/Accessibility.h"
#include "Toolkit/Views/SemanticsDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace qelvane {
namespace qelvane_main_test {

using Arguments = std::vector<std::string>;

struct Run {
    int code = 0;
    std::string out;
    std::string err;
};

Run run(const HeadlessDispatch& dispatch, Arguments arguments, const QelvaneMain::DisplayCheck& display = {})
{
    arguments.insert(arguments.begin(), "qelvane");
    std::ostringstream out;
    std::ostringstream err;
    const int code = QelvaneMain::run(arguments, dispatch, out, err, display);
    return {code, out.str(), err.str()};
}

TEST(QelvaneMainTest, UnbuiltToolsAndModesAreRecognisedButNotAvailable)
{
    const auto dispatch = HeadlessDispatch::recognised();
    struct Case {
        Arguments arguments;
        std::string flag;
    };
    const std::vector<Case> cases = {
        {{"--snapshot", "/tmp/s"}, "--snapshot"},
        {{"--bench-metrics", "3"}, "--bench-metrics"},
        {{"--move-check", "/a"}, "--move-check"},
        {{"--move-copy", "/a", "/b"}, "--move-copy"},
        {{"--list-scenes"}, "--list-scenes"},
        {{"--dump-metrics", "--fixture", "busy"}, "--dump-metrics"},
        {{"--simulate-notifications"}, "--simulate-notifications"},
        {{"--updates-check"}, "--updates-check"},
        {{}, "the tray app"},
        // Tool flags win even over arguments that would not parse.
        {{"--bogus", "--dump-shop", "rich"}, "--dump-shop"},
        {{"--fixture", "nope", "--simulate-economy"}, "--simulate-economy"},
        {{"--dump-layout"}, "--dump-layout"},
        {{"--weather-dump", "Paris", "--lang", "fr"}, "--weather-dump"},
        // Economy before layout before weather, wherever the flags stand.
        {{"--weather-e2e", "--dump-layout", "--verify-shop-persistence"}, "--verify-shop-persistence"},
        {{"--weather-e2e", "--dump-layout"}, "--dump-layout"},
    };
    for (const auto& c : cases) {
        const auto result = run(dispatch, c.arguments);
        EXPECT_EQ(result.code, 1) << c.flag;
        EXPECT_EQ(result.out, "") << c.flag;
        EXPECT_EQ(result.err, "qelvane: " + c.flag + " is not available yet\n");
    }
}

TEST(QelvaneMainTest, ParseOutcomesPassThrough)
{
    const auto dispatch = HeadlessDispatch::standard();
    const auto help = run(dispatch, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, LaunchOptionsParser::usage() + "\n");
    EXPECT_EQ(help.err, "");

    const auto bad = run(dispatch, {"--fixture", "nope"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
              "qelvane: --fixture needs one of: normal, idle, busy, panic, hot, lowBattery, offline, "
              "desktop, stress\nRun `qelvane --help` for usage.\n");
}

TEST(QelvaneMainTest, InstalledRunnersGetTheirTurnInOrder)
{
    auto dispatch = HeadlessDispatch::recognised();
    std::vector<std::string> calls;
    dispatch.setToolRunner("economy", [&](const Arguments&, const QaSwitches&) -> std::optional<int> {
        calls.push_back("economy");
        return std::nullopt; // none of its flags
    });
    dispatch.setToolRunner("layout", [&](const Arguments& arguments, const QaSwitches&) -> std::optional<int> {
        calls.push_back("layout");
        if (std::ranges::find(arguments, "--dump-layout") == arguments.end())
            return std::nullopt;
        return 7;
    });
    LaunchOptions seen;
    dispatch.setModeRunner("--dump-metrics", [&](const LaunchOptions& options) {
        calls.push_back("dump");
        seen = options;
        return 5;
    });

    EXPECT_EQ(run(dispatch, {"--dump-layout", "--weather-e2e"}).code, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"economy", "layout"}));

    calls.clear();
    EXPECT_EQ(run(dispatch, {"--dump-metrics", "--mock"}).code, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"economy", "layout", "dump"}));
    EXPECT_TRUE(seen.forceMock);

    // The weather tool has no runner yet: its flag still stops the run.
    const auto weather = run(dispatch, {"--weather-recovery", "--dump-metrics"});
    EXPECT_EQ(weather.code, 1);
    EXPECT_EQ(weather.err, "qelvane: --weather-recovery is not available yet\n");
}

TEST(QelvaneMainTest, EveryRunButTheLiveAppGetsItsSignalsBackBeforeItStarts)
{
    // The live app's signals stay blocked for it; a tool or headless mode must stay killable.
    auto dispatch = HeadlessDispatch::recognised();
    std::vector<std::string> calls;
    dispatch.setToolRunner("layout", [&](const Arguments& arguments, const QaSwitches&) -> std::optional<int> {
        if (std::ranges::find(arguments, "--dump-layout") == arguments.end())
            return std::nullopt;
        calls.push_back("tool");
        return 0;
    });
    dispatch.setModeRunner("--list-scenes", [&](const LaunchOptions&) { return calls.push_back("mode"), 0; });
    dispatch.setModeRunner("", [&](const LaunchOptions&) { return calls.push_back("app"), 0; });
    const QelvaneMain::HeadlessStart headless = [&] { calls.push_back("released"); };
    struct Case {
        Arguments arguments;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {{"--dump-layout"}, {"released", "tool"}},
        {{"--list-scenes"}, {"released", "mode"}},
        {{"--mock"}, {"app"}},
        {{}, {"app"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        Arguments arguments = c.arguments;
        arguments.insert(arguments.begin(), "qelvane");
        std::ostringstream out, err;
        QelvaneMain::run(arguments, dispatch, out, err, {}, headless);
        EXPECT_EQ(calls, c.calls) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    }
}

TEST(QelvaneMainTest, TheLiveAppIsNotStartedWithoutADisplay)
{
    auto dispatch = HeadlessDispatch::recognised();
    int liveStarts = 0;
    int listings = 0;
    dispatch.setModeRunner("", [&](const LaunchOptions&) { return ++liveStarts, 0; });
    dispatch.setModeRunner("--list-scenes", [&](const LaunchOptions&) { return ++listings, 0; });
    int checks = 0;
    std::optional<std::string> problem = "DISPLAY is not set";
    const QelvaneMain::DisplayCheck display = [&] { return ++checks, problem; };
    const auto runWith = [&](const Arguments& arguments) { return run(dispatch, arguments, display); };

    const auto none = runWith({"--skip-onboarding"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, DisplayAvailability::message("DISPLAY is not set"));
    EXPECT_TRUE(none.err.starts_with("qelvane: no display (DISPLAY is not set)\n")) << none.err;
    EXPECT_EQ(liveStarts, 0);

    // Headless modes and command-line errors never ask.
    EXPECT_EQ(runWith({"--list-scenes"}).code, 0);
    EXPECT_EQ(runWith({"--bogus"}).code, 2);
    EXPECT_EQ(runWith({"--help"}).code, 0);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(listings, 1);

    problem.reset();
    EXPECT_EQ(runWith({}).code, 0);
    EXPECT_EQ(liveStarts, 1);
    EXPECT_EQ(checks, 2);
}

TEST(QelvaneMainTest, OnlyTheLiveAppShowsInTheTray)
{
    EXPECT_EQ(QelvaneMain::activationPolicy(LaunchOptions::App{}), ActivationPolicy::Accessory);
    EXPECT_EQ(QelvaneMain::activationPolicy(LaunchOptions::DumpMetrics{}), ActivationPolicy::Prohibited);
    EXPECT_EQ(QelvaneMain::activationPolicy(LaunchOptions::Snapshot{"/s"}), ActivationPolicy::Prohibited);
}

TEST(QelvaneMainTest, TheModeGetsTheSwitchesReadAtStartUp)
{
    auto dispatch = HeadlessDispatch::recognised();
    LaunchOptions seen;
    dispatch.setModeRunner("--list-scenes", [&](const LaunchOptions& options) { return seen = options, 0; });
    ::setenv("QELVANE_SHOP_SLOW", "3", 1);
    ::setenv("QELVANE_SNAPSHOT_WORKER", "9", 1);
    const int code = run(dispatch, {"--list-scenes"}).code;
    ::unsetenv("QELVANE_SHOP_SLOW");
    ::unsetenv("QELVANE_SNAPSHOT_WORKER");
    EXPECT_EQ(code, 0);
    QaSwitches expected;
    expected.set("QELVANE_SHOP_SLOW", "3");
    EXPECT_EQ(seen.qa, expected) << "only the listed switches";
}

TEST(QelvaneMainDeathTest, ProcessSwitchesTurnOnWhatTheyName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process each: the settings are process-wide
    struct Case {
        const char* name;
        const char* value;
        std::function<bool()> on;
    };
    const std::vector<Case> cases = {
        {"QELVANE_DEBUG_LOG", "", [] { return Log::isEnabled(); }},
        {"QELVANE_QA_REDUCE_MOTION", "", [] { return Accessibility::forceReduceMotion(); }},
        {"QELVANE_QA_SEMANTICS", "/tmp/q", [] { return views::SemanticsDump::folder() == "/tmp/q"; }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                const bool before = c.on();
                QaSwitches qa;
                qa.set(c.name, c.value);
                QelvaneMain::applyProcessSwitches(qa);
                std::exit(!before && c.on() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

} // namespace qelvane_main_test
} // namespace qelvane
