#include "Metrics/Models/MetricHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace qelvane {
namespace {

Date at(double seconds) { return Date::fromSecondsSinceReferenceDate(seconds); }

MetricHistory historyOf(std::initializer_list<std::pair<double, double>> timeValues, double maxGap = 2.5)
{
    MetricHistory history;
    for (auto [t, v] : timeValues)
        history.append(v, at(t), maxGap);
    return history;
}

// NaN-aware comparison of value lists.
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << "index " << i << " is " << actual[i];
        else
            EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "index " << i;
    }
}

const double NaN = std::nan("");

TEST(MetricHistory, RunStartsFollowTheTolerance)
{
    MetricHistory history = historyOf({{100, 1}, {102, 2}, {105, 3}});
    EXPECT_TRUE(history.startsRun(0));
    EXPECT_FALSE(history.startsRun(1));
    EXPECT_TRUE(history.startsRun(2));
}

TEST(MetricHistory, ToleranceIsTheLargerOfNewAndPrevious)
{
    MetricHistory history;
    history.append(1, at(0), 11);
    history.append(2, at(10), 2.5);
    EXPECT_FALSE(history.startsRun(1));
    EXPECT_EQ(history.maxGap(), 2.5);
}

TEST(MetricHistory, RunStartsAtOrBeforeTheReferenceDate)
{
    // A point at the reference date itself, or before it, is still recognised as a run start.
    MetricHistory history = historyOf({{-10, 1}, {-9, 2}, {0, 3}, {1, 4}});
    EXPECT_TRUE(history.startsRun(0));
    EXPECT_FALSE(history.startsRun(1));
    EXPECT_TRUE(history.startsRun(2));
    EXPECT_FALSE(history.startsRun(3));
    expectValues(history.sparkline(6), {NaN, 1, 2, NaN, 3, 4});
    EXPECT_DOUBLE_EQ(history.spacing(), 1.0);

    MetricHistory distant;
    distant.append(5, Date::distantPast(), 2.5);
    distant.append(6, Date::distantPast().addingSeconds(1), 2.5);
    EXPECT_TRUE(distant.startsRun(0));
    EXPECT_FALSE(distant.startsRun(1));
}

TEST(MetricHistory, RingOverwritesTheOldest)
{
    MetricHistory history;
    for (int i = 0; i < 901; ++i)
        history.append(i, at(i), 2.5);
    EXPECT_EQ(history.count(), 900);
    EXPECT_EQ(history.head(), 1);
    EXPECT_EQ(history.value(0), 1);
    EXPECT_EQ(history.value(899), 900);
    expectValues(history.suffix(2), {899, 900});
}

TEST(MetricHistory, SuffixTable)
{
    const MetricHistory history = historyOf({{0, 1}, {1, 2}, {2, 3}});
    expectValues(history.suffix(5, 0.0), {0, 0, 1, 2, 3});
    expectValues(history.suffix(5), {1, 2, 3});
    expectValues(history.suffix(2, 0.0), {2, 3});
    EXPECT_TRUE(history.suffix(-1, 0.0).empty());
}

TEST(MetricHistory, SparklineMarksBreaks)
{
    const MetricHistory history = historyOf({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {8, 8}, {9, 9}, {10, 10}});
    expectValues(history.sparkline(10), {NaN, NaN, 0, 1, 2, 3, NaN, 8, 9, 10});
    expectValues(history.sparkline(1), {10});
    EXPECT_TRUE(history.sparkline(0).empty());
    expectValues(MetricHistory().sparkline(2), {NaN, NaN});
}

TEST(MetricHistory, SpacingTable)
{
    EXPECT_EQ(MetricHistory().spacing(), 1.0);
    EXPECT_EQ(historyOf({{0, 1}, {5, 1}, {10, 1}}).spacing(), 1.0); // only run starts
    EXPECT_EQ(historyOf({{0, 1}, {0.1, 1}, {0.2, 1}}).spacing(), 0.25);
    // Steps 1, 1, 1, 4, 1 (newest last): the median is 1 either way.
    const std::initializer_list<std::pair<double, double>> points{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {7, 1}, {8, 1}};
    EXPECT_EQ(historyOf(points, 5).spacing(), 1.0);
    EXPECT_EQ(historyOf(points, 2.5).spacing(), 1.0);
}

TEST(MetricHistory, TimelineWorkedExample)
{
    const MetricHistory joined = historyOf({{99.5, 10}, {102.5, 40}}, 5);
    MetricHistory::Timeline timeline = joined.timeline(4, 4, at(103.2));
    EXPECT_EQ(timeline.step, 1.0);
    expectValues(timeline.values, {20, 30, 40, 40});

    const MetricHistory broken = historyOf({{99.5, 10}, {102.5, 40}}, 2.5);
    expectValues(broken.timeline(4, 4, at(103.2)).values, {NaN, NaN, 40, 40});
}

TEST(MetricHistory, TimelineEdges)
{
    const MetricHistory history = historyOf({{100, 1}, {100.5, 3}, {101, 5}});
    EXPECT_TRUE(history.timeline(0, 4, at(101)).values.empty());
    EXPECT_EQ(history.timeline(0, 4, at(101)).step, 1.0);
    EXPECT_TRUE(history.timeline(4, 0, at(101)).values.empty());
    EXPECT_EQ(history.timeline(5, 10, at(101)).step, 1.0);

    // A window that holds no point: no values, the computed step.
    MetricHistory::Timeline none = history.timeline(20, 10, at(500));
    EXPECT_TRUE(none.values.empty());
    EXPECT_EQ(none.step, 2.0);

    // Two points in one bucket are averaged; a point on a boundary belongs to the later bucket.
    expectValues(history.timeline(3, 3, at(101.2)).values, {2, 5});
    // Buckets held after the newest point only up to the tolerance.
    expectValues(history.timeline(6, 6, at(104.9)).values, {2, 5, 5, 5, NaN});
}

} // namespace
} // namespace qelvane
