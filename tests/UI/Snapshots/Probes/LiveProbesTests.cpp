/*
 * Checks the measuring helpers and live probes by feeding fixed inputs to their functions and
 * comparing exact numbers and printed lines. Clocks, CPU counters and switch lookups are passed
 * in, so the arithmetic is tested without waiting. Two death tests run a whole probe in a child
 * process, because a requested probe exits instead of returning, and match what it writes to
 * stderr.
 */
#include "Core/Navigation/PanelNavigation.h"
#include "UI/Snapshots/Probes/LiveProbes.h"
#include "UI/Snapshots/Probes/PerfHarness.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace qelvane {

TEST(PerfHarnessTest, WindowsComeFromWholeSeconds)
{
    // The fraction is dropped first, then the whole seconds are halved, rounding up: 3.9 becomes 3
    // and gives 2 windows, 11 gives 6, and 0.9 becomes 0 and gives none.
    const std::vector<std::pair<double, int>> cases{{3.9, 2}, {3.0, 2}, {1.5, 1}, {0.9, 0}, {0, 0},
                                                    {-3, 0},  {4, 2},   {5, 3},   {11, 6},  {20, 10}};
    for (const auto& [seconds, windows] : cases)
        EXPECT_EQ(PerfHarness::windowCount(seconds), windows) << seconds;
}

TEST(PerfHarnessTest, TheMeterDividesEachWindowByItsOwnLength)
{
    double wall = 100, cpu = 7;
    const std::vector<std::pair<double, double>> steps{{2.0, 0.2}, {2.5, 1.0}}; // wall, CPU per window
    std::size_t next = 0;
    const auto result = PerfHarness::measureCPU(
        3.9,
        [&](double seconds) {
            EXPECT_EQ(seconds, 2.0);
            // The wait callback moves both fake clocks; the second window lasts 2.5 s although 2.0
            // was asked for.
            wall += steps[next].first;
            cpu += steps[next].second;
            ++next;
        },
        [&] { return cpu; }, [&] { return wall; });
    ASSERT_EQ(result.windows.size(), 2u);
    // 0.2 CPU seconds over 2.0 s is 10 %, and 1.0 over 2.5 s is 40 %. Dividing by the nominal 2 s
    // would make the second 50 %.
    EXPECT_NEAR(result.windows[0], 10, 1e-9);
    EXPECT_NEAR(result.windows[1], 40, 1e-9);
    // The mean averages the window percentages, (10 + 40) / 2 = 25; total CPU over total time, 1.2
    // / 4.5, would give about 26.7.
    EXPECT_NEAR(result.mean, 25, 1e-9);

    // Under one second there is no window, so the wait callback must not run and the mean is 0
    // instead of a division by zero.
    const auto none = PerfHarness::measureCPU(
        0.9, [](double) { FAIL() << "no window expected"; }, [] { return 0.0; }, [] { return 0.0; });
    EXPECT_TRUE(none.windows.empty());
    EXPECT_EQ(none.mean, 0);
}

TEST(PerfHarnessTest, ListFormat)
{
    EXPECT_EQ(PerfHarness::list({}), "");
    // One decimal each, with single spaces between. The double nearest 4.45 lies slightly above
    // it, so it prints as 4.5.
    EXPECT_EQ(PerfHarness::list({4.04, 4.45, 12}), "4.0 4.5 12.0");
    EXPECT_EQ(PerfHarness::list({std::nan("")}), "nan");
}

