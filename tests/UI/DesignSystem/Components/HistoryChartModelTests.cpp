/*
 * Checks the data side of the history chart without drawing anything: how sample lists become
 * plotted points, axis marks, hover results and a text summary, and how the curve between points
 * behaves. Inputs come mainly from series() and chartOf(), which plug in a formatter that fails
 * the test on non-finite values. Hover tests follow a fixed path: points() feeds grouped(),
 * nearest() picks a point from the groups, and that point goes to calloutRows(), dots() and
 * calloutAge(). Tests share only constants and helpers, so they can run in any order.
 */
#include "Core/Util/Format.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/MonotoneCubic.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane {
namespace history_chart_model_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The id doubles as the display name, so a test that must tell the two apart has to set name
// afterwards. A scale of 0, the default, leaves values undivided.
ChartSeries series(std::string id, std::vector<double> values, bool mirrored = false, double scale = 0)
{
    ChartSeries s{.id = id, .name = id, .values = std::move(values), .color = Theme::Palette::cpu()};
    s.mirrored = mirrored;
    s.scale = scale;
    return s;
}

// A percent format that fails the test when handed a value it cannot show.
std::string strictPercent(double v)
{
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The test is marked failed and carries on with "?".
    EXPECT_TRUE(std::isfinite(v)) << "format called with " << v;
    return std::isfinite(v) ? Format::percent(v) : "?";
}

// Every chart built here formats through strictPercent, so a gap that leaks into a label fails the
// test even when no expectation looks at that label.
HistoryChart chartOf(std::vector<ChartSeries> list, double step = 1, bool stacked = false)
{
    HistoryChart c;
    c.series = std::move(list);
    c.step = step;
    c.stacked = stacked;
    c.format = strictPercent;
    return c;
}

std::vector<double> xs(const std::vector<HistoryChart::Point>& points)
{
    std::vector<double> out;
    for (const auto& p : points)
        out.push_back(p.x);
    return out;
}

