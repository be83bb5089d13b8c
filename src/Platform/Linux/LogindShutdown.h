#pragma once

#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>

class QTimer;

namespace qelvane {

// The machine preparing to shut down or reboot, as logind announces it on the system bus
// (org.freedesktop.login1.Manager.PrepareForShutdown). Main thread: the Qt event loop delivers the notices.
//
// Reading the notice's argument (true: going down, false: cancelled) would need a generated meta-object,
// so every notice runs the handler: the one that cancels a shutdown costs one extra save.
class LogindShutdown {
public:
    // Watches `bus` (the system bus; a private one in tests). Subscribing sends a match rule and waits for
    // no answer.
    explicit LogindShutdown(std::function<void()> handler, QDBusConnection bus = QDBusConnection::systemBus());
    ~LogindShutdown();
    LogindShutdown(const LogindShutdown&) = delete;
    LogindShutdown& operator=(const LogindShutdown&) = delete;

    // Whether the bus took the subscription.
    bool isWatching() const { return m_watching; }

private:
    std::function<void()> m_handler;
    std::unique_ptr<QTimer> m_receiver;
    bool m_watching = false;
};

} // namespace qelvane
