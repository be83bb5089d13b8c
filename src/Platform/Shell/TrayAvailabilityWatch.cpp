#include "Platform/Shell/TrayAvailabilityWatch.h"

#include "Platform/Shell/X11ManagerSelection.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

namespace qelvane {

namespace {

const QString kTrayWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kTrayWatcherPath = QStringLiteral("/StatusNotifierWatcher");

QDBusMessage hostRegisteredQuery()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kTrayWatcherService, kTrayWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kTrayWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    return get;
}

bool saysHostRegistered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

} // namespace

struct TrayAvailabilityWatch::Parts {
    Parts(std::function<void(Kind)> appearedIn, QDBusConnection busIn)
        : appeared(std::move(appearedIn)), bus(std::move(busIn))
    {}

    std::function<void(Kind)> appeared;
    QDBusConnection bus;
    std::unique_ptr<X11ManagerSelection> xembed;
    QDBusServiceWatcher watcherName;
    QTimer hostRegisteredSignal; // started by the watcher's StatusNotifierHostRegistered signal
    QObject context; // ends pending replies with the watch
    bool statusNotifierHost = false;

    void setHost(bool present)
    {
        if (present == statusNotifierHost)
            return;
        statusNotifierHost = present;
        if (present && appeared)
            appeared(Kind::statusNotifier);
    }

    // Whether the watcher has a host now, without waiting for it.
    void askWatcher()
    {
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(hostRegisteredQuery(), 2000), &context);
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, &context, [this, pending] {
            pending->deleteLater();
            setHost(saysHostRegistered(pending->reply()));
        });
    }
};

TrayAvailabilityWatch::TrayAvailabilityWatch(std::function<void(Kind)> appeared, QDBusConnection bus)
    : m_parts(std::make_unique<Parts>(std::move(appeared), std::move(bus)))
{
    Parts& p = *m_parts;
    p.xembed = std::make_unique<X11ManagerSelection>("_NET_SYSTEM_TRAY_S", [&p](bool owned) {
        if (owned && p.appeared)
            p.appeared(Kind::xembed);
    });
    if (!p.bus.isConnected())
        return;
    p.watcherName.setConnection(p.bus);
    p.watcherName.setWatchMode(QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    p.watcherName.addWatchedService(kTrayWatcherService);
    QObject::connect(&p.watcherName, &QDBusServiceWatcher::serviceRegistered, &p.context, [&p] { p.askWatcher(); });
    QObject::connect(&p.watcherName, &QDBusServiceWatcher::serviceUnregistered, &p.context,
                     [&p] { p.statusNotifierHost = false; });
    // A watcher often starts before its host registers: its signal starts a timer that asks again.
    p.hostRegisteredSignal.setSingleShot(true);
    p.hostRegisteredSignal.setInterval(0);
    QObject::connect(&p.hostRegisteredSignal, &QTimer::timeout, &p.context, [&p] { p.askWatcher(); });
    p.bus.connect(kTrayWatcherService, kTrayWatcherPath, kTrayWatcherService,
                  QStringLiteral("StatusNotifierHostRegistered"), &p.hostRegisteredSignal, SLOT(start()));

    // What is there now, asked once, as the tray icon itself asks when it is made.
    QDBusConnectionInterface* names = p.bus.interface();
    if (names && names->isServiceRegistered(kTrayWatcherService).value())
        p.statusNotifierHost = saysHostRegistered(p.bus.call(hostRegisteredQuery(), QDBus::Block, 1000));
}

TrayAvailabilityWatch::~TrayAvailabilityWatch()
{
    Parts& p = *m_parts;
    if (p.bus.isConnected())
        p.bus.disconnect(kTrayWatcherService, kTrayWatcherPath, kTrayWatcherService,
                         QStringLiteral("StatusNotifierHostRegistered"), &p.hostRegisteredSignal, SLOT(start()));
}

bool TrayAvailabilityWatch::hasXEmbedTray() const { return m_parts->xembed->isOwned(); }

std::optional<long> TrayAvailabilityWatch::xembedTrayPid() const { return m_parts->xembed->ownerPid(); }

std::optional<long> TrayAvailabilityWatch::statusNotifierWatcherPid() const
{
    const QDBusConnectionInterface* names = m_parts->bus.isConnected() ? m_parts->bus.interface() : nullptr;
    if (!names)
        return std::nullopt;
    const QDBusReply<uint> pid = names->servicePid(kTrayWatcherService);
    if (!pid.isValid() || pid.value() == 0)
        return std::nullopt;
    return static_cast<long>(pid.value());
}

bool TrayAvailabilityWatch::hasStatusNotifierHost() const { return m_parts->statusNotifierHost; }

const char* TrayAvailabilityWatch::name(Kind kind) { return kind == Kind::xembed ? "XEmbed" : "StatusNotifierWatcher"; }

} // namespace qelvane