TEST(HistoryChartPoints, TimesEndAtNowAndKeysSplitAtGaps)
{
    // Time is counted back from the newest value: x = (index - (count - 1)) * step. With five
    // values and a step of 2, index 0 lies at -4 * 2 = -8 and index 4 at 0.
    EXPECT_EQ(xs(chartOf({series("cpu", {1, 2, 3, 4, 5})}, 2).points()), (std::vector<double>{-8, -6, -4, -2, 0}));

    const auto points = chartOf({series("down", {1, kNaN, kNaN, 2, 3})}).points();
    ASSERT_EQ(points.size(), 3u);
    struct Expected {
        int index;
        int segment;
        const char* key;
    };
    // Each missing value raises the segment by one, not each run of them: two NaNs take index 3
    // from segment 0 to segment 2. Points keep the index of their value in the series, so the gaps
    // still show in the numbering, and the key joins series id and segment so that a line is not
    // drawn across a gap.
    const std::vector<Expected> expected{{0, 0, "down#0"}, {3, 2, "down#2"}, {4, 2, "down#2"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(points[i].index, expected[i].index);
        EXPECT_EQ(points[i].segment, expected[i].segment);
        EXPECT_EQ(points[i].key(), expected[i].key);
    }
    // Infinite values are gaps as well; ids put the series index above the value index.
    const auto more = chartOf({series("a", {1}), series("b", {kInf, 2})}).points();
    ASSERT_EQ(more.size(), 2u);
    // The leading infinity already counts as a gap, so the first point of "b" starts in segment 1.
    EXPECT_EQ(more[1].segment, 1);
    EXPECT_EQ(more[1].id(), (std::uint64_t(1) << 32) | 1u);
}

TEST(HistoryChartPoints, Stacking)
{
    struct Case {
        const char* name;
        std::vector<double> first, second;
        std::vector<int> indexes; // of the second series' points
        std::vector<double> y, y0;
        std::vector<int> segments;
    };
    // The base y0 is the first series' value at the same index, counted from the oldest, and y is
    // base plus own value: 0.2 + 0.1 = 0.3. A gap in the base drops the point above it and starts
    // a new segment, while an index past the end of the base stacks on 0 and stays in the same
    // segment.
    const std::vector<Case> cases{
        {"on the first series", {0.2, 0.3}, {0.1, 0.1}, {0, 1}, {0.3, 0.4}, {0.2, 0.3}, {0, 0}},
        {"a gap below removes the point", {0.2, kNaN, 0.3}, {0.1, 0.1, 0.1}, {0, 2}, {0.3, 0.4}, {0.2, 0.3}, {0, 1}},
        {"beyond a shorter first series", {0.2}, {0.1, 0.1, 0.1}, {0, 1, 2}, {0.3, 0.1, 0.1}, {0.2, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = chartOf({series("sys", c.first), series("user", c.second)}, 1, true).points();
        std::vector<HistoryChart::Point> second;
        std::copy_if(points.begin(), points.end(), std::back_inserter(second),
                     [](const auto& p) { return p.seriesIndex == 1; });
        ASSERT_EQ(second.size(), c.indexes.size());
        for (std::size_t i = 0; i < second.size(); ++i) {
            EXPECT_EQ(second[i].index, c.indexes[i]);
            // The sums are compared with a tolerance because 0.2 + 0.1 is not exactly 0.3 in
            // binary floating point.
            EXPECT_NEAR(second[i].y, c.y[i], 1e-12);
            EXPECT_NEAR(second[i].y0, c.y0[i], 1e-12);
            EXPECT_EQ(second[i].segment, c.segments[i]);
        }
    }
    // A third series never stacks; without `stacked` nothing does.
    const auto three = chartOf({series("a", {1}), series("b", {1}), series("c", {1})}, 1, true).points();
    // Points come out series by series, so with one value each the position in the list equals the
    // series index: "b" reaches 1 + 1 = 2 and "c" stays at 1.
    EXPECT_EQ(three[1].y, 2);
    EXPECT_EQ(three[2].y, 1);
    EXPECT_EQ(chartOf({series("a", {1}), series("b", {1})}).points()[1].y, 1);
}

TEST(HistoryChartPoints, ScaleAndMirror)
{
    struct Case {
        bool mirrored;
        double scale;
        double y;
    };
    // A positive scale divides the value, 4 / 2 = 2, while zero or a negative scale leaves it at
    // 4. Mirroring then flips the sign, with or without a scale.
    const std::vector<Case> cases{{true, 2, -2}, {false, 2, 2}, {false, 0, 4}, {false, -1, 4}, {true, 0, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirrored " << c.mirrored << " scale " << c.scale);
        const auto points = chartOf({series("up", {4}, c.mirrored, c.scale)}).points();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].y, c.y);
        EXPECT_EQ(points[0].y0, 0);
    }
    // A mirrored series on a stack does not add its base.
    const auto stacked = chartOf({series("a", {0.5}), series("b", {4}, true, 2)}, 1, true).points();
    // The plotted value is just -(4 / 2) = -2, although y0 still carries the 0.5 of the series
    // below.
    EXPECT_EQ(stacked[1].y, -2);
    EXPECT_EQ(stacked[1].y0, 0.5);
}

TEST(HistoryChartPoints, SeriesAlignOnTheRightWhateverTheWindow)
{
    const auto points = chartOf({series("a", {1, 2, 3}), series("b", {1, 2, 3, 4, 5, 6})}).points();
    EXPECT_EQ(xs(points), (std::vector<double>{-2, -1, 0, -5, -4, -3, -2, -1, 0}));

    struct Case {
        int count;
        double oldest;
        long beyondWindow;
    };
    // points() does not trim to the window. With 120 values one second apart, x runs from -119 to
    // 0, and -119 to -61 are the 59 points strictly older than -60; the one at exactly -60 is not
    // counted.
    for (const Case c : {Case{10, -9, 0}, Case{120, -119, 59}}) {
        SCOPED_TRACE(c.count);
        HistoryChart chart = chartOf({series("a", std::vector<double>(std::size_t(c.count), 0.5))});
        chart.window = 60;
        const auto p = chart.points();
        EXPECT_EQ(p.front().x, c.oldest);
        EXPECT_EQ(std::count_if(p.begin(), p.end(), [&](const auto& q) { return q.x < -chart.window; }),
                  c.beyondWindow);
    }
}

TEST(HistoryChartAxes, TimeLabelsAndAnchors)
{
    using A = HistoryChart::AxisMark::Anchor;
    struct Case {
        double window;
        std::vector<HistoryChart::AxisMark> marks;
    };
    // The three marks sit at the window's start, its middle and now, with the outer labels
    // anchored inward. Sixty seconds and more read in minutes, so 90 gives "-1.5m", while shorter
    // spans read in whole seconds, so 22.5 gives "-22s".
    const std::vector<Case> cases{
        {60, {{-60, "-1m", A::topLeading}, {-30, "-30s", A::top}, {0, "now", A::topTrailing}}},
        {90, {{-90, "-1.5m", A::topLeading}, {-45, "-45s", A::top}, {0, "now", A::topTrailing}}},
        {45, {{-45, "-45s", A::topLeading}, {-22.5, "-22s", A::top}, {0, "now", A::topTrailing}}},
    };
    for (const Case& c : cases) {
        HistoryChart chart;
        chart.window = c.window;
        EXPECT_EQ(chart.timeMarks(), c.marks) << c.window;
    }
}

TEST(HistoryChartAxes, ValueLabelsShowMagnitudesOrTheCallersText)
{
    HistoryChart chart = chartOf({});
    chart.yTicks = {-0.5, 0, 1};
    const auto marks = chart.valueMarks();
    ASSERT_EQ(marks.size(), 3u);
    // Only the label loses its sign; the mark's value stays at -0.5 so that it is placed below
    // zero.
    EXPECT_EQ(marks[0].label, Format::percent(0.5));
    EXPECT_EQ(marks[0].value, -0.5);
    EXPECT_EQ(marks[2].label, "100%");
    // A caller's tickLabel replaces the format and receives the signed tick, hence the minus in
    // "t-0.5".
    chart.tickLabel = [](double v) { return "t" + Format::fixed(v, 1); };
    EXPECT_EQ(chart.valueMarks()[0].label, "t-0.5");
    // A tick that is not a number has no place on the axis, and its label is never formatted.
    chart.tickLabel = {};
    // With tickLabel cleared, labels go through strictPercent again, so formatting either
    // non-finite tick would fail here.
    chart.yTicks = {kNaN, 0.5, kInf};
    ASSERT_EQ(chart.valueMarks().size(), 1u);
    EXPECT_EQ(chart.valueMarks()[0].value, 0.5);
}

TEST(HistoryChartHover, SnapsToTheFirstSeriesNearestPointTiesToTheOlder)
{
    const HistoryChart chart = chartOf({series("a", {1, 2, 3}), series("b", {1, 2, 3, 4, 5})}, 2);
    const auto groups = HistoryChart::grouped(chart.points());
    struct Case {
        double x;
        int index;
    };
    // The first series' points lie at -4, -2 and 0.
    for (const Case c : {Case{-3, 0}, Case{-1, 1}, Case{-2.9, 1}, Case{-100, 0}, Case{50, 2}, Case{0, 2}}) {
        const auto p = chart.nearest(c.x, groups);
        ASSERT_TRUE(p) << c.x;
        EXPECT_EQ(p->index, c.index) << c.x;
        EXPECT_EQ(p->series, "a");
    }
    // No series, no points of the first series (empty, or only gaps): nothing to snap to.
    EXPECT_FALSE(chartOf({}).nearest(0, {}));
    // The second series has points in both cases, but nearest() does not fall back to it.
    for (const auto& values : {std::vector<double>{}, std::vector<double>{kNaN, kNaN}}) {
        const HistoryChart gaps = chartOf({series("a", values), series("b", {1, 2})});
        EXPECT_FALSE(gaps.nearest(0, HistoryChart::grouped(gaps.points())));
    }
}

TEST(HistoryChartHover, CalloutRowsAndDots)
{
    HistoryChart chart = chartOf({series("a", {0.1, 0.2, 0.3, 0.4}), series("b", {0.5, kNaN, 0.7})});
    // Both series start with the same colour, so one has to differ for the colour checks below to
    // mean anything.
    chart.series[1].color = Theme::Palette::memory();
    const auto points = chart.points();
    const auto groups = HistoryChart::grouped(points);
    struct Case {
        double x;
        std::vector<std::string> texts;
        std::size_t dots;
        std::string age;
    };
    // "b" is one shorter, so it ends at now too: its index 2 sits at -1 beside "a"'s index 2.
    const std::vector<Case> cases{
        {-3, {"10%", "50%"}, 2, "-3s"},
        {-2, {"20%", "\u2013"}, 1, "-2s"}, // a gap: an en dash and no dot
        {0, {"40%", "0%"}, 1, "now"}, // beyond the shorter series: format of 0, no dot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const auto h = chart.nearest(c.x, groups);
        ASSERT_TRUE(h);
        // Other series are looked up by the hovered point's index. At x = -3 that is index 0, so
        // "b" contributes its value 0.5 as "50%"; at x = 0 it is index 3, which "b" does not have.
        const auto rows = chart.calloutRows(*h);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].text, c.texts[0]);
        EXPECT_EQ(rows[1].text, c.texts[1]);
        EXPECT_EQ(rows[1].name, "b");
        EXPECT_EQ(rows[1].color, Theme::Palette::memory().base);
        EXPECT_EQ(HistoryChart::dots(points, *h).size(), c.dots);
        EXPECT_EQ(HistoryChart::calloutAge(*h), c.age);
    }
    // The callout shows the series' own values, not the plotted ones.
    const HistoryChart net = chartOf({series("down", {4}, true, 2)});
    // The plotted point is at -(4 / 2) = -2, but the row reads the raw 4, which is 400%.
    EXPECT_EQ(net.calloutRows(net.points()[0])[0].text, "400%");
    EXPECT_EQ(chart.seriesColor("b"), Theme::Palette::memory().base);
    EXPECT_EQ(chart.seriesColor("nobody"), Theme::Palette::cpu().base);
}

