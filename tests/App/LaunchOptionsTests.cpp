#include "App/AppInfo.h"
#include "App/LaunchOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace qelvane {
namespace {

using Arguments = std::vector<std::string>;
using Mode = LaunchOptions::Mode;

LaunchOptions with(const std::function<void(LaunchOptions&)>& change)
{
    LaunchOptions options;
    change(options);
    return options;
}

std::variant<LaunchOptions, LaunchExit> parse(Arguments arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/qelvane");
    return LaunchOptions::parse(arguments);
}

std::string describe(const Arguments& arguments)
{
    std::string text;
    for (const auto& argument : arguments)
        text += "[" + argument + "]";
    return text;
}

LaunchExit usageError(const std::string& message)
{
    return {2, "", "qelvane: " + message + "\nRun `qelvane --help` for usage.\n"};
}

TEST(LaunchOptionsTest, ParsesValidCommandLines)
{
    const auto cwd = std::filesystem::current_path();
    struct Case {
        Arguments arguments;
        LaunchOptions expected;
    };
    const std::vector<Case> cases = {
        {{}, LaunchOptions{}},
        {{"--bench-metrics"}, with([](auto& o) { o.mode = LaunchOptions::BenchMetrics{30}; })},
        {{"--bench-metrics", "--mock"}, with([](auto& o) {
             o.mode = LaunchOptions::BenchMetrics{30};
             o.forceMock = true;
         })},
        // "-5" is not taken as a count; on its own it is a skipped single-hyphen argument.
        {{"--bench-metrics", "-5"}, with([](auto& o) { o.mode = LaunchOptions::BenchMetrics{30}; })},
        {{"--bench-metrics", "+7"}, with([](auto& o) { o.mode = LaunchOptions::BenchMetrics{7}; })},
        {{"--snapshot", "out/../shots/./x", "--only", ",  panel- ,\t , menubar"}, with([&](auto& o) {
             o.mode = LaunchOptions::Snapshot{cwd / "shots" / "x"};
             o.sceneFilter = {"panel-", "menubar"};
         })},
        {{"--list-scenes", "--only", "\u00A0panel-\u2003", "--only", "a,b\n"}, with([](auto& o) {
             o.mode = LaunchOptions::ListScenes{};
             o.sceneFilter = {"panel-", "a", "b\n"}; // line breaks are not trimmed
         })},
        {{"--snapshot", "/tmp/s", "--dump-metrics"}, with([](auto& o) { o.mode = LaunchOptions::DumpMetrics{}; })},
        {{"--move-check", "/a.app", "--move-check", "-b.app", "--move-check", "/c.app"},
         with([](auto& o) { o.mode = LaunchOptions::MoveCheck{{"/a.app", "-b.app", "/c.app"}}; })},
        {{"--move-check", "/a.app", "--updates-check", "--move-check", "/b.app"},
         with([](auto& o) { o.mode = LaunchOptions::MoveCheck{{"/b.app"}}; })},
        {{"--move-copy", "/x.app", "/dest"}, with([](auto& o) { o.mode = LaunchOptions::MoveCopy{"/x.app", "/dest"}; })},
        {{"--simulate-notifications"}, with([](auto& o) { o.mode = LaunchOptions::SimulateNotifications{}; })},
        {{"--fixture", "busy", "--fixture", "stress", "--tab", "shop", "--detail", "qelreport"}, with([](auto& o) {
             o.fixture = MetricsFixture::stress;
             o.initialTab = "shop";
             o.initialDetail = "qelreport";
         })},
        {{"--check-updates", "--update-now"}, with([](auto& o) { o.updateQA = LaunchOptions::UpdateQA::InstallNow; })},
        {{"--open-panel", "--keep-panel-open", "--skip-onboarding", "--mock", "--mock"}, with([](auto& o) {
             o.openPanelAtLaunch = o.keepPanelOpen = o.skipOnboarding = o.forceMock = true;
         })},
        {{"--awake", "--idle-seconds", "12.5"}, with([](auto& o) { o.idleSecondsOverride = 12.5; })},
        {{"--idle-seconds", "1e3", "--awake"}, with([](auto& o) { o.idleSecondsOverride = 0.0; })},
        {{"--idle-seconds", "+4"}, with([](auto& o) { o.idleSecondsOverride = 4.0; })},
        // Arguments the system or the tools add are passed over.
        {{"-psn_0_12345", "--mock"}, with([](auto& o) { o.forceMock = true; })},
        {{"-AppleLanguages", "(en)", "--mock"}, with([](auto& o) { o.forceMock = true; })},
        {{"-a", "-b", "value", "--awake"}, with([](auto& o) { o.idleSecondsOverride = 0.0; })},
        {{"--dump-shop", "midGame", "--shop-file", "/tmp/shop.json"}, LaunchOptions{}},
        {{"--grant-fish", "--mock"}, with([](auto& o) { o.forceMock = true; })},
        {{"--simulate-economy", "--verify-shop-persistence", "--dump-layout"}, LaunchOptions{}},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed)) << describe(c.arguments) << " "
                                                                   << std::get<LaunchExit>(parsed).err;
        EXPECT_EQ(std::get<LaunchOptions>(parsed), c.expected) << describe(c.arguments);
    }
}

