#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/ChartPictureCache.h"
#include "UI/DesignSystem/Components/ChartSeries.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The time chart of the detail screens: one or two smooth series (lines, optionally over soft areas)
// ending at now on the right, value bands, three time labels at the bottom and the caller's value ticks on
// the right. Hovering marks the sample nearest the pointer with a rule, dots and a callout; a live chart
// wipes in from the left when it appears and when its window changes; assistive technology reads a
// sentence for each series (`summary`). The caller prepares the values, the value range and the ticks: the
// chart computes no scale of its own. It takes the width offered and `height` plus 6 pt of top padding.
struct HistoryChart {
    // One plotted sample.
    struct Point {
        std::string series; // the series' id
        int seriesIndex = 0; // its position in `series`
        int index = 0; // the value's position in the series' values
        double x = 0; // seconds relative to now (0 newest, negative older)
        double y = 0; // plotted value: the top of the area, where the line passes
        double y0 = 0; // base of the area
        int segment = 0; // gaps met before it in its series

        std::uint64_t id() const { return (std::uint64_t(seriesIndex) << 32) | std::uint32_t(index); }
        // The curve it belongs to: the series id, "#", the segment. No curve bridges a gap.
        std::string key() const { return series + "#" + std::to_string(segment); }
        bool operator==(const Point&) const = default;
    };
    // The points of one series id, in index order.
    struct PointGroup {
        std::string series;
        std::vector<Point> points;
    };
    // A mark of an axis: its value, its label and where the label hangs from its grid line.
    struct AxisMark {
        enum class Anchor { topLeading, top, topTrailing, trailing };
        double value = 0;
        std::string label;
        Anchor anchor = Anchor::top;
        bool operator==(const AxisMark&) const = default;
    };
    // One line of the hover callout.
    struct CalloutRow {
        std::string name;
        views::ColorPair color;
        std::string text;
        bool operator==(const CalloutRow&) const = default;
    };

    std::vector<ChartSeries> series{};
    double step = 1; // seconds between two values
    double window = 60; // seconds shown: the time axis runs from -window to 0 (now); finite, not negative
    ValueRange yDomain{}; // plotted units
    std::vector<double> yTicks{};
    std::function<std::string(double)> format{};
    bool stacked = false; // the second series sits on the first
    std::vector<ChartBand> bands{};
    double height = 120;
    std::function<std::string(double)> tickLabel{}; // when empty: `format` of the tick's magnitude

    // Points, series by series, each in index order; gaps (and, stacked, gaps of the base) emit nothing.
    std::vector<Point> points() const;
    // Points grouped by series id, in order of first appearance.
    static std::vector<PointGroup> grouped(const std::vector<Point>& points);
    // The point the hover snaps to at time `x`: the nearest of the first series (a tie keeps the older).
    std::optional<Point> nearest(double x, const std::vector<PointGroup>& groups) const;
    // The points that get a dot at the hovered point: those of every series at the same index.
    static std::vector<Point> dots(const std::vector<Point>& points, const Point& hovered);
    // Each series' own value at the point's index (0 beyond its end; "–" for a gap).
    std::vector<CalloutRow> calloutRows(const Point& point) const;
    // The callout above the hovered point: a line per series (with a coloured circle when there are two or
    // more), then the age of the sample, on a raised rounded card.
    views::View callout(const Point& point) const;
    // How long before now the point lies: "-30s", "now".
    static std::string calloutAge(const Point& point);
    // The base colour of the first series with this id; the accent when none has it.
    views::ColorPair seriesColor(const std::string& id) const;
    // The sentence read by assistive technology: "CPU history. Now 30%, low 20%, high 50%.", or "No data".
    std::string summary() const;
    // The three time marks (-window, -window/2, now) and the value marks of `yTicks`.
    std::vector<AxisMark> timeMarks() const;
    std::vector<AxisMark> valueMarks() const;

    // The chart's view state: the hovered time, and which showing has been revealed. Each change of the
    // window starts a new showing, unrevealed until its wipe is queued.
    struct State {
        Observable<std::optional<double>> hoverX;
        Observable<int> revealedShowing{-1};
        std::optional<views::Size> size; // the chart's size once laid out
    };
    struct Local {
        std::shared_ptr<State> state = std::make_shared<State>();
        std::shared_ptr<ChartPictureCache> picture = std::make_shared<ChartPictureCache>();
        int showing = 0;
        std::optional<double> shownWindow; // the window of the previous evaluation
        Lifetime lifetime;
    };
    views::View body(views::Ctx& cx, Local& local) const;
    // Whether the chart is uncovered: always when it does not animate, else once its showing's wipe ran.
    static bool revealed(const Local& local, bool animatesLive);
    // Queues the wipe of the current showing after this update (a live chart only); `loop` may be null,
    // then the chart shows whole at once.
    static void revealChart(Local& local, bool animatesLive, MainLoop* loop);
    // The time under a pointer at `location` in the chart's space, when it is laid out.
    std::optional<double> timeAt(views::Point location, views::Size size) const;

    // The rectangle the chart (of `size`, top padding included) shows through: 12 pt beyond its top and
    // bottom, `fraction` of W + 40 wide from the leading edge.
    static views::Rect revealMask(views::Size size, double fraction);
};

// The chart drawn whole, with the hover layer held at a fixed time (seconds before now): for sheets and
// still pictures. Takes the width offered and the chart's height plus its top padding.
struct HistoryChartPicture {
    HistoryChart chart;
    std::optional<double> hoverX{};
    struct Local {
        std::shared_ptr<ChartPictureCache> picture = std::make_shared<ChartPictureCache>();
        std::shared_ptr<HistoryChart::State> state = std::make_shared<HistoryChart::State>();
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
