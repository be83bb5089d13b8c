#include "Platform/Linux/LogindSession.h"

#include "Core/Runtime/DesktopSession.h"
#include "Platform/Linux/DBusProperty.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <unistd.h>

#include <cstdlib>

namespace qelvane {

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

std::optional<bool> boolean(const std::optional<QVariant>& value)
{
    if (!value || value->typeId() != QMetaType::Bool)
        return std::nullopt;
    return value->toBool();
}

} // namespace

LogindSession::LogindSession(QDBusConnection bus) : m_bus(std::move(bus))
{
    if (m_bus.isConnected())
        askForSession(true);
}

LogindSession::~LogindSession() = default;

void LogindSession::askForSession(bool byId)
{
    // XDG_SESSION_ID, else the session this process runs in.
    const std::optional<std::string> id = DesktopSession::process().sessionId();
    byId = byId && id.has_value();
    QDBusMessage question = QDBusMessage::createMethodCall(kLogindService, kManagerPath, kManager,
                                                           byId ? QStringLiteral("GetSession")
                                                                : QStringLiteral("GetSessionByPID"));
    if (byId)
        question << QString::fromLocal8Bit(id->c_str());
    else
        question << static_cast<uint>(getpid());
    m_lookup = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(question));
    QObject::connect(m_lookup.get(), &QDBusPendingCallWatcher::finished, [this, byId](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        const QString path = reply.isValid() ? reply.value().path() : QString();
        m_lookup.release()->deleteLater();
        if (!path.isEmpty())
            sessionFound(path);
        else if (byId)
            askForSession(false);
    });
}

void LogindSession::sessionFound(const QString& path)
{
    m_sessionPath = path;
    if (m_recheck)
        watchSession();
}

std::optional<bool> LogindSession::locked()
{
    if (m_sessionPath.isEmpty())
        return std::nullopt;
    return boolean(DBusProperty::get(m_bus, kLogindService, m_sessionPath, kSession, QStringLiteral("LockedHint")));
}

std::optional<double> LogindSession::idleSeconds()
{
    if (m_sessionPath.isEmpty())
        return std::nullopt;
    const auto idle = boolean(
        DBusProperty::get(m_bus, kLogindService, m_sessionPath, kSession, QStringLiteral("IdleHint")));
    if (!idle)
        return std::nullopt;
    if (!*idle)
        return 0.0;
    const auto since = DBusProperty::get(m_bus, kLogindService, m_sessionPath, kSession,
                                         QStringLiteral("IdleSinceHint"));
    if (!since || !since->canConvert<qulonglong>() || since->toULongLong() == 0)
        return std::nullopt;
    // IdleSinceHint is wall-clock microseconds.
    const double seconds = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1e3 -
        static_cast<double>(since->toULongLong()) / 1e6;
    return seconds >= 0 ? std::optional(seconds) : std::nullopt;
}

std::optional<bool> LogindSession::preparingForSleep()
{
    return boolean(
        DBusProperty::get(m_bus, kLogindService, kManagerPath, kManager, QStringLiteral("PreparingForSleep")));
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
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kLogindService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), m_recheck.get(),
                  SLOT(start()));
    watchSession();
}

void LogindSession::watchSession()
{
    if (m_sessionPath.isEmpty() || !m_bus.isConnected())
        return;
    QTimer* receiver = m_recheck.get();
    m_bus.connect(kLogindService, m_sessionPath, kSession, QStringLiteral("Lock"), receiver, SLOT(start()));
    m_bus.connect(kLogindService, m_sessionPath, kSession, QStringLiteral("Unlock"), receiver, SLOT(start()));
    // Desktops that lock on their own only update LockedHint.
    m_bus.connect(kLogindService, m_sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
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
