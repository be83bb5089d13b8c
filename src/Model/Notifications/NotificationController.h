#pragma once

#include "Model/Notifications/AlertRules.h"
#include "Model/Notifications/CheckInReminder.h"
#include "Model/ShellStatus.h"
#include "Core/Navigation/PanelTab.h"
#include "Core/Notifications/NotificationCenter.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/ObservationToken.h"
#include "Core/Mascot/MascotMood.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qelvane {

class AppModel;
class MainLoop;

// Feeds the alert rules every metrics sample and app event, shows what they post through the desktop's
// notification service with a picture of the current mascot, mirrors the permission into the shell status,
// opens the panel on a fitting tab when a notification is clicked, and keeps the daily check-in reminder.
// Built once after the model and started once; lives as long as the model. Main thread only.
//
//     NotificationController notifications(*model, loop, center, {.pictureDirectory = ...});
//     notifications.onOpen = [&](PanelTab tab) { ... };
//     notifications.start();
class NotificationController {
public:
    struct Options {
        // Where the mascot pictures are kept; pictureDirectoryFor() gives the live one.
        std::filesystem::path pictureDirectory;
        // Nothing reaches the service but reading the permission: no prompt, no notification, no reminder.
        bool muted = false;
        // The reminder's calendar; none: the user's time zone, read at each recheck.
        std::optional<Calendar> calendar = std::nullopt;
    };

    NotificationController(AppModel& model, MainLoop& loop, NotificationCenter& center, Options options);
    ~NotificationController();
    NotificationController(const NotificationController&) = delete;
    NotificationController& operator=(const NotificationController&) = delete;

    // Opens the panel on a tab; nothing until the app sets it.
    std::function<void(PanelTab)> onOpen = [](PanelTab) {};
    // Whether the panel is open now; false until the app sets it.
    std::function<bool()> isPanelOpen = [] { return false; };
    // Off: samples are ignored entirely (made-up data must not alarm anyone); events still count.
    bool metricAlertsEnabled = true;

    // Reads the permission, follows samples, events and settings, and rechecks the reminder. Once.
    void start();
    // Shows the alert once the permission allows it.
    void post(const Alert& alert);
    // "Hello from Vadiz!", to try the notifications out.
    void sendTestNotification();
    // Asks the user only when it was never decided; `completion` gets whether notifications are allowed.
    // Muted: nothing happens and the completion is never called.
    void requestPermissionIfNeeded(std::function<void(bool granted)> completion);
    void openSystemSettings();
    bool canOpenSystemSettings() const { return m_center.hasSettings(); }

    const AlertRules& rules() const { return m_rules; }
    // Absent before the first recheck; empty while no reminder is pending.
    const std::optional<std::optional<CheckInReminder>>& scheduledCheckIn() const { return m_scheduledCheckIn; }
    Date lastReminderCheck() const { return m_lastReminderCheck; }

    // The reminder that should be pending now.
    std::optional<CheckInReminder> checkInReminder() const;
    // The picture of the shown mascot in the kind's mood, made once per build, mascot and mood.
    std::optional<std::filesystem::path> mascotPicture(AlertKind kind);

    // The mascot's mood on each kind's picture.
    static MascotMood mood(AlertKind kind);
    // The tab a click on a notification of this kind opens.
    static PanelTab tab(const std::optional<std::string>& kind);
    static NotificationPermission permission(NotificationAuthorization status);
    // $XDG_CACHE_HOME/Qelvane/notify/<build> (~/.cache when unset or relative): an update draws afresh.
    static std::filesystem::path pictureDirectoryFor(const std::string& build);

    static constexpr double kReminderRecheckSeconds = 3600;
    static constexpr double kPictureHeight = 96;

private:
    void ingest(const MetricsSnapshot& sample);
    void handle(const AppEvent& event);
    void deliver(const std::vector<AlertDecision>& decisions);
    void settingsChanged();
    void refreshPermission();
    void apply(NotificationAuthorization status);
    void setPermission(NotificationPermission permission);
    void rescheduleCheckInReminder();
    std::string mascotName() const;
    MascotID pictureMascot() const;

    AppModel& m_model;
    MainLoop& m_loop;
    NotificationCenter& m_center;
    Options m_options;
    AlertRules m_rules;
    ObservationToken m_settingsObservation;
    bool m_started = false;
    Date m_lastReminderCheck = Date::distantPast();
    std::optional<std::optional<CheckInReminder>> m_scheduledCheckIn;
    std::uint64_t m_reminderGeneration = 0;
    Lifetime m_lifetime; // last: callbacks check it first
};

} // namespace qelvane