TEST(HistoryChartSummary, ReadsEachSeriesOverFiniteValuesOnly)
{
    struct Case {
        const char* name;
        std::vector<ChartSeries> list;
        std::string summary;
    };
    // The name differs from the id so that the summary is shown to use the name.
    auto cpu = [](std::vector<double> v) {
        ChartSeries s = series("cpu", std::move(v));
        s.name = "CPU";
        return s;
    };
    // "Now" is the newest finite value, so 0.2, 0.5, NaN reads 50%. The first series decides
    // whether there is a summary: without finite values the result is "No data" even if a later
    // series has some, whereas a later series without any is merely skipped.
    const std::vector<Case> cases{
        {"plain", {cpu({0.2, 0.5, 0.3})}, "CPU history. Now 30%, low 20%, high 50%."},
        {"no series", {}, "No data"},
        {"an empty first series", {cpu({}), series("b", {0.4})}, "No data"},
        {"only gaps", {cpu({kNaN, kInf, -kInf})}, "No data"},
        {"a gap at the oldest", {cpu({kNaN, 0.5, 0.3})}, "CPU history. Now 30%, low 30%, high 50%."},
        {"a gap at the newest", {cpu({0.2, 0.5, kNaN})}, "CPU history. Now 50%, low 20%, high 50%."},
        {"the scaled values are not read",
         {[&] {
             auto s = cpu({0.4});
             s.scale = 2;
             s.mirrored = true;
             return s;
         }()},
         "CPU history. Now 40%, low 40%, high 40%."},
        {"each series plotted is read, in order",
         {cpu({0.2, 0.5, 0.3}),
          [] {
              ChartSeries s = series("user", {0.1, 0.4});
              s.name = "User";
              return s;
          }()},
         "CPU history. Now 30%, low 20%, high 50%. User history. Now 40%, low 10%, high 40%."},
        {"a later series without values is left out",
         {cpu({0.2}), series("b", {kNaN}),
          [] {
              ChartSeries s = series("c", {0.6});
              s.name = "C";
              return s;
          }()},
         "CPU history. Now 20%, low 20%, high 20%. C history. Now 60%, low 60%, high 60%."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chartOf(c.list).summary(), c.summary);
    }
}

