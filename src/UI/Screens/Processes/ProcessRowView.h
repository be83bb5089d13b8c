#pragma once

#include "Core/Runtime/Observable.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "Platform/Views/View.h"

#include <string>

namespace qelvane {

class ProcessIconCache;

// One process of the Processes tab, 32 pt high: icon, name and tag (with the search's hint under it),
// the share bar, the figure and a quit control shown under the pointer; while confirming, the name gives
// way to Cancel, Quit and Force quit. The row decides nothing: it shows the screen's state and reports
// through its callbacks.
struct ProcessRowView {
    ProcessRow row;
    bool byMemory = false;
    double share = 0;
    bool hovered = false;
    bool confirming = false;
    bool optionDown = false;
    std::string searchQuery; // trimmed by the screen
    views::Action<void(bool)> onHover{};
    views::Action<> onAsk{};
    views::Action<> onCancel{};
    views::Action<void(bool)> onQuit{}; // true: force quit
    ProcessIconCache* iconCache = nullptr; // none: the shared cache

    static constexpr double height = 32;
    static constexpr double iconSize = 18;
    static constexpr double valueWidth = 60;
    static constexpr double quitWidth = 18;

    bool operator==(const ProcessRowView&) const = default;

    struct Local {
        Observable<bool> quitHover{false};
    };
    views::View body(views::Ctx& cx, Local& local) const;

    // The row's parts, for sheets and tests.
    views::View icon() const;
    views::View nameColumn() const;
    views::View quitControl(Local& local) const;
    views::View confirmation() const;
};

} // namespace qelvane
