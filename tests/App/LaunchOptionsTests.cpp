/*
 * Checks the command line from both sides: what arguments turn into, and what the help text
 * promises about them. Parsing yields either a set of options or an exit with a code, output and
 * error text, and table-driven cases compare the whole result, so an unexpected side effect on
 * another option fails too. The usage tests read the generated help back as lines or entries and
 * compare it with the column layout, the modes that the dispatcher can run, and the variables and
 * signals named in the README and sources. Those last checks need the source tree on disk.
 */
#include "Model/AppInfo.h"
#include "App/HeadlessDispatch.h"
#include "App/LaunchOptionsParser.h"
#include "Model/LaunchOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace qelvane {
namespace {

using Arguments = std::vector<std::string>;
using Mode = LaunchOptions::Mode;

// Starts from the defaults, so a case states just the fields that its arguments change and the
// comparison proves that the others stayed untouched.
LaunchOptions with(const std::function<void(LaunchOptions&)>& change)
{
    LaunchOptions options;
    change(options);
    return options;
}

// The parser expects the program path first, as in argv, so the cases can leave it out.
std::variant<LaunchOptions, LaunchExit> parse(Arguments arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/qelvane");
    return LaunchOptionsParser::parse(arguments);
}

// Brackets make empty arguments and stray spaces visible: "--mock" followed by an empty argument
// prints as [--mock][].
std::string describe(const Arguments& arguments)
{
    std::string text;
    for (const auto& argument : arguments)
        text += "[" + argument + "]";
    return text;
}

// Usage errors exit with 2 and leave standard output empty, so a script reading the output does
// not mistake the message for data.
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
    // Where options compete, the last one wins: --dump-metrics replaces an earlier --snapshot, and
    // --awake, which stands for 0 idle seconds, replaces an earlier 1e3 but gives way to a later
    // 12.5. The optional count of --bench-metrics is taken only if the next argument can be one,
    // otherwise it is 30. The shop, economy and layout flags at the end are accepted without
    // changing the options, and --grant-fish does not swallow the --mock after it.
    const std::vector<Case> cases = {
        {{}, LaunchOptions{}},
        {{"--bench-metrics"}, with([](auto& o) { o.mode = LaunchOptions::BenchMetrics{30}; })},
        {{"--bench-metrics", "--mock"}, with([](auto& o) {
             o.mode = LaunchOptions::BenchMetrics{30};
             o.forceMock = true;
         })},
        // A setting after the mode is not a count.
        {{"--bench-metrics", "-general.appearance", "dark"},
         with([](auto& o) { o.mode = LaunchOptions::BenchMetrics{30}; })},
        {{"--bench-metrics", "9223372036854775807"},
         with([](auto& o) { o.mode = LaunchOptions::BenchMetrics{9223372036854775807}; })},
        {{"--bench-metrics", "+7"}, with([](auto& o) { o.mode = LaunchOptions::BenchMetrics{7}; })},
        {{"--snapshot", "out/../shots/./x", "--only", ",  panel- ,\t , menubar"}, with([&](auto& o) {
             // A relative folder is resolved against the working directory and its dots are
             // folded: out/../shots/./x becomes shots/x. The filter is split at commas and
             // trimmed, and pieces left empty, such as the tab and space in the middle, are
             // dropped. An empty prefix would match every scene name.
             o.mode = LaunchOptions::Snapshot{cwd / "shots" / "x"};
             o.sceneFilter = {"panel-", "menubar"};
         })},
        {{"--list-scenes", "--only", "\u00A0panel-\u2003", "--only", "a,b\n"}, with([](auto& o) {
             // A repeated --only adds to the list instead of replacing it. The no-break space and
             // the em space around "panel-" are trimmed like ordinary ones.
             o.mode = LaunchOptions::ListScenes{};
             o.sceneFilter = {"panel-", "a", "b\n"}; // line breaks are not trimmed
         })},
        {{"--snapshot", "/tmp/s", "--dump-metrics"}, with([](auto& o) { o.mode = LaunchOptions::DumpMetrics{}; })},
        {{"--move-check", "/a.app", "--move-check", "-b.app", "--move-check", "/c.app"}, with([](auto& o) {
             // Repeating the flag collects paths in order, and a path may begin with a single
             // dash. The next case shows the limit: another mode in between discards the list, so
             // only /b.app remains.
             o.mode = LaunchOptions::MoveCheck{{"/a.app", "-b.app", "/c.app"}};
         })},
        {{"--move-check", "/a.app", "--updates-check", "--move-check", "/b.app"},
         with([](auto& o) { o.mode = LaunchOptions::MoveCheck{{"/b.app"}}; })},
        {{"--move-copy", "/x.app", "/dest"}, with([](auto& o) {
             o.mode = LaunchOptions::MoveCopy{"/x.app", "/dest"};
         })},
        {{"--simulate-notifications"}, with([](auto& o) { o.mode = LaunchOptions::SimulateNotifications{}; })},
        {{"--fixture", "busy", "--fixture", "stress", "--tab", "shop", "--detail", "qelreport"}, with([](auto& o) {
             // The second --fixture replaces the first, whereas the tab and the detail are
             // independent and both stay.
             o.fixture = MetricsFixture::stress;
             o.initialTab = "shop";
             o.initialDetail = "qelreport";
         })},
        {{"--check-updates", "--update-now"}, with([](auto& o) { o.updateQA = LaunchOptions::UpdateQA::InstallNow; })},
        {{"--open-panel", "--keep-panel-open", "--skip-onboarding", "--mock", "--mock"},
         with([](auto& o) { o.openPanelAtLaunch = o.keepPanelOpen = o.skipOnboarding = o.forceMock = true; })},
        {{"--awake", "--idle-seconds", "12.5"}, with([](auto& o) { o.idleSecondsOverride = 12.5; })},
        {{"--idle-seconds", "1e3", "--awake"}, with([](auto& o) { o.idleSecondsOverride = 0.0; })},
        {{"--idle-seconds", "+4"}, with([](auto& o) { o.idleSecondsOverride = 4.0; })},
        // Arguments the system or the tools add are passed over.
        {{"-psn_0_12345", "--mock"}, with([](auto& o) { o.forceMock = true; })},
        {{"-AppleLanguages", "(en)", "--mock"}, with([](auto& o) { o.forceMock = true; })},
        // A setting takes the next argument as its value, as the settings store reads it, even a negative number.
        {{"-general.appearance", "dark", "-cpu.limit", "-5", "--awake"},
         with([](auto& o) { o.idleSecondsOverride = 0.0; })},
        {{"--dump-shop", "midGame", "--shop-file", "/tmp/shop.json"}, LaunchOptions{}},
        {{"--grant-fish", "--mock"}, with([](auto& o) { o.forceMock = true; })},
        {{"--simulate-economy", "--verify-shop-persistence", "--dump-layout"}, LaunchOptions{}},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.arguments);
        // Must stop the test here, because std::get below throws on the wrong alternative. The
        // error text is read only when the assertion fails, which is when the result does hold an
        // exit.
        ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
            << describe(c.arguments) << " " << std::get<LaunchExit>(parsed).err;
        EXPECT_EQ(std::get<LaunchOptions>(parsed), c.expected) << describe(c.arguments);
    }
}

