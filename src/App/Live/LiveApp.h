#pragma once

#include "App/Instance/SingleInstance.h"
#include "Model/LaunchOptions.h"
#include "App/Live/LivePanelProbe.h"
#include "Ports/LiveShell.h"
#include "Ports/PanelPresenter.h"
#include "App/Panel/NullPanelDesktop.h"
#include "App/Panel/PanelController.h"
#include "App/Shell/GlobalHotKey.h"
#include "App/Shell/LaunchAtLogin.h"
#include "Ports/SystemShortcuts.h"
#include "App/Live/StatusItemPanelButton.h"
#include "App/StatusItem/StatusItemController.h"
#include "Model/AppModel.h"
#include "App/StartSignals.h"
#include "Model/Notifications/NotificationController.h"
#include "Model/Updates/AppUpdater.h"
#include "Model/Updates/FeedUpdater.h"
#include "Toolkit/Views/AnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"

#include <array>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace qelvane {

// The running tray application, built in one pass on the main loop: one copy per data folder, the
// signals and the session's end, the root model, the panel, the open requests of second copies, the first
// navigation and the delayed open. Termination (TERM, INT, HUP, quit from the menu, a newer copy's
// request) stops the model and saves the shop at once; so does the end of the desktop session, in each of
// its ways (see sessionEnding).
class LiveApp {
public:
    // QA tab steps that USR2 walks with QELVANE_QA_TAB_SIGNAL.
    static constexpr int kQATabSteps = 5;
    // The signals the live app answers; blocked from the first line of main until the shell catches
    // them, so none of them can end the process (USR2 without QELVANE_QA_TAB_SIGNAL is ignored).
    static constexpr std::array<int, 5> kSignals = StartSignals::kSignals;

    LiveApp(const LaunchOptions& options, LiveShell& shell, std::vector<std::string> arguments);
    ~LiveApp();
    LiveApp(const LiveApp&) = delete;
    LiveApp& operator=(const LiveApp&) = delete;

    // The live mode of the command line: the desktop application, this app in it, its main loop.
    static int fromCommandLine(const LaunchOptions& options);

    // Builds and starts everything; absent to keep running, or the status to end with at once (a second
    // copy that handed over).
    std::optional<int> launch();

    // The folder whose save file this run keeps; absent for an in-memory run (--skip-onboarding).
    std::optional<std::filesystem::path> shopDirectory() const;

    // Stops the model, saves the shop and ends the main loop with status 0.
    void terminate();
    // The session ends around the app: a save request or a coming shutdown saves the shop at once and
    // keeps running; the main loop ending stops everything and saves; with the display gone only what
    // needs no display is stopped before the save, and the app ends with status 1.
    void sessionEnding(SessionEnd end);
    // The QA tab step: the next row of overview, processes, shop, settings, overview with the CPU detail.
    void stepQATab();

    AppModel* model() { return m_model.get(); }
    PanelController& panel() { return *m_panel; }
    // Absent without a notification service.
    NotificationController* notifications() { return m_notifications.get(); }
    LiveShell& shell() { return m_shell; }
    // Absent before launch.
    FrameClock* frameClock() { return m_frameClock.get(); }

    // The tab and detail of a QA tab step.
    static std::pair<PanelTab, std::optional<MetricDetail>> qaTabStep(int step);

private:
    bool takeInstance(const std::filesystem::path& directory);
    void installQAHooks();
    void listenForOtherCopies();
    void navigateAndOpen();
    void makeStatusItem(PanelDesktop& desktop);
    void startNotifications();
    void startShellServices();
    // The offer to install into the user's programs; true when it did and the program reopens from there.
    bool offerToMove();
    // What's New, then the updater (a working one only in the per-user install).
    void startUpdates(bool existingUser);
    void watchSignals();
    // Stops the model and saves the shop, first the hot key and the tray when `withDisplay`; once only.
    bool stopAndSave(bool withDisplay);

    LaunchOptions m_options;
    LiveShell& m_shell;
    std::vector<std::string> m_arguments;
    std::unique_ptr<SingleInstance> m_instance;
    LiveProcessTable m_processes;
    NoSystemShortcuts m_systemShortcuts;
    // The main loop's one animation clock and the frame clock over it, handed to the panel's views; made
    // at launch, and kept until the panel (and so every view subscribed to them) has gone.
    std::shared_ptr<views::AnimationClock> m_animationClock;
    std::unique_ptr<FrameClock> m_frameClock;
    std::unique_ptr<AppModel> m_model;
    NullPanelDesktop m_nullDesktop;
    std::unique_ptr<PanelController> m_panel;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<StatusItemPanelButton> m_statusButton;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    std::unique_ptr<LaunchAtLogin> m_loginItem;
    std::unique_ptr<NotificationController> m_notifications;
    std::shared_ptr<AppUpdater> m_updater;
    FeedUpdater* m_feedUpdater = nullptr; // owned by m_updater
    ScopedTimer m_grantTimer;
    ScopedTimer m_delayedOpen;
    std::unique_ptr<LivePanelProbe> m_panelProbe;
    int m_qaTabStep = 0;
    bool m_terminated = false;
    // What the last save of the shop came to; absent before one.
    std::optional<ShopPersistence::SaveOutcome> m_lastSave;
};

} // namespace qelvane
