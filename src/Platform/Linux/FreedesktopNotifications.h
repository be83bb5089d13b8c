#pragma once

#include "Core/Notifications/NotificationCenter.h"
#include "Core/Runtime/MainLoop.h"

#include <QtDBus/QDBusConnection>

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The desktop's notification server (org.freedesktop.Notifications on the session bus), with asynchronous
// calls only. A request replaces the notification last shown under its identifier (replaces_id), carries
// an "Open" action keyed by its kind (and "default" for servers that want the body's click by that name),
// the app's icon (a theme's system-monitor icon where no theme holds the app's own), the hint
// "desktop-entry" and its picture both as pixels ("image-data") and as a plain path ("image-path"); a
// click on it (ActionInvoked) hands its kind back, and a closed notification is forgotten. Freedesktop servers have no permission: a server that
// answers GetServerInformation allows, no server or an error denies. A request with a fire date waits on a
// boot-time timer of the main loop (so it comes on wake when the time passed in sleep) and is lost when the
// app is not running then. Main thread; the Qt event loop delivers the answers.
class FreedesktopNotifications final : public NotificationCenter {
public:
    // `now` is the wall clock that fire dates are measured against.
    explicit FreedesktopNotifications(MainLoop& loop, QDBusConnection bus = QDBusConnection::sessionBus(),
                                      std::function<Date()> now = &Date::now);
    ~FreedesktopNotifications() override;
    FreedesktopNotifications(const FreedesktopNotifications&) = delete;
    FreedesktopNotifications& operator=(const FreedesktopNotifications&) = delete;

    void authorization(AuthorizationHandler completion) override;
    void requestAuthorization(RequestHandler completion) override;
    void add(NotificationRequest request) override;
    void removePending(const std::vector<std::string>& identifiers) override;
    void onActivate(ActivationHandler handler) override;
    // gnome-control-center's or Plasma's notification page, whichever is on PATH.
    bool openSettings() override;
    bool hasSettings() const override { return settingsCommand().has_value(); }

    // The command openSettings() runs, looked up on PATH; absent when neither is there.
    static std::optional<std::vector<std::string>> settingsCommand();

    // The actions of a notification of `kind`, for the server that answered by `serverName`.
    static QStringList actionsFor(const std::string& kind, const QString& serverName);
    // The app_icon: the app's own name when an icon theme holds it, else a system-monitor icon every
    // theme has.
    static QString appIcon(bool installed);
    // Whether the app's icon is installed in the hicolor theme or the pixmaps of a data folder.
    static bool appIconInstalled();
    // "image-data" (the pixels, at most 256 px a side) and "image-path" (a plain path) of a PNG file;
    // only the path when the file does not load.
    static QVariantMap pictureHints(const std::filesystem::path& picture);

    // The bus's notices, as the receiver hands them on.
    void actionInvoked(std::uint32_t id, const QString& action);
    void notificationClosed(std::uint32_t id);

private:
    void askServer(std::function<void(bool answered)> completion);
    void show(const NotificationRequest& request);

    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qelvane