TEST(LaunchOptionsTest, ReportsTheFirstBadArgument)
{
    // Spelled out by hand rather than taken from the program, so adding, renaming or reordering a
    // fixture or detail shows up here. Names are matched with their exact case: "Normal" and
    // "qelReport" are refused.
    const std::string fixtures = "normal, idle, busy, panic, hot, lowBattery, offline, desktop, stress";
    const std::string details = "cpu, memory, network, disk, battery, heat, gpu, qelreport, weather";
    struct Case {
        Arguments arguments;
        std::string message;
    };
    // Arguments are read from left to right and the first bad one decides the message, so --bogus
    // before --help is an error. A missing value is noticed when the list ends or a double-dash
    // option follows. A single-dash word can itself be a value: in -a -b value, -b is the value of
    // -a and the last word is left over. The use of --only is judged by the final mode, so a
    // --snapshot later replaced by --dump-metrics does not satisfy it. The count
    // 9223372036854775808 is one above the largest 64-bit value and is refused, not clamped.
    const std::vector<Case> cases = {
        {{"--snapshot"}, "--snapshot needs a directory"},
        {{"--snapshot", "--mock"}, "--snapshot needs a directory"},
        {{"--snapshot", "d", "--only"}, "--only needs a scene name prefix"},
        {{"--bench-metrics", "0"}, "--bench-metrics takes an optional positive iteration count, got \"0\""},
        {{"--bench-metrics", "12x"}, "--bench-metrics takes an optional positive iteration count, got \"12x\""},
        {{"--bench-metrics", "+-3"}, "--bench-metrics takes an optional positive iteration count, got \"+-3\""},
        {{"--bench-metrics", "99999999999999999999"},
         "--bench-metrics takes an optional positive iteration count, got \"99999999999999999999\""},
        // A negative count is a count, not a setting: it is refused rather than replaced by the default.
        {{"--bench-metrics", "-5"}, "--bench-metrics takes an optional positive iteration count, got \"-5\""},
        {{"--bench-metrics", "-0"}, "--bench-metrics takes an optional positive iteration count, got \"-0\""},
        {{"--bench-metrics", "9223372036854775808"},
         "--bench-metrics takes an optional positive iteration count, got \"9223372036854775808\""},
        {{"--bench-metrics", "ten"}, "--bench-metrics takes an optional positive iteration count, got \"ten\""},
        {{"--bench-metrics", "2.5"}, "--bench-metrics takes an optional positive iteration count, got \"2.5\""},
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
        {{"-"}, "unexpected argument \"-\""},
        // A setting without its value.
        {{"-x"}, "-x needs a value (settings are given as -pane.property value)"},
        {{"--mock", "-general.appearance"},
         "-general.appearance needs a value (settings are given as -pane.property value)"},
        {{"-general.appearance", "--mock"},
         "-general.appearance needs a value (settings are given as -pane.property value)"},
        {{"-a", "-b", "value"}, "unexpected argument \"value\""},
        {{"--only", "panel-"}, "--only only applies to --snapshot or --list-scenes"},
        {{"--only", "panel-", "--snapshot", "d", "--dump-metrics"},
         "--only only applies to --snapshot or --list-scenes"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.arguments);
        // Stops before std::get, which would throw if the arguments had been accepted.
        ASSERT_TRUE(std::holds_alternative<LaunchExit>(parsed)) << describe(c.arguments);
        EXPECT_EQ(std::get<LaunchExit>(parsed), usageError(c.message)) << describe(c.arguments);
    }
}

