#pragma once

#include "Core/Navigation/PanelNavigation.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/Binding.h"

#include <functional>

namespace qelvane {

class AppModel;

// When true, the Settings screen opens its two collapsible sections as soon as it is shown; only the
// scene catalogue sets it.
struct SettingsExpandAllKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// The Settings tab: one column of form sections, every control bound two-way to one setting of the
// model (General, Tray, Mascot, Display, then the collapsible Notifications and Advanced sections, Updates and
// the about block). It keeps no copy of a setting: each change is written through at once and the tray, the
// alert rules and the mascot follow by observation. Each section is a component of its own, so a change
// re-evaluates only the section that reads it. Needs the root model in AppModelKey; reports its height
// as "settings".
struct SettingsScreen {
    bool operator==(const SettingsScreen&) const = default;

    static constexpr double spacing = 12;
    static constexpr double topPadding = 4;
    static constexpr double disclosureSpacing = 6;
    static constexpr double dividerInset = 38;
    static constexpr double segmentedHeight = 24;
    // The weather section's key, for a page that sends the user to set a city.
    static constexpr const char* weatherKey = PanelNavigation::settingsWeatherKey;
    // The two disclosure sections' keys: opening one scrolls it into sight.
    static constexpr const char* notificationsKey = "settings.notifications";
    static constexpr const char* advancedKey = "settings.advanced";

    struct Local {
        Observable<bool> notificationsOpen{false};
        Observable<bool> advancedOpen{false};
        bool firstEvaluation = true;
    };

    // The appear rule: with expand-all both sections open; it never closes one.
    static void expandOnAppear(bool expandAll, Local& local);
    // A disclosure header's flag: opening by its click also asks `scroll` (when there is one) to bring
    // the section with `key` into sight.
    static Binding<bool> revealingOnOpen(Observable<bool>& open, views::ScrollController* scroll, const char* key);

    // How the General section makes the shortcut recorder. The shell owns the recorder and installs this
    // (src/App); without it the row shows the shortcut's keycaps.
    using ShortcutFieldMaker = std::function<views::View(AppModel&)>;
    static void installShortcutField(ShortcutFieldMaker maker);

    views::View body(views::Ctx& cx, Local& local) const;
};

// The sections, each re-evaluated only when what it reads changes.
struct SettingsGeneralSection {
    AppModel* model = nullptr;
    bool operator==(const SettingsGeneralSection&) const = default;
    views::View body(views::Ctx& cx) const;
};

struct SettingsMenuBarSection {
    AppModel* model = nullptr;
    bool operator==(const SettingsMenuBarSection&) const = default;
    views::View body(views::Ctx& cx) const;
};

struct SettingsMascotSection {
    AppModel* model = nullptr;
    bool operator==(const SettingsMascotSection&) const = default;
    views::View body(views::Ctx& cx) const;
};

struct SettingsDisplaySection {
    AppModel* model = nullptr;
    bool operator==(const SettingsDisplaySection&) const = default;
    views::View body(views::Ctx& cx) const;
};

// Eight switches with three thresholds, a summary in the header and, while no notification service
// answers, a row that says so with a way to the desktop's settings.
struct SettingsNotificationsSection {
    AppModel* model = nullptr;
    Binding<bool> isExpanded;
    bool operator==(const SettingsNotificationsSection&) const = default;
    views::View body(views::Ctx& cx) const;
};

// Frame rate, energy, pausing, reduced motion, naps, per-core CPU and the process list's length.
struct SettingsAdvancedSection {
    AppModel* model = nullptr;
    Binding<bool> isExpanded;
    bool operator==(const SettingsAdvancedSection&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
