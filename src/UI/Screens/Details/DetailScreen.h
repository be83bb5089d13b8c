#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/Binding.h"
#include "UI/Screens/Details/HistoryRange.h"
#include "UI/Screens/Details/SwipeBackMonitor.h"

#include <memory>
#include <string>

namespace qelvane {

class AppModel;

// A metric's detail page: the title row (Back, symbol, title, range) over the metric's body. Each new
// screen starts at one minute; a two-finger swipe to the right goes back (never in snapshots).
struct DetailScreen {
    MetricDetail metric = MetricDetail::cpu;

    static constexpr double spacing = 8;
    static constexpr double topInset = 4;

    struct Local {
        Observable<HistoryRange> range{HistoryRange::oneMinute};
        // A detail opens with the focus on its Back button: the first key a keyboard user needs.
        Observable<bool> backFocused{true};
        std::shared_ptr<SwipeBackMonitor> swipe = std::make_shared<SwipeBackMonitor>();
    };

    bool operator==(const DetailScreen&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;

    // Whether the page charts over a range (and so shows the picker when the metric is available).
    static bool hasRange(MetricDetail metric);
    // Closes the open detail, if any, with `animation`.
    static void goBack(AppModel& model, const views::Animation& animation);
};

// Back, the metric's symbol and title (gliding from the card's header) and the range picker.
struct DetailTitleRow {
    MetricDetail metric = MetricDetail::cpu;
    Binding<HistoryRange> range;
    Observable<bool>* backFocused = nullptr; // where the Back button's focus is held, when it is

    static constexpr double height = 28;
    static constexpr double spacing = 4;
    static constexpr double pickerItemWidth = 44;

    bool operator==(const DetailTitleRow&) const = default;
    views::View body(views::Ctx& cx) const;

    // The battery without a battery, the GPU without statistics, heat without a temperature.
    static bool unavailable(MetricDetail metric, const AppModel& model);
    static std::string symbol(MetricDetail metric, bool unavailable);
};

} // namespace qelvane