TEST(LaunchOptionsTest, ReportsTheFirstBadArgument)
{
    const std::string fixtures = "normal, idle, busy, panic, hot, lowBattery, offline, desktop, stress";
    const std::string details = "cpu, memory, network, disk, battery, heat, gpu, qelreport, weather";
    struct Case {
        Arguments arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--snapshot"}, "--snapshot needs a directory"},
        {{"--snapshot", "--mock"}, "--snapshot needs a directory"},
        {{"--snapshot", "d", "--only"}, "--only needs a scene name prefix"},
        {{"--bench-metrics", "0"}, "--bench-metrics takes an optional positive iteration count, got \"0\""},
        {{"--bench-metrics", "12x"}, "--bench-metrics takes an optional positive iteration count, got \"12x\""},
        {{"--bench-metrics", "+-3"}, "--bench-metrics takes an optional positive iteration count, got \"+-3\""},
        {{"--bench-metrics", "99999999999999999999"},
         "--bench-metrics takes an optional positive iteration count, got \"99999999999999999999\""},
        {{"--move-check"}, "--move-check needs an app path"},
        {{"--move-copy", "/x.app"}, "--move-copy needs an app path and a folder"},
        {{"--move-copy", "/x.app", "--mock"}, "--move-copy needs an app path and a folder"},
        {{"--fixture", "nope"}, "--fixture needs one of: " + fixtures},
        {{"--fixture"}, "--fixture needs one of: " + fixtures},
        {{"--fixture", "Normal"}, "--fixture needs one of: " + fixtures},
        {{"--tab", "--mock"}, "--tab needs one of: overview, processes, shop, settings"},
        {{"--detail", "qelReport"}, "--detail needs one of: " + details},
        {{"--idle-seconds", "-1"}, "--idle-seconds needs a number of seconds (>= 0)"},
        {{"--idle-seconds", "--mock"}, "--idle-seconds needs a number of seconds (>= 0)"},
        {{"--idle-seconds", "nan"}, "--idle-seconds needs a number of seconds (>= 0)"},
        {{"--idle-seconds", " 5"}, "--idle-seconds needs a number of seconds (>= 0)"},
        {{"--idle-seconds", ""}, "--idle-seconds needs a number of seconds (>= 0)"},
        {{"--bogus", "word"}, "unknown option --bogus"},
        {{"--fixture=normal"}, "unknown option --fixture=normal"},
        {{"--lang", "en"}, "unknown option --lang"},
        {{"word", "--bogus"}, "unexpected argument \"word\""},
        {{"--mock", ""}, "unexpected argument \"\""},
        {{"--bogus", "--help"}, "unknown option --bogus"},
        {{"--only", "panel-"}, "--only only applies to --snapshot or --list-scenes"},
        {{"--only", "panel-", "--snapshot", "d", "--dump-metrics"}, "--only only applies to --snapshot or --list-scenes"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<LaunchExit>(parsed)) << describe(c.arguments);
        EXPECT_EQ(std::get<LaunchExit>(parsed), usageError(c.message)) << describe(c.arguments);
    }
}