TEST(LaunchOptionsTest, HelpPrintsUsageAndIgnoresWhatFollows)
{
    // Requested help is a success: code 0 and text on standard output. The usage text has no final
    // newline, so the exit adds one. Parsing ends at the help flag, which is why the unknown
    // --bogus after -h goes unnoticed.
    const LaunchExit help{0, LaunchOptionsParser::usage() + "\n", ""};
    for (const Arguments& arguments :
         {Arguments{"--help"}, Arguments{"-h"}, Arguments{"--mock", "-h", "--bogus"}, Arguments{"--help", "word"}}) {
        const auto parsed = parse(arguments);
        ASSERT_TRUE(std::holds_alternative<LaunchExit>(parsed)) << describe(arguments);
        EXPECT_EQ(std::get<LaunchExit>(parsed), help) << describe(arguments);
    }
}

// Where the help text of a usage line starts: after the first gap of two or more spaces.
size_t helpColumn(const std::string& line)
{
    // Skips the indent first, or the indent itself would count as the gap. In "  -h, --help"
    // padded to the column, the search starts at 2, finds the gap at 12 and returns 28. Without a
    // gap the result is npos, which fails the column checks.
    const size_t gap = line.find("  ", line.find_first_not_of(' '));
    return line.find_first_not_of(' ', gap);
}

