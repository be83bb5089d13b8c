#pragma once

// A private session bus for tests (a dbus-daemon the test starts and stops) and a StatusNotifierWatcher
// the test can register on it late, as a desktop's tray does when it starts after the app.

#include "Platform/Shell/PrivateDisplay.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qelvane::testing {

// Not running when dbus-daemon is missing.
class PrivateBus {
public:
    PrivateBus()
    {
        const auto daemon = findProgram("dbus-daemon");
        int fds[2];
        if (!daemon || ::pipe(fds) != 0)
            return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const auto address = spawnAndReadLine(
            {*daemon, "--session", "--nofork", "--nopidfile", "--print-address=" + std::to_string(fds[1])}, fds[0],
            fds[1], m_daemon, std::chrono::seconds(20));
        if (!address || address->empty()) {
            stopProcess(m_daemon);
            return;
        }
        m_address = *address;
    }
    ~PrivateBus()
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon > 0)
            ::kill(m_daemon, SIGCONT); // a frozen daemon ends at once
        stopProcess(m_daemon);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !m_address.empty(); }
    const std::string& address() const { return m_address; }
    // Stops the daemon with SIGSTOP: its socket stays, and nothing on it is ever answered again.
    void freeze() { ::kill(m_daemon, SIGSTOP); }

    // A new connection of the test's own.
    QDBusConnection connect(const QString& name)
    {
        static int made = 0;
        m_connections.push_back(name + QString::number(++made));
        return QDBusConnection::connectToBus(QString::fromStdString(m_address), m_connections.back());
    }

private:
    pid_t m_daemon = 0;
    std::vector<QString> m_connections;
    std::string m_address;
};

// Owns service names and takes every call to them without ever answering, as a hung service does.
class SilentService final : public QDBusVirtualObject {
public:
    explicit SilentService(QDBusConnection connection) : m_connection(std::move(connection)) {}
    ~SilentService() override { m_connection.unregisterObject(QStringLiteral("/")); }
    bool own(const QStringList& names)
    {
        if (!m_connection.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath))
            return false;
        for (const QString& name : names)
            if (!m_connection.registerService(name))
                return false;
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; } // never answered

private:
    QDBusConnection m_connection;
};

// org.kde.StatusNotifierWatcher at /StatusNotifierWatcher on its own connection: answers whether a
// host is registered (and introspection, which the tray icon asks for), and records the items that
// register. Answers on a thread of its own, so a test may ask it from its main thread and wait.
class FakeStatusNotifierWatcher final : public QDBusVirtualObject {
public:
    static inline const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString kPath = QStringLiteral("/StatusNotifierWatcher");

    explicit FakeStatusNotifierWatcher(QDBusConnection connection) : m_connection(std::move(connection)) {}
    ~FakeStatusNotifierWatcher() override
    {
        m_connection.unregisterService(kService);
        m_connection.unregisterObject(kPath);
        m_thread.quit();
        m_thread.wait();
    }

    // Takes the name; the host counts as registered when `hostRegistered`.
    bool start(bool hostRegistered)
    {
        m_hostRegistered = hostRegistered;
        m_thread.start();
        moveToThread(&m_thread);
        return m_connection.registerVirtualObject(kPath, this) && m_connection.registerService(kService);
    }

    // A host registers now: the property turns true and the watcher says so.
    void registerHost()
    {
        m_hostRegistered = true;
        m_connection.send(QDBusMessage::createSignal(kPath, kService, QStringLiteral("StatusNotifierHostRegistered")));
    }

    int itemsRegistered() const { return m_items.load(); }
    // The names the items registered under, in order.
    QStringList services() const
    {
        std::lock_guard lock(m_mutex);
        return m_services;
    }
    // How often someone asked whether a host is registered.
    int hostQueries() const { return m_hostQueries.load(); }

    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            const QString property = message.arguments().value(1).toString();
            QVariant value;
            if (property == QLatin1String("IsStatusNotifierHostRegistered")) {
                value = bool(m_hostRegistered);
                ++m_hostQueries;
            } else if (property == QLatin1String("ProtocolVersion"))
                value = 0;
            else if (property == QLatin1String("RegisteredStatusNotifierItems"))
                value = QStringList{};
            else
                return false;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (member == QLatin1String("RegisterStatusNotifierItem") ||
            member == QLatin1String("RegisterStatusNotifierHost")) {
            if (member == QLatin1String("RegisterStatusNotifierItem")) {
                std::lock_guard lock(m_mutex);
                m_services.push_back(message.arguments().value(0).toString());
                ++m_items;
            }
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QDBusConnection m_connection;
    QThread m_thread;
    std::atomic<bool> m_hostRegistered = false;
    std::atomic<int> m_items = 0;
    std::atomic<int> m_hostQueries = 0;
    mutable std::mutex m_mutex;
    QStringList m_services;
};

// org.freedesktop.portal.Desktop with only the settings portal's ReadOne and Read, over the settings it is given
// (the appearance "color-scheme", 1 dark and 2 light, for one), answering on a thread of its own; a change
// is announced with SettingChanged.
class FakeDesktopPortal final : public QDBusVirtualObject {
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

    explicit FakeDesktopPortal(QDBusConnection connection) : m_connection(std::move(connection)) {}
    ~FakeDesktopPortal() override
    {
        m_connection.unregisterService(kService);
        m_connection.unregisterObject(kPath);
        m_thread.quit();
        m_thread.wait();
    }

    bool start(unsigned colorScheme)
    {
        put(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(colorScheme)));
        return start();
    }
    bool start()
    {
        m_thread.start();
        moveToThread(&m_thread);
        return m_connection.registerVirtualObject(kPath, this) && m_connection.registerService(kService);
    }

    // A setting the portal answers from now on, without a notice (before start, say).
    void put(const QString& space, const QString& key, const QVariant& value)
    {
        std::lock_guard lock(m_mutex);
        m_values[{space, key}] = value;
    }
    // The setting changes, and the portal says so.
    void change(const QString& space, const QString& key, const QVariant& value)
    {
        put(space, key, value);
        QDBusMessage changed = QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
        changed << space << key << QVariant::fromValue(QDBusVariant(value));
        m_connection.send(changed);
    }
    void setColorScheme(unsigned colorScheme)
    {
        change(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(colorScheme)));
    }
    // How many reads it answered, found or not.
    int reads() const { return m_reads.load(); }

    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.portal.Settings\">"
            "<method name=\"ReadOne\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"v\" direction=\"out\"/></method>"
            "<signal name=\"SettingChanged\"><arg type=\"s\"/><arg type=\"s\"/><arg type=\"v\"/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // ReadOne answers the value; the older Read wraps it in one more variant.
        const bool readOne = message.member() == QLatin1String("ReadOne");
        if (message.interface() != kSettings || (!readOne && message.member() != QLatin1String("Read")))
            return false;
        ++m_reads;
        const QList<QVariant> args = message.arguments();
        std::optional<QVariant> value;
        {
            std::lock_guard lock(m_mutex);
            if (auto found = m_values.find({args.value(0).toString(), args.value(1).toString()});
                found != m_values.end())
                value = found->second;
        }
        if (value && readOne)
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*value))));
        else if (value)
            connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(*value))))));
        else
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("no such setting")));
        return true;
    }

private:
    QDBusConnection m_connection;
    QThread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::pair<QString, QString>, QVariant> m_values;
    std::atomic<int> m_reads = 0;
};

} // namespace qelvane::testing