TEST(LaunchOptionsTest, HelpPrintsUsageAndIgnoresWhatFollows)
{
    const LaunchExit help{0, LaunchOptions::usage() + "\n", ""};
    for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"-h"}, Arguments{"--mock", "-h", "--bogus"},
                                       Arguments{"--help", "word"}}) {
        const auto parsed = parse(arguments);
        ASSERT_TRUE(std::holds_alternative<LaunchExit>(parsed)) << describe(arguments);
        EXPECT_EQ(std::get<LaunchExit>(parsed), help) << describe(arguments);
    }
}

// Where the help text of a usage line starts: after the first gap of two or more spaces.
size_t helpColumn(const std::string& line)
{
    const size_t gap = line.find("  ", line.find_first_not_of(' '));
    return line.find_first_not_of(' ', gap);
}

std::vector<std::string> usageLines(const AppInfo& info)
{
    std::vector<std::string> lines;
    std::istringstream text(LaunchOptions::usage(info));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

TEST(LaunchOptionsTest, UsageTextLayout)
{
    AppInfo info = AppInfo::fromInformation({{"version", "1.2.3"}, {"build", "45"}});
    const auto text = LaunchOptions::usage(info);
    const auto lines = usageLines(info);
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(lines[0], "Qelvane 1.2.3 (45): a tray system monitor with a running mascot.");
    EXPECT_EQ(lines[2], "Usage: qelvane [mode] [options]");
    EXPECT_EQ(lines[60], "  -h, --help                print this help");

    // Generated lines end with the name lists and keep the help column of their neighbours.
    EXPECT_EQ(lines[35], "  --fixture <name>          deterministic data: normal, idle, busy, panic, hot, lowBattery, "
                         "offline, desktop, stress");
    EXPECT_EQ(lines[40], "  --tab <name>              tab to open on: overview, processes, shop, settings");
    EXPECT_EQ(lines[41], "  --detail <name>           open a metric detail on top of Overview: cpu, memory, network, "
                         "disk, battery, heat, gpu, qelreport, weather");
    for (const size_t option : {5, 7, 8, 9, 10, 11, 12, 14, 24, 30, 35, 36, 39, 40, 41, 42, 43, 45, 46, 47, 48, 60}) {
        EXPECT_EQ(helpColumn(lines[option]), 28u)
            << "line " << option + 1 << ": " << lines[option];
    }
    for (const size_t variable : {53, 54, 55, 56, 57}) {
        EXPECT_EQ(helpColumn(lines[variable]), 32u)
            << "line " << variable + 1 << ": " << lines[variable];
    }
}

TEST(LaunchOptionsTest, ModeFlagsNameTheOptionOfEachMode)
{
    EXPECT_EQ(LaunchOptions::modeFlag(LaunchOptions::App{}), "");
    EXPECT_EQ(LaunchOptions::modeFlag(LaunchOptions::MoveCopy{}), "--move-copy");
    EXPECT_EQ(LaunchOptions::modeFlag(LaunchOptions::UpdatesCheck{}), "--updates-check");
    // Every flag of a mode selects that mode when parsed.
    const std::vector<std::pair<Arguments, Mode>> modes = {
        {{"--snapshot", "/s"}, LaunchOptions::Snapshot{"/s"}},
        {{"--bench-metrics"}, LaunchOptions::BenchMetrics{}},
        {{"--move-check", "/a"}, LaunchOptions::MoveCheck{{"/a"}}},
        {{"--move-copy", "/a", "/b"}, LaunchOptions::MoveCopy{"/a", "/b"}},
        {{"--list-scenes"}, LaunchOptions::ListScenes{}},
        {{"--dump-metrics"}, LaunchOptions::DumpMetrics{}},
        {{"--simulate-notifications"}, LaunchOptions::SimulateNotifications{}},
        {{"--updates-check"}, LaunchOptions::UpdatesCheck{}},
    };
    for (const auto& [arguments, mode] : modes) {
        EXPECT_EQ(LaunchOptions::modeFlag(mode), arguments.front());
        EXPECT_EQ(std::get<LaunchOptions>(parse(arguments)).mode, mode) << describe(arguments);
    }
}

} // namespace
} // namespace qelvane
