#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

namespace qelvane {

// Whether the desktop has a system tray, and a call when one appears: an XEmbed tray taking the
// _NET_SYSTEM_TRAY_S<n> selection on X11 (with its MANAGER message on the root window), or a
// StatusNotifierWatcher on the session bus once a host has registered with it (what the tray's
// StatusNotifierItems need). Trays start after the app at login; this lets the icon show then.
// Main thread only; needs the Qt application.
class TrayAvailabilityWatch final {
public:
    enum class Kind { xembed, statusNotifier };

    // `appeared` runs when a kind of tray that was missing appears, after the event that told so.
    explicit TrayAvailabilityWatch(std::function<void(Kind)> appeared,
                                   QDBusConnection bus = QDBusConnection::sessionBus());
    ~TrayAvailabilityWatch();
    TrayAvailabilityWatch(const TrayAvailabilityWatch&) = delete;
    TrayAvailabilityWatch& operator=(const TrayAvailabilityWatch&) = delete;

    bool hasXEmbedTray() const;
    bool hasStatusNotifierHost() const;
    bool isPresent() const { return hasXEmbedTray() || hasStatusNotifierHost(); }
    // The processes behind each kind, when they say (each asks the display or the bus once).
    std::optional<long> xembedTrayPid() const;
    std::optional<long> statusNotifierWatcherPid() const;

    static const char* name(Kind kind);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qelvane