// Numbers are the whole text in the C locale; whatever would reach a count as infinity or out of range
// takes the default.
TEST(PerfHarnessTest, NumberTable)
{
    // A leading space or trailing text rejects the whole string instead of keeping the part that
    // parses. Hexadecimal is accepted, and 1e300 is refused although a double can hold it, because
    // the accepted range is narrower than the type's.
    const std::vector<std::pair<const char*, std::optional<double>>> cases{
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {" 4", std::nullopt},
        {"4x", std::nullopt},
        {"4", 4.0},
        {"0.25", 0.25},
        {"0x10", 16.0},
        {"-2.5", -2.5},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"1e300", std::nullopt},
        {"4,5", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(PerfHarness::number(text), value) << (text ? text : "(missing)");
    // Text that is no usable number falls back to 8 seconds, while a number that is too small is
    // raised: 1 becomes 2, and 3 stays.
    EXPECT_EQ(LiveProbes::panelSeconds("inf"), 8);
    EXPECT_EQ(LiveProbes::panelSeconds("1"), 2);
    EXPECT_EQ(LiveProbes::panelSeconds("3"), 3);
    EXPECT_EQ(LiveProbes::panelSeconds(""), 8);
    // Each setting falls back by itself: nan gives duration 14 and 1e400 gives speed 1.0. The step
    // text 0.1 is a valid number, yet the step comes out as 0.3.
    const auto ticker = LiveProbes::tickerSettings("nan", "0.1", "1e400");
    EXPECT_EQ(ticker.duration, 14);
    EXPECT_EQ(ticker.step, 0.3);
    EXPECT_EQ(ticker.speed, 1.0f);
    EXPECT_EQ(LiveProbes::tickerSettings("1", nullptr, "0.25").duration, 2);
}

TEST(PerfHarnessTest, SpeedPrintsShortest)
{
    // Prints the fewest digits that still read back as the same float, so 0.1f is 0.1 and not
    // 0.10000000149. Whole numbers keep one decimal.
    EXPECT_EQ(PerfHarness::shortest(1.0f), "1.0");
    EXPECT_EQ(PerfHarness::shortest(0.25f), "0.25");
    EXPECT_EQ(PerfHarness::shortest(2.0f), "2.0");
    EXPECT_EQ(PerfHarness::shortest(0.1f), "0.1");
    EXPECT_EQ(LiveProbes::tickerWindowLine(4194305, 321, 0.25f), "ticker-demo window 4194305 pid 321 speed 0.25\n");
}

TEST(LiveProbesTest, RouteHas23StepsFromTheDetailOrder)
{
    const auto route = LiveProbes::navigationRoute();
    std::vector<std::string> labels;
    for (const auto& step : route)
        labels.push_back(step.label);
    // Two settings steps, an open and back pair for each of nine details, and three tab steps make
    // 2 + 18 + 3 = 23. The indices used below count along this list, so a new detail shifts them.
    const std::vector<std::string> expected{"overview -> settings",
                                            "settings -> overview",
                                            "open cpu",
                                            "back from cpu",
                                            "open memory",
                                            "back from memory",
                                            "open network",
                                            "back from network",
                                            "open disk",
                                            "back from disk",
                                            "open battery",
                                            "back from battery",
                                            "open heat",
                                            "back from heat",
                                            "open gpu",
                                            "back from gpu",
                                            "open qelreport",
                                            "back from qelreport",
                                            "open weather",
                                            "back from weather",
                                            "overview -> processes",
                                            "processes -> shop",
                                            "shop -> overview"};
    EXPECT_EQ(labels, expected);

    PanelNavigation navigation;
    route[0].action(navigation);
    EXPECT_EQ(navigation.tab.get(), PanelTab::settings);
    route[1].action(navigation);
    route[16].action(navigation);
    EXPECT_EQ(navigation.detail.get(), MetricDetail::qelReport);
    route[17].action(navigation);
    EXPECT_EQ(navigation.detail.get(), std::nullopt);
    // Step 21 runs here without step 20, so its action must set the shop tab whatever tab was
    // showing.
    route[21].action(navigation);
    EXPECT_EQ(navigation.tab.get(), PanelTab::shop);
    // Seconds are padded to six characters so that lines stay aligned past ten seconds. The double
    // nearest 1.2345 lies slightly below it, hence 1.234.
    EXPECT_EQ(LiveProbes::navigationLine(1.2345, "step open cpu"), "nav-smoke  1.234 step open cpu\n");
    EXPECT_EQ(LiveProbes::navigationLine(19.6, "done, no crash"), "nav-smoke 19.600 done, no crash\n");
}

TEST(LiveProbesTest, ShopSituations)
{
    using LiveProbes::shopSituation;
    EXPECT_EQ(shopSituation("settings", std::nullopt).tab, PanelTab::settings);
    EXPECT_EQ(shopSituation("earn", std::nullopt).overrides.segment, ShopSegment::earn);
    EXPECT_EQ(shopSituation("hover", std::nullopt).overrides.hovered, MascotID("fox"));
    EXPECT_EQ(shopSituation("legendary", std::nullopt).overrides.detail, MascotID("unicorn"));
    // The second argument is the back time and becomes closeAfter. The opening delay belongs to
    // the situation: 4.6 for morph, 3.6 for morph-scrolled.
    const auto morph = shopSituation("morph", 2.0);
    EXPECT_EQ(morph.overrides.detail, MascotID("shiba"));
    EXPECT_EQ(morph.overrides.detailAfter, 4.6);
    EXPECT_EQ(morph.overrides.closeAfter, 2.0);
    const auto scrolled = shopSituation("morph-scrolled", std::nullopt);
    EXPECT_EQ(scrolled.overrides.scrollTo, MascotID("unicorn"));
    EXPECT_EQ(scrolled.overrides.detailAfter, 3.6);
    EXPECT_EQ(scrolled.overrides.closeAfter, std::nullopt);
    // The back time matters only to the morphs.
    EXPECT_EQ(shopSituation("detail", 2.0).overrides,
              (ShopLiveOverrides{.segment = std::nullopt,
                                 .detail = MascotID("fox"),
                                 .detailAfter = std::nullopt,
                                 .hovered = std::nullopt,
                                 .scrollTo = std::nullopt,
                                 .closeAfter = std::nullopt}));
    EXPECT_EQ(shopSituation("tryon", std::nullopt).tryOn, std::optional<std::string>("fox"));
    // Names are compared exactly: "Grid" is measured as the grid and printed as given.
    for (const char* grid : {"grid", "Grid", "", "mascots"}) {
        const auto s = shopSituation(grid, 3.0);
        EXPECT_EQ(s.tab, PanelTab::shop) << grid;
        EXPECT_EQ(s.overrides, ShopLiveOverrides{}) << grid;
        EXPECT_FALSE(s.tryOn) << grid;
    }
    EXPECT_EQ(LiveProbes::shopWindowLine("Grid", 7), "shop-perf [Grid] window 7\n");
    EXPECT_EQ(LiveProbes::shopResultLine("Grid", 3.456, {3.4, 3.5}, 210.04),
              "shop-perf [Grid] mean 3.46% CPU (2 s windows: 3.4 3.5) footprint 210.0 MB\n");
}

TEST(LiveProbesTest, ProbeOrderWhenSeveralAreSet)
{
    using P = LiveProbes::Probe;
    // Takes the place of the environment: a name counts as set when the set contains it, so no
    // real variable is touched.
    const auto with = [](std::set<std::string> set) {
        return LiveProbes::first([set](const char* name) { return set.contains(name); });
    };
    EXPECT_EQ(with({}), std::nullopt);
    EXPECT_EQ(with({"QELVANE_SHOP_PERF", "QELVANE_NAV_SMOKE", "QELVANE_PANEL_PERF", "QELVANE_TICKER_DEMO"}),
              P::tickerDemo);
    // The panel probe runs in the live app, not here.
    EXPECT_EQ(with({"QELVANE_PANEL_PERF"}), std::nullopt);
    EXPECT_EQ(with({"QELVANE_SHOP_PERF", "QELVANE_NAV_SMOKE"}), P::navigationSmoke);
    EXPECT_EQ(with({"QELVANE_SHOP_PERF"}), P::shopPerf);
    EXPECT_EQ(with({"QELVANE_SKY_PERF"}), std::nullopt);
}

TEST(LiveProbesTest, ProcStatFields)
{
    // The name may hold spaces and parentheses; utime and stime are the 14th and 15th fields.
    const std::string stat = "4242 (qel (v) ane) S 1 4242 4242 0 -1 4194560 9103 0 12 0 1500 250 0 0 20 0 9 0 77 1\n";
    // Fields are counted from the last closing parenthesis, where the state letter is field 3;
    // 1500 and 250 are then fields 14 and 15 and sum to 1750. Splitting at spaces would cut this
    // name in three and shift the count by two.
    EXPECT_EQ(LiveProbes::statTicks(stat), 1750);
    // Too few fields, no parenthesised name, or a field such as 12a give no value rather than a
    // partial sum.
    EXPECT_EQ(LiveProbes::statTicks("4242 (qelvane) S 1 2 3"), std::nullopt);
    EXPECT_EQ(LiveProbes::statTicks("no name here"), std::nullopt);
    EXPECT_EQ(LiveProbes::statTicks("1 (x) S 1 1 1 0 -1 0 0 0 0 0 12a 3 0"), std::nullopt);
}

TEST(LiveProbesTest, LinesAndDetails)
{
    EXPECT_EQ(LiveProbes::panelStateLine("2x", "overview", {46.284, 46.25, 164.44, 60.41, 20.6}),
              "panel-perf [2x] overview: cpu 46.28% (stat 46.25%) rss 164.4 MB repaints 60.4/s tray images "
              "20.6/s\n");
    EXPECT_EQ(
        LiveProbes::panelOpenLine("1x", "first open", 72.94, 90.5, 4, 35.5),
        "panel-perf [1x] first open: first paint 72.9 ms, first tick 90.5 ms, late frames 4 in 0.8 s (longest gap "
        "35.5 ms)\n");
    // A first paint that did not happen prints as none, so it cannot be mistaken for 0.0 ms.
    EXPECT_EQ(
        LiveProbes::panelOpenLine("", "re-open", std::nullopt, 3, 0, 0),
        "panel-perf [] re-open: first paint none, first tick 3.0 ms, late frames 0 in 0.8 s (longest gap 0.0 ms)\n");
    // View counts are rounded to whole numbers, 211.6 to 212, while the rates keep one decimal.
    EXPECT_EQ(LiveProbes::panelAreasLine({.walked = 35.24, .composed = 0, .views = 1520.4, .leaves = 211.6}),
              "panel-perf   areas drawn/s: 35.2 walking the views (1520 views, 212 of them leaves), 0.0 composed from "
              "kept pictures\n");
    EXPECT_EQ(LiveProbes::panelFootprintLine("1x", "closed 10 s", 196.94),
              "panel-perf [1x] closed 10 s: rss 196.9 MB\n");
    EXPECT_EQ(LiveProbes::tickerStepLine(1, 1.0),
              "ticker-demo step 1 t=1.00: cpu 10 % | down 980 KB/s | read 14 KB/s\n");
    EXPECT_EQ(LiveProbes::tickerStepLine(9, 13.004),
              "ticker-demo step 9 t=13.00: cpu 10 % | down 980 KB/s | read 14 KB/s\n");
    EXPECT_EQ(LiveProbes::tickerStepLine(6, 2.5),
              "ticker-demo step 6 t=2.50: cpu 100 % | down 12 MB/s | read 220 KB/s\n");
}

namespace live_probes_test {

// Only `name` of the probes' switches set, to `value`.
QaSwitches onlyProbe(const char* name, const char* value)
{
    QaSwitches qa;
    qa.set(name, value);
    return qa;
}

} // namespace live_probes_test

// The probes end their process: each runs in a child of its own.
TEST(LiveProbesDeathTest, TheTickerDemoRunsTwoSecondsWithOneStepLine)
{
    // This style starts the test program afresh for the child, instead of going on from a fork of
    // a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 3 is reached only if the call returns, so a probe that did not take over fails the
    // code check. The switch value 1 is the duration, raised to 2 seconds, and the closing $
    // allows no output after the single step line.
    EXPECT_EXIT(
        {
            LiveProbes::runIfRequested(live_probes_test::onlyProbe("QELVANE_TICKER_DEMO", "1"));
            std::exit(3);
        },
        testing::ExitedWithCode(0),
        "ticker-demo window [0-9]+ pid [0-9]+ speed 1[.]0\nticker-demo step 1 t=1[.][0-9][0-9]: cpu 10 % [|] down 980 "
        "KB/s [|] "
        "read 14 KB/s\n$");
}

TEST(LiveProbesDeathTest, TheNavigationSmokeRunWalksTheRouteToTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty switch value still counts as set. Between "overview -> settings" and "open weather"
    // lie 17 other steps, so .* has to run across line breaks.
    EXPECT_EXIT(
        {
            LiveProbes::runIfRequested(live_probes_test::onlyProbe("QELVANE_NAV_SMOKE", ""));
            std::exit(3);
        },
        testing::ExitedWithCode(0),
        "nav-smoke +[0-9]+[.][0-9]{3} step overview -> settings\n.*step open weather\n.*step shop -> overview\n.*"
        "nav-smoke +[0-9]+[.][0-9]{3} done, no crash\n$");
}

// Without a probe's switch the run goes on: the call returns, whatever the environment holds.
TEST(LiveProbesTest, NothingRunsWithoutASwitch)
{
    // The variable is really set while the passed switches are empty. If the call looked at the
    // environment, the probe would run and end the test program.
    setenv("QELVANE_NAV_SMOKE", "", 1);
    LiveProbes::runIfRequested(QaSwitches());
    unsetenv("QELVANE_NAV_SMOKE");
    LiveProbes::runIfRequested(live_probes_test::onlyProbe("QELVANE_PANEL_PERF", "2"));
    SUCCEED();
}

TEST(LiveProbesTest, TheWatchListKeepsOnlyNamedPositivePids)
{
    using W = LiveProbes::WatchedProcess;
    // Entries are split at commas and each at its last equals sign, so a=b=7 is the name a=b with
    // pid 7. Entries with an empty name, or a pid that is zero, negative or not fully a number,
    // are dropped without affecting their neighbours.
    const std::vector<std::pair<std::string, std::vector<W>>> cases = {
        {"", {}},
        {"X server=812,tray host=817", {{"X server", 812}, {"tray host", 817}}},
        {"X=1,=5,y=0,z=-3,w=12a,v=", {{"X", 1}}},
        {"a=b=7", {{"a=b", 7}}},
        {",,q=9,", {{"q", 9}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LiveProbes::watchList(text), expected) << text;
}

TEST(LiveProbesTest, TheWatchedLineSaysEachShareOrGone)
{
    EXPECT_EQ(LiveProbes::panelWatchedLine({}, {}), "");
    // Shares belong to processes by position, and an absent share prints as gone.
    EXPECT_EQ(LiveProbes::panelWatchedLine({{"X server", 5}, {"tray host", 6}}, {2.104, std::nullopt}),
              "panel-perf   beside it: X server 2.10%, tray host gone\n");
    // This process can be read as another's would be; a pid that names no process cannot.
    EXPECT_TRUE(LiveProbes::otherProcessCpuSeconds(::getpid()));
    // A child that ends at once supplies a pid that no longer names a process. It leaves through
    // _exit, which skips the exit handlers and buffered output inherited from the parent.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    EXPECT_FALSE(LiveProbes::otherProcessCpuSeconds(ended));
}

} // namespace qelvane
