#pragma once

#include "Ports/PanelPresenter.h"
#include "Model/Updates/UpdateStatus.h"
#include "UI/StatusItem/StatusItemContent.h"
#include "Ports/StatusItemHost.h"
#include "Model/StatusItemMenu.h"
#include "UI/StatusItem/StatusItemText.h"
#include "Core/Identifiers/MascotID.h"
#include "Core/Navigation/PanelTab.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Runtime/ObservationToken.h"
#include "Core/Settings/TemperatureUnit.h"
#include "Core/Mascot/MascotMood.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

class AppActions;
class AppModel;
class AppSettings;
class MascotAnimator;
class MetricsStore;
class PanelNavigation;
class ShellStatus;

// The mascot in the tray: feeds the animator's frames and the metric text into one tray image (or, for a
// tray that shows the text itself, the mascot alone and the text with its label guide apart), keeps the
// text and its reserved width current, turns clicks into a panel toggle or the menu, keeps the menu and
// the spoken description current, and pauses the animation on request. Main thread only.
//
// The live start makes one after the root model and the panel:
//
//     auto host = std::make_unique<QtTrayStatusItemHost>();          // Platform/Shell
//     auto item = StatusItemController::make(*model, loop, *host, panel, &shellStatus);
//     item->start();                                                 // after model->start()
//     ...
//     item->stop();                                                  // before the model stops
//
// Without a tray (the host says it is unavailable) start() logs it and shows nothing; the text and the
// spoken description are still kept, and the item shows as soon as the host reports that a tray appeared.
class StatusItemController {
public:
    struct Dependencies {
        MainLoop& loop;
        AppSettings& settings;
        MetricsStore& metrics;
        MascotAnimator& mascot;
        StatusItemHost& host;
        PanelPresenter& panel;
        PanelNavigation* navigation = nullptr; // none: tab entries only open the panel
        AppActions* actions = nullptr; // none: the system monitor and quit entries do nothing
        UpdateStatus* updates = nullptr; // none: no updater
        ShellStatus* shell = nullptr; // none: the global shortcut counts as not registered
        TextMeasurer measureText = {}; // none: StatusItemContent::measureText
        // The catalog's display name of a mascot; none names it after its identifier.
        std::function<std::optional<std::string>(const MascotID&)> catalogName = {};
    };

    // The tray's thickness in points; the image is this tall.
    static constexpr double kTrayHeight = 22;

    explicit StatusItemController(Dependencies dependencies);
    ~StatusItemController();
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    // The controller over a root model's stores, settings, navigation, actions and update state.
    static std::unique_ptr<StatusItemController> make(AppModel& model, MainLoop& loop, StatusItemHost& host,
                                                      PanelPresenter& panel, ShellStatus* shell);

    // Optional sources and callbacks; set before start(). Each reads observable state, so a change of what
    // it read refreshes the item.
    // The city's temperature for the tray ("18°") in a unit; none when tray weather is off or unknown.
    std::function<std::optional<std::string>(TemperatureUnit)> weatherText;
    // The version of an offered, downloading, ready or installing update; none: the update status's.
    std::function<std::optional<std::string>()> pendingUpdateVersion;
    // The global shortcut in Qt's portable key text ("Ctrl+Alt+P"), or "" when it has no menu key; by
    // default the combination in the general settings.
    std::function<std::string()> globalShortcutText;
    // Asks the updater to check; none: the update status's driver, when it has one.
    std::function<void()> checkForUpdates;
    // Whether the desktop has a system monitor to open, asked each time the menu is built; none: it has.
    std::function<bool()> systemMonitorAvailable;

    // What clicks and menu entries do; by default they go to the panel (and the navigation for tabs), and
    // a move of the item re-hangs the open panel.
    std::function<void()> onLeftClick;
    std::function<void(PanelTab)> onOpenTab;
    std::function<void()> onOpenPanel;
    std::function<void()> onMove;

    void start();
    void stop();
    bool isStarted() const { return m_started; }

    // The item's rectangle on screen, when the tray tells.
    std::optional<gfx::Rect> screenFrame() const;

    // The desktop's reduce-motion setting changed: logs it and redraws the animation under the new rule.
    void reduceMotionChanged(bool reduceMotion);

    // Working state, for tests and QA.
    const StatusItemContent& content() const { return m_content; }
    const std::string& lastText() const { return m_lastText; }
    const std::string& lastAccessibilityValue() const { return m_lastAccessibilityValue; }
    const StatusMenu& menu() const { return m_menu; }
    bool isVisible() const { return m_isVisible; }
    bool hasPendingFrame() const { return m_pendingFrame.has_value(); }
    double length() const { return m_content.layout().length(); }
    StickyTextWidths& widths() { return m_widths; }

    // The text beside the mascot now: the chosen metric's text or "–", and the weather after two spaces.
    std::string currentText() const;
    // The menu as it would be built now.
    StatusMenu makeMenu() const;

    // What the host reports.
    void handleClick(StatusItemClick click);
    void handleMenuAction(StatusMenuAction action);
    void hoverChanged(bool inside);
    void visibilityChanged(bool visible);
    void appearanceChanged();
    // A tray appeared after the start: shows the item in it.
    void trayAppeared();

private:
    // The parts of start() that need a tray: the image's scale and tint, the name, the frames; then the
    // menu, the rate cap and showing the item.
    void attachTray();
    void showInTray();
    void present(const gfx::Image& frame);
    void updateText();
    void updateAccessibility(const std::string& text, MascotMood mood);
    // Sets the layout and the bounds it needs; false when it was already so.
    bool applyLayout(const StatusItemLayout& layout);
    void refreshMenu();
    void pushImage();
    std::string mascotName() const;

    MainLoop& m_loop;
    AppSettings& m_settings;
    MetricsStore& m_metrics;
    MascotAnimator& m_mascot;
    StatusItemHost& m_host;
    PanelPresenter& m_panel;
    PanelNavigation* m_navigation;
    AppActions* m_actions;
    UpdateStatus* m_updates;
    ShellStatus* m_shell;
    std::function<std::optional<std::string>(const MascotID&)> m_catalogName;

    StatusItemContent m_content;
    StickyTextWidths m_widths;
    bool m_started = false;
    bool m_hasTray = false;
    ObservationToken m_textObservation;
    ObservationToken m_motionObservation;
    ObservationToken m_menuObservation;
    ObservationToken m_rateObservation;
    bool m_motionObservationPrimed = false;
    std::optional<gfx::Image> m_pendingFrame;
    bool m_isVisible = true;
    std::string m_lastText;
    std::string m_lastAccessibilityValue;
    StatusMenu m_menu;
    bool m_hasMenu = false;
    std::optional<gfx::Image> m_lastPushed;
    // What a tray that shows the text itself was last given.
    std::string m_trayText;
    std::string m_trayGuide;
    bool m_trayTextSent = false;
    Lifetime m_lifetime; // last: callbacks check it first
};

} // namespace qelvane