std::vector<std::string> usageLines(const AppInfo& info)
{
    // Empty lines are kept, so indexes match the real line positions and the layout test can see
    // where a section ends.
    std::vector<std::string> lines;
    std::istringstream text(LaunchOptionsParser::usage(info));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

TEST(LaunchOptionsTest, UsageTextLayout)
{
    // A fixed version and build make the title line predictable whatever build is being tested.
    AppInfo info = AppInfo::fromInformation({{"version", "1.2.3"}, {"build", "45"}});
    const auto text = LaunchOptionsParser::usage(info);
    const auto lines = usageLines(info);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(lines[0], "Qelvane 1.2.3 (45): a tray system monitor with a running mascot.");
    EXPECT_EQ(lines[2], "Usage: qelvane [mode] [options] [-pane.property value ...]");
    EXPECT_EQ(lines.back(), "  -h, --help                print this help");

    // Generated lines end with the name lists and keep the help column of their neighbours.
    const auto has = [&lines](const std::string& line) { return std::ranges::find(lines, line) != lines.end(); };
    EXPECT_TRUE(has("  --fixture <name>          deterministic data: normal, idle, busy, panic, hot, lowBattery, "
                    "offline, desktop, stress"));
    EXPECT_TRUE(has("  --tab <name>              tab to open on: overview, processes, shop, settings"));
    EXPECT_TRUE(has("  --detail <name>           open a metric detail on top of Overview: cpu, memory, network, "
                    "disk, battery, heat, gpu, qelreport, weather"));

    // Help texts start at the 29th character, under "Environment:" at the 33rd; continuation lines too.
    // A few long entries keep their own layout: their help is on the next line or after a single space.
    const std::vector<std::string> ownLayout = {"  --simulate-economy ", "  --dump-shop ",
                                                "  --verify-shop-persistence ", "  --weather-search ",
                                                "  QELVANE_TICKER_DEMO_APPEARANCE="};
    // True from the "Environment:" heading to the next empty line, because entries in that section
    // use a wider first column.
    bool environment = false;
    size_t options = 0;
    size_t variables = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = "line " + std::to_string(i + 1) + ": " + line;
        if (line == "Environment:" || line.empty())
            environment = line == "Environment:";
        if (std::ranges::any_of(ownLayout, [&line](const auto& lead) { return line.starts_with(lead); }))
            continue;
        // Lines indented this far are continuations. The exact column is checked, so one space too
        // many also fails. This test comes first because such a line has no name column for
        // helpColumn to measure.
        if (line.starts_with(std::string(28, ' '))) {
            EXPECT_EQ(line.find_first_not_of(' '), environment ? 32u : 28u) << where;
        } else if (environment && line.starts_with("  QELVANE_")) {
            EXPECT_EQ(helpColumn(line), 32u) << where;
            ++variables;
        } else if (line.starts_with("  -") || line.starts_with("    --") || line.starts_with("  kill ")) {
            EXPECT_EQ(helpColumn(line), 28u) << where;
            ++options;
        }
    }
    // Lines that match no branch are skipped silently. These minimums keep the test from passing
    // because a changed prefix left nothing to measure.
    EXPECT_GT(options, 30u);
    EXPECT_GT(variables, 10u);
}