TEST(HistoryChartReveal, TheMaskReachesBeyondTheChart)
{
    // The mask extends 12 points above and below the chart, 126 + 24 = 150 high. Its width is 0 at
    // the start of the reveal and 376 + 40 = 416 at the end.
    EXPECT_EQ(HistoryChart::revealMask({376, 126}, 0), (views::Rect{0, -12, 0, 150}));
    EXPECT_EQ(HistoryChart::revealMask({376, 126}, 1), (views::Rect{0, -12, 416, 150}));
}

TEST(MonotoneCubic, NeverOvershootsBetweenNeighbours)
{
    // Flat stretches next to steep ones are where a plain smooth spline would swing past its
    // points. In the sharp peak, the piece from 10 to 10.1 must stay inside that narrow band
    // although the next one falls to 0.
    const std::vector<std::vector<CurvePoint>> cases{
        {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}, // a step
        {{0, 1}, {1, 1}, {2, 0}, {3, 0}}, // a step down
        {{0, 0}, {1, 10}, {2, 10.1}, {3, 0}, {4, 0}}, // a sharp peak
        {{0, 0}, {1, 0.1}, {2, 5}, {3, 5.05}, {4, 9}}, // uneven rises
        {{0, 3}, {0.5, 1}, {3, 2}, {3.2, 0}, {9, 4}}, // uneven spacing
    };
    for (const auto& points : cases) {
        const auto pieces = monotoneCubic(points);
        // One piece per pair of neighbours. The check is fatal because the loop below reads
        // points[i + 1] for each piece.
        ASSERT_EQ(pieces.size(), points.size() - 1);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const double lo = std::min(points[i].y, points[i + 1].y);
            const double hi = std::max(points[i].y, points[i + 1].y);
            // Each piece ends on the very next point, compared exactly, so the curve has no
            // breaks.
            EXPECT_EQ(pieces[i].end, points[i + 1]);
            double previous = points[i].y;
            // Samples 51 positions including both ends; dividing by 50.0 keeps the fraction from
            // truncating to 0. The 1e-9 slack only absorbs rounding.
            for (int k = 0; k <= 50; ++k) {
                const double y = cubicY(points[i], pieces[i], k / 50.0);
                EXPECT_GE(y, lo - 1e-9);
                EXPECT_LE(y, hi + 1e-9);
                // Monotone within the piece as well.
                if (points[i + 1].y >= points[i].y)
                    EXPECT_GE(y, previous - 1e-9);
                else
                    EXPECT_LE(y, previous + 1e-9);
                previous = y;
            }
        }
    }
    // A single point has no neighbour to join, so there are no pieces.
    EXPECT_TRUE(monotoneCubic(std::vector<CurvePoint>{{0, 1}}).empty());
}

} // namespace history_chart_model_test
} // namespace qelvane
