#pragma once

#include "Core/Runtime/Observable.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "Toolkit/Views/View.h"

#include <cstdint>
#include <optional>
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
    // The keyboard's focus comes back to this row (its confirmation closed): the quit control takes it as it
    // shows, then calls `onFocusTaken`.
    bool takesFocus = false;
    views::Action<> onFocusTaken{};

    static constexpr double height = 32;
    static constexpr double iconSize = 18;
    static constexpr double valueWidth = 60;
    static constexpr double quitWidth = 18;

    bool operator==(const ProcessRowView&) const = default;
    views::View body(views::Ctx& cx) const;

    // The row's parts, each a view of its own, so a new sample rebuilds only the parts whose inputs it
    // changed (usually the figures alone).
    // The icon and the name column (name and tag, then the search's hint or the confirmation's question).
    struct Lead {
        int32_t pid = 0;
        std::string name;
        bool canQuit = false;
        std::optional<std::string> bundlePath;
        std::optional<std::string> executablePath;
        bool confirming = false;
        bool optionDown = false;
        std::string searchQuery;
        ProcessIconCache* iconCache = nullptr;

        bool operator==(const Lead&) const = default;
        views::View body(views::Ctx& cx) const;
    };
    // The share bar and the figure.
    struct Figures {
        double share = 0;
        bool byMemory = false;
        std::string value;

        bool operator==(const Figures&) const = default;
        views::View body(views::Ctx& cx) const;
    };
    // The lock, or the quit button shown under the pointer or while the keyboard focuses it.
    struct QuitControl {
        std::string name;
        bool canQuit = false;
        std::string lockReason; // the lock's help
        bool hovered = false;
        bool confirming = false;
        bool optionDown = false;
        views::Action<> onAsk{};
        bool takesFocus = false;
        views::Action<> onFocusTaken{};

        bool operator==(const QuitControl&) const = default;
        struct Local {
            Observable<bool> quitHover{false};
            Observable<bool> quitFocused{false};
        };
        views::View body(views::Ctx& cx, Local& local) const;
    };
    // Cancel, Quit and Force quit; Return presses Quit, or Force quit while Alt is held. The default button
    // takes the keyboard's focus as the confirmation opens.
    struct Confirmation {
        std::string name;
        bool optionDown = false;
        views::Action<> onCancel{};
        views::Action<void(bool)> onQuit{};

        bool operator==(const Confirmation&) const = default;
        struct Local {
            Observable<bool> quitFocused{false};
            Observable<bool> forceFocused{false};
        };
        views::View body(views::Ctx& cx, Local& local) const;
    };
};

} // namespace qelvane