// The lines of the usage entry whose option is `flag`, up to the next line that is not a continuation.
std::string usageEntry(const std::string& usage, std::string_view flag)
{
    // The flag must be followed by a space or the end of the line, so a longer option with the
    // same beginning is not taken for it. The bare form covers entries whose help starts on the
    // next line. Collecting stops at the first line that is not a continuation, and a flag that is
    // not listed gives an empty string.
    std::istringstream text(usage);
    std::string entry;
    for (std::string line; std::getline(text, line);) {
        const bool continuation = line.starts_with(std::string(28, ' '));
        if (!entry.empty() && !continuation)
            break;
        if (!entry.empty() || line.starts_with("  " + std::string(flag) + " ") || line == "  " + std::string(flag))
            entry += line + "\n";
    }
    return entry;
}

TEST(LaunchOptionsTest, UsageMarksWhatThisBuildCannotRunYet)
{
    const AppInfo info = AppInfo::current();
    const auto dispatch = HeadlessDispatch::standard();
    const std::string marked = "(not available yet)\n";
    // The predicate answers whether a flag can run. Forcing it to false and to true shows that the
    // mark follows the answer for each flag, whatever the dispatcher contains. The usage without a
    // predicate is then compared with the real dispatcher.
    const std::string nothingBuilt = LaunchOptionsParser::usage(info, [](std::string_view) { return false; });
    const std::string everythingBuilt = LaunchOptionsParser::usage(info, [](std::string_view) { return true; });
    const std::string standard = LaunchOptionsParser::usage(info);
    for (const std::string_view flag :
         {"--snapshot", "--list-scenes", "--dump-metrics", "--bench-metrics", "--simulate-notifications",
          "--move-check", "--move-copy", "--updates-check", "--simulate-economy", "--dump-shop",
          "--verify-shop-persistence", "--dump-layout", "--weather-search", "--weather-dump", "--weather-e2e",
          "--weather-polish", "--weather-recovery"}) {
        const std::string flagText(flag);
        // An empty entry would pass the "not available" search below without proving anything, so
        // the flag must be listed first.
        ASSERT_NE(usageEntry(standard, flag), "") << flag;
        EXPECT_TRUE(usageEntry(nothingBuilt, flag).ends_with(marked)) << usageEntry(nothingBuilt, flag);
        EXPECT_EQ(usageEntry(everythingBuilt, flag).find("not available"), std::string::npos) << flag;
        // The help says what the program answers when the flag is used.
        EXPECT_EQ(usageEntry(standard, flag).ends_with(marked), !dispatch.runs(flag)) << usageEntry(standard, flag);
    }
    // The economy's debug options never carry a value in any build, so nothing is "yet" about them.
    EXPECT_NE(standard.find("\n  Debug builds only: --grant-fish <n>, --shop-demo <state>, --shop-file <path>\n"),
              std::string::npos);
    // What this build runs and what it does not, as the dispatch installs them today.
    EXPECT_EQ(usageEntry(standard, "--dump-metrics").find("not available"), std::string::npos);
    // Named outright because the loop only compares the help with the dispatcher: if both lost the
    // mode together, they would still agree.
    EXPECT_FALSE(usageEntry(standard, "--updates-check").ends_with(marked));
}

std::filesystem::path sourceRoot()
{
    // Goes up three levels from the test data folder given at build time: /r/tests/a/b leads to
    // /r. Moving that folder to another depth breaks the tests that read the README and the
    // sources.
    return std::filesystem::path(QELVANE_TEST_DATA_DIR).parent_path().parent_path().parent_path();
}

