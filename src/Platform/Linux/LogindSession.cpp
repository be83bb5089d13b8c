#include "Platform/Linux/LogindSession.h"

#include "Platform/Linux/DBusProperty.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusObjectPath>

#include <unistd.h>

#include <cstdlib>

namespace qelvane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

std::optional<QString> objectPath(const std::optional<QVariant>& reply)
{
    if (!reply || !reply->canConvert<QDBusObjectPath>())
        return std::nullopt;
    const QString path = reply->value<QDBusObjectPath>().path();
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

// XDG_SESSION_ID, else the session this process runs in.
QString findSessionPath(QDBusConnection& bus)
{
    if (const char* id = std::getenv("XDG_SESSION_ID"); id && *id)
        if (auto path = objectPath(DBusProperty::call(bus, kService, kManagerPath, kManager, QStringLiteral("GetSession"),
                                                      {QString::fromLocal8Bit(id)})))
            return *path;
    return objectPath(DBusProperty::call(bus, kService, kManagerPath, kManager, QStringLiteral("GetSessionByPID"),
                                         {static_cast<uint>(getpid())}))
        .value_or(QString());
}

std::optional<bool> boolean(const std::optional<QVariant>& value)
{
    if (!value || value->typeId() != QMetaType::Bool)
        return std::nullopt;
    return value->toBool();
}

} // namespace

LogindSession::LogindSession()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected())
        m_sessionPath = findSessionPath(bus);
}

LogindSession::~LogindSession() = default;

std::optional<bool> LogindSession::locked()
{
    if (m_sessionPath.isEmpty())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::systemBus();
    return boolean(DBusProperty::get(bus, kService, m_sessionPath, kSession, QStringLiteral("LockedHint")));
}

std::optional<double> LogindSession::idleSeconds()
{
    if (m_sessionPath.isEmpty())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::systemBus();
    const auto idle = boolean(DBusProperty::get(bus, kService, m_sessionPath, kSession, QStringLiteral("IdleHint")));
    if (!idle)
        return std::nullopt;
    if (!*idle)
        return 0.0;
    const auto since = DBusProperty::get(bus, kService, m_sessionPath, kSession, QStringLiteral("IdleSinceHint"));
    if (!since || !since->canConvert<qulonglong>() || since->toULongLong() == 0)
        return std::nullopt;
    // IdleSinceHint is wall-clock microseconds.
    const double seconds = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1e3 -
                           static_cast<double>(since->toULongLong()) / 1e6;
    return seconds >= 0 ? std::optional(seconds) : std::nullopt;
}

std::optional<bool> LogindSession::preparingForSleep()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    return boolean(DBusProperty::get(bus, kService, kManagerPath, kManager, QStringLiteral("PreparingForSleep")));
}

void LogindSession::watch(Handler handler)
{
    m_handlers.push_back(std::move(handler));
    if (m_recheck)
        return;
    // Each notice restarts a zero-delay timer whose timeout reads the current state: the notices' own
    // arguments are not needed, and a plain QTimer slot is a receiver that needs no generated meta-object.
    m_recheck = std::make_unique<QTimer>();
    m_recheck->setSingleShot(true);
    m_recheck->setInterval(0);
    QObject::connect(m_recheck.get(), &QTimer::timeout, [this] { recheck(); });
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QTimer* receiver = m_recheck.get();
    bus.connect(kService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), receiver, SLOT(start()));
    if (m_sessionPath.isEmpty())
        return;
    bus.connect(kService, m_sessionPath, kSession, QStringLiteral("Lock"), receiver, SLOT(start()));
    bus.connect(kService, m_sessionPath, kSession, QStringLiteral("Unlock"), receiver, SLOT(start()));
    // Desktops that lock on their own only update LockedHint.
    bus.connect(kService, m_sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), receiver, SLOT(start()));
}

void LogindSession::recheck()
{
    const bool paused = locked().value_or(false) || preparingForSleep().value_or(false);
    if (m_paused == paused)
        return;
    m_paused = paused;
    const std::vector<Handler> handlers = m_handlers; // a handler may add another
    for (const Handler& handler : handlers)
        handler(paused);
}

} // namespace qelvane
