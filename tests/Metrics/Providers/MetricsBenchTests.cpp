#include "Metrics/Providers/MetricsBench.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qelvane {
namespace {

TEST(MetricsBench, CountsRaiseTheRequestAndReduceForSlowKinds)
{
    struct Case {
        int64_t requested;
        int64_t perKind;
        int64_t reduced;
    };
    for (const Case& c : {Case{1, 5, 5}, Case{14, 14, 5}, Case{15, 15, 5}, Case{30, 30, 10}, Case{200, 200, 66}}) {
        const auto counts = MetricsBench::counts(c.requested);
        EXPECT_EQ(counts.perKind, c.perKind) << c.requested;
        EXPECT_EQ(counts.reduced, c.reduced) << c.requested;
    }
}

TEST(MetricsBench, StatsPickEntriesWithoutAveraging)
{
    std::vector<double> thirty(30);
    std::iota(thirty.rbegin(), thirty.rend(), 1.0); // 30 down to 1
    const MetricsBench::Stats stats(thirty);
    EXPECT_EQ(stats.median, 16);
    EXPECT_EQ(stats.p90, 28);
    EXPECT_EQ(stats.max, 30);
    const MetricsBench::Stats empty({});
    EXPECT_EQ(empty.median + empty.p90 + empty.max, 0);
    EXPECT_EQ(MetricsBench::Stats({1.0, 2.0}).median, 2) << "the upper middle entry";
}

TEST(MetricsBench, RunReportAndMenuBarSummary)
{
    const MetricsBench::Run run{{0.12345, 0.2}, {0.3, 0.4}, {10.0, 11.0}};
    const auto report = MetricsBench::json(run);
    EXPECT_EQ(report["samples"], 2);
    EXPECT_DOUBLE_EQ(report["cpuMs"]["median"].get<double>(), 0.2);
    EXPECT_DOUBLE_EQ(report["cpuMs"]["max"].get<double>(), 0.2);
    EXPECT_DOUBLE_EQ(MetricsBench::milliseconds(0.12345), 0.123);

    const auto summary = MetricsBench::menuBarSummary(0.1, 0.2, 0.6, 1.5);
    EXPECT_DOUBLE_EQ(summary["averageCpuMsPerSecond"].get<double>(), 0.2);
    EXPECT_DOUBLE_EQ(summary["averageCpuPercentOfOneCore"].get<double>(), 0.02);
    EXPECT_EQ(summary["budgetTickUnder1ms"], true);
    EXPECT_EQ(summary["budgetEvery5sUnder1ms"], false) << "the wall time of the five-second pass is over budget";
}

} // namespace
} // namespace qelvane
