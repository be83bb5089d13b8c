#pragma once

#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>

namespace qelvane {

class UpdateStatus;

// The 20 pt tile at the left of the Settings status row: a symbol and colour naming the update's state,
// the symbol turning once every 1.1 s while a check or an installation runs (in a live view).
struct UpdateStatusGlyph {
    const UpdateStatus* updates = nullptr;
    bool operator==(const UpdateStatusGlyph&) const = default;

    enum class Tint { accent, warn, secondary, ok };
    struct Look {
        std::string symbol;
        Tint tint = Tint::accent;
        bool spins = false;
        bool operator==(const Look&) const = default;
    };
    static Look look(const UpdateStatus& updates);

    static constexpr double side = 20;
    static constexpr double spinSeconds = 1.1;

    struct Local {
        Observable<bool> spin{false};
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

// The one action of the status row that fits the phase (install, restart to update, check now), or while
// a download or an installation runs the progress capsule. Every action asks the updater to check.
struct UpdateActionControl {
    const UpdateStatus* updates = nullptr;
    bool operator==(const UpdateActionControl&) const = default;

    // 0 the check button, 1 install, 2 the capsule (downloading and installing alike), 3 restart.
    enum class Kind { check = 0, install = 1, capsule = 2, restart = 3 };
    struct Look {
        Kind kind = Kind::check;
        std::string title; // the button's; empty for the capsule
        bool enabled = false; // the button's; for the capsule, whether it is tappable
        std::string help;
        bool operator==(const Look&) const = default;
    };
    static Look look(const UpdateStatus& updates);

    // The capsule's arguments.
    static std::optional<double> capsuleProgress(const UpdateStatus& updates);
    static std::string capsuleLabel(const UpdateStatus& updates);
    static std::optional<int> capsulePercent(const UpdateStatus& updates);
    static std::string capsuleHelp(const UpdateStatus& updates);

    static constexpr double capsuleWidth = 132;
    static constexpr double capsuleHeight = 30;

    // The click: the driver's check when there is a driver.
    static void act(const UpdateStatus& updates);

    views::View body(views::Ctx& cx) const;
};

// A progress bar with its label: the track, the bar (at least 0.6 × height wide once started; a 0.38-wide
// bar sweeping back and forth while no fraction is known) and the label, white over the bar and in the
// primary colour beyond it.
struct UpdateProgressCapsule {
    std::optional<double> progress;
    std::string label;
    std::optional<int> percent;
    double width = 132;
    double height = 30;
    bool operator==(const UpdateProgressCapsule&) const = default;

    static double cornerRadius(double height) { return height >= 30 ? 10 : height / 2; }
    // The bar's width for a known fraction: max(width × f, height × 0.6), f clamped to 0...1.
    static double barWidth(double fraction, double width, double height);
    // What assistive technology hears: the label, or "Downloading"; the value "42 percent" or nothing.
    static std::string spokenLabel(const std::string& label);
    static std::string spokenValue(std::optional<int> percent);

    struct Local {
        Observable<bool> sweep{false}; // never set back
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