std::string fileText(const std::filesystem::path& path)
{
    // A file that cannot be opened yields an empty string and no error, so callers must check for
    // content before they rely on it.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    // Stores the first capture group, so each pattern needs one. The iterator keeps references to
    // the text and the pattern; both are parameters here and outlive the loop, even when the
    // caller passes temporaries.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

TEST(LaunchOptionsTest, UsageListsEveryVariableAndSignalOfTheReadmeAndTheProgram)
{
    const std::string usage = LaunchOptionsParser::usage();
    const std::string readme = fileText(sourceRoot() / "README.md");
    ASSERT_FALSE(readme.empty()) << sourceRoot();

    // Any mention in the README counts, while in the sources below the name must be a complete
    // quoted string. That picks up names passed to a lookup and leaves out comments.
    auto variables = matches(readme, std::regex("(QELVANE_[A-Z0-9_]+)"));
    EXPECT_TRUE(variables.contains("QELVANE_MOCK_OVERRIDES"));
    // Every variable the program reads by name, wherever it is read.
    size_t sources = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot() / "src")) {
        const auto extension = entry.path().extension();
        // The file that holds the help text is left out, because a name that appears only there
        // would be checked against itself.
        if ((extension != ".cpp" && extension != ".h") || entry.path().filename() == "LaunchOptionsUsage.cpp")
            continue;
        variables.merge(matches(fileText(entry.path()), std::regex("\"(QELVANE_[A-Z0-9_]+)\"")));
        ++sources;
    }
    // Guards against a wrong root or a moved folder, where few or no files would be searched and
    // the check would pass for lack of names.
    EXPECT_GT(sources, 100u);
    EXPECT_TRUE(variables.contains("QELVANE_QA_GRANT_SECONDS"));
    // The name must start an entry and be followed by "=" or a space, so a longer variable with
    // the same beginning does not count as its documentation.
    for (const auto& name : variables)
        EXPECT_TRUE(std::regex_search(usage, std::regex("\n  " + name + "[= ]"))) << name << " is not in the help";

    // Both spellings reduce to the same name: "kill -USR2" and "SIGUSR2" each give USR2, and the
    // set keeps one. Numeric forms such as "kill -9" do not match, since a letter must come first.
    auto signals = matches(readme, std::regex("kill -([A-Z][A-Z0-9]+)"));
    signals.merge(matches(readme, std::regex("\\bSIG([A-Z][A-Z0-9]+)\\b")));
    EXPECT_TRUE(signals.contains("USR2"));
    // Required in the help even if the README does not mention them.
    for (const std::string name : {"TERM", "INT", "HUP", "USR1", "USR2"})
        signals.insert(name);
    for (const auto& name : signals)
        EXPECT_TRUE(std::regex_search(usage, std::regex("-" + name + "\\b"))) << name << " is not in the help";
}

TEST(LaunchOptionsTest, UsageSpeaksOfThisPlatform)
{
    const std::string usage = LaunchOptionsParser::usage();
    // Names of macOS features that have no place in the help of a tray program. The search is
    // case-sensitive and looks inside words, so "Mac" also rejects "MacBook" but not "machine".
    for (const std::string_view word : {"Move to Applications", "quarantine", "Gatekeeper", "translocation",
                                        "Activity Monitor", "menu bar", "Mac", "Dock", "Finder", "Space switches"})
        EXPECT_EQ(usage.find(word), std::string::npos) << word;
}

TEST(LaunchOptionsTest, ModeFlagsNameTheOptionOfEachMode)
{
    // The ordinary app is what runs without a mode option, so there is no flag to name.
    EXPECT_EQ(LaunchOptionsParser::modeFlag(LaunchOptions::App{}), "");
    EXPECT_EQ(LaunchOptionsParser::modeFlag(LaunchOptions::MoveCopy{}), "--move-copy");
    EXPECT_EQ(LaunchOptionsParser::modeFlag(LaunchOptions::UpdatesCheck{}), "--updates-check");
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
    // Goes both ways: the mode names its flag, and parsing that flag gives the same mode with the
    // same values. The empty BenchMetrics equals the parsed one because its default count is the
    // 30 that the parser uses.
    for (const auto& [arguments, mode] : modes) {
        EXPECT_EQ(LaunchOptionsParser::modeFlag(mode), arguments.front());
        // If parsing ended in an exit, std::get throws and the test fails here.
        EXPECT_EQ(std::get<LaunchOptions>(parse(arguments)).mode, mode) << describe(arguments);
    }
}

} // namespace
} // namespace qelvane
