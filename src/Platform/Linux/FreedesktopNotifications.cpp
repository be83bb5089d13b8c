#include "Platform/Linux/FreedesktopNotifications.h"

#include <deque>
#include "Platform/Linux/FreedesktopNotificationsReceiver.h"

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/Log.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace qelvane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
const QString kOpenActionPrefix = QStringLiteral("qelvane.open.");
// The desktop entry and icon name the app is known by, so desktops group, badge and decorate its notices.
const QString kDesktopEntry = QStringLiteral("dev.qelvane.app");
// Every icon theme has it; for a copy whose own icon no theme holds (a build tree, an unpacked archive).
const QString kFallbackIcon = QStringLiteral("utilities-system-monitor");
// Servers that take a notification's only action for a click on its body.
const QStringList kSoleActionIsDefault{QStringLiteral("lxqt-notificationd"), QStringLiteral("dunst")};
// Large enough for any server's picture, small enough for a message.
constexpr int kMaxPictureSide = 256;

} // namespace

void FreedesktopNotificationsReceiver::actionInvoked(uint id, const QString& action)
{
    m_center.actionInvoked(id, action);
}

void FreedesktopNotificationsReceiver::notificationClosed(uint id, uint) { m_center.notificationClosed(id); }

struct FreedesktopNotifications::Parts {
    Parts(MainLoop& l, QDBusConnection b, std::function<Date()> n) : loop(l), bus(std::move(b)), now(std::move(n)) {}

    MainLoop& loop;
    QDBusConnection bus;
    std::function<Date()> now;
    // Parent of the calls in flight: destroyed first, so no answer arrives after the center is gone.
    std::unique_ptr<QObject> calls = std::make_unique<QObject>();
    std::unique_ptr<FreedesktopNotificationsReceiver> receiver;
    ActivationHandler activate;
    std::map<std::string, std::uint32_t> idByIdentifier; // the id the server last gave each identifier
    std::map<std::uint32_t, NotificationRequest> shown; // by server id
    // The last few closed, by server id: a server may tell of a click on the body after it closed the
    // notification for it, and that click still opens the panel.
    std::deque<std::pair<std::uint32_t, NotificationRequest>> closed;
    static constexpr std::size_t keptClosed = 8;
    struct Pending {
        NotificationRequest request;
        ScopedTimer timer;
    };
    std::map<std::string, Pending> pending;
    QString serverName; // as GetServerInformation last answered
    Lifetime lifetime;
};

FreedesktopNotifications::FreedesktopNotifications(MainLoop& loop, QDBusConnection bus, std::function<Date()> now)
    : m_parts(std::make_unique<Parts>(loop, std::move(bus), std::move(now)))
{
    m_parts->receiver = std::make_unique<FreedesktopNotificationsReceiver>(*this);
    if (m_parts->bus.isConnected()) {
        // Signals come from whichever connection owns the name; the ids decide whether they are ours.
        m_parts->bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), m_parts->receiver.get(),
                             SLOT(actionInvoked(uint, QString)));
        m_parts->bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"),
                             m_parts->receiver.get(), SLOT(notificationClosed(uint, uint)));
    }
}

FreedesktopNotifications::~FreedesktopNotifications()
{
    if (m_parts->bus.isConnected()) {
        m_parts->bus.disconnect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), m_parts->receiver.get(),
                                SLOT(actionInvoked(uint, QString)));
        m_parts->bus.disconnect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"),
                                m_parts->receiver.get(), SLOT(notificationClosed(uint, uint)));
    }
    m_parts->calls.reset();
}

void FreedesktopNotifications::askServer(std::function<void(bool answered)> completion)
{
    if (!m_parts->bus.isConnected()) {
        m_parts->loop.post(m_parts->lifetime.guard([completion] { completion(false); }));
        return;
    }
    const QDBusMessage question = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                 QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(m_parts->bus.asyncCall(question, 2000), m_parts->calls.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_parts->calls.get(),
                     [this, completion](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusMessage reply = call->reply();
                         if (!call->isError() && !reply.arguments().isEmpty())
                             m_parts->serverName = reply.arguments().front().toString();
                         completion(!call->isError());
                     });
}

void FreedesktopNotifications::authorization(AuthorizationHandler completion)
{
    askServer([completion](bool answered) {
        completion(answered ? NotificationAuthorization::authorized : NotificationAuthorization::denied);
    });
}

void FreedesktopNotifications::requestAuthorization(RequestHandler completion)
{
    // There is nobody to ask: a server that answers shows notifications.
    askServer([completion](bool answered) { completion(answered, false); });
}

void FreedesktopNotifications::add(NotificationRequest request)
{
    m_parts->pending.erase(request.identifier);
    if (request.fireDate) {
        const double wait = request.fireDate->secondsSince(m_parts->now());
        if (wait > 0) {
            const std::string identifier = request.identifier;
            // Boot time keeps counting in sleep: a reminder due while the lid was shut comes on wake.
            TimerHandle timer = m_parts->loop.postAfter(durationFromSeconds(wait), std::chrono::seconds(1),
                                                        m_parts->lifetime.guard([this, identifier] {
                                                            const auto it = m_parts->pending.find(identifier);
                                                            if (it == m_parts->pending.end())
                                                                return;
                                                            NotificationRequest due = std::move(it->second.request);
                                                            m_parts->pending.erase(it);
                                                            // The wall clock was set back meanwhile: wait for the rest.
                                                            if (due.fireDate->secondsSince(m_parts->now()) > 1) {
                                                                add(std::move(due));
                                                                return;
                                                            }
                                                            show(due);
                                                        }),
                                                        TimerClock::bootTime);
            m_parts->pending.emplace(identifier, Parts::Pending{std::move(request), std::move(timer)});
            return;
        }
    }
    show(request);
}

void FreedesktopNotifications::removePending(const std::vector<std::string>& identifiers)
{
    for (const std::string& identifier : identifiers)
        m_parts->pending.erase(identifier);
}

void FreedesktopNotifications::onActivate(ActivationHandler handler) { m_parts->activate = std::move(handler); }

QStringList FreedesktopNotifications::actionsFor(const std::string& kind, const QString& serverName)
{
    // Our own key names the kind, so a copy the server shows again under a new id (from its history)
    // still opens the panel; "default" is the click on the body for the servers that want it by name.
    const QString open = kOpenActionPrefix + QString::fromStdString(kind);
    if (kSoleActionIsDefault.contains(serverName))
        return {open, QStringLiteral("Open")};
    return {kDefaultAction, QString(), open, QStringLiteral("Open")};
}

QString FreedesktopNotifications::appIcon(bool installed) { return installed ? kDesktopEntry : kFallbackIcon; }

bool FreedesktopNotifications::appIconInstalled()
{
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (QFileInfo::exists(data + QStringLiteral("/pixmaps/dev.qelvane.app.png")))
            return true;
        QDirIterator sizes(data + QStringLiteral("/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (sizes.hasNext()) {
            const QString apps = sizes.next() + QStringLiteral("/apps/dev.qelvane.app");
            for (const char* ext : {".png", ".svg"})
                if (QFileInfo::exists(apps + QLatin1String(ext)))
                    return true;
        }
    }
    return false;
}

QVariantMap FreedesktopNotifications::pictureHints(const std::filesystem::path& picture)
{
    QVariantMap hints;
    const QString path = QString::fromStdString(picture.string());
    // A plain path: some servers read this hint only as one, not as a file: address.
    hints.insert(QStringLiteral("image-path"), path);
    QImage image(path);
    if (image.isNull())
        return hints;
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    // The pixels themselves, which every server takes (iiibiiay: width, height, row stride, alpha, bits per
    // sample, channels, bytes).
    QDBusArgument data;
    data.beginStructure();
    data << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
         << QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<qsizetype>(image.sizeInBytes()));
    data.endStructure();
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(data));
    return hints;
}

void FreedesktopNotifications::show(const NotificationRequest& request)
{
    if (!m_parts->bus.isConnected())
        return;
    QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
    if (request.picture)
        hints.insert(pictureHints(*request.picture));
    const auto replaced = m_parts->idByIdentifier.find(request.identifier);
    const std::uint32_t replacesId = replaced == m_parts->idByIdentifier.end() ? 0 : replaced->second;
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    static const QString icon = appIcon(appIconInstalled());
    notify << QStringLiteral("Qelvane") << uint(replacesId) << icon << QString::fromStdString(request.title)
           << QString::fromStdString(request.body) << actionsFor(request.kind, m_parts->serverName) << hints
           << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_parts->bus.asyncCall(notify, 5000), m_parts->calls.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_parts->calls.get(),
                     [this, request](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusPendingReply<uint> reply = *call;
                         if (reply.isError()) {
                             Log::shell("notification not shown: " + reply.error().message().toStdString());
                             return;
                         }
                         const std::uint32_t id = reply.value();
                         auto& last = m_parts->idByIdentifier[request.identifier];
                         if (last != 0 && last != id)
                             m_parts->shown.erase(last);
                         last = id;
                         m_parts->shown[id] = request;
                     });
}

void FreedesktopNotifications::actionInvoked(std::uint32_t id, const QString& action)
{
    std::optional<std::string> kind;
    if (action.startsWith(kOpenActionPrefix)) {
        // Ours whatever the id: a copy shown again from the server's history comes under a new one.
        const QString named = action.mid(kOpenActionPrefix.size());
        if (!named.isEmpty())
            kind = named.toStdString();
    } else if (action == kDefaultAction) {
        const NotificationRequest* request = nullptr;
        if (const auto it = m_parts->shown.find(id); it != m_parts->shown.end())
            request = &it->second;
        for (const auto& [closedId, closedRequest] : m_parts->closed)
            if (!request && closedId == id)
                request = &closedRequest;
        // Another application's notification: servers tell every listener.
        if (!request)
            return;
        if (!request->kind.empty())
            kind = request->kind;
    } else {
        return;
    }
    if (m_parts->activate)
        m_parts->loop.post(m_parts->lifetime.guard([this, kind] {
            if (m_parts->activate)
                m_parts->activate(kind);
        }));
}

void FreedesktopNotifications::notificationClosed(std::uint32_t id)
{
    const auto it = m_parts->shown.find(id);
    if (it == m_parts->shown.end())
        return;
    const auto named = m_parts->idByIdentifier.find(it->second.identifier);
    if (named != m_parts->idByIdentifier.end() && named->second == id)
        m_parts->idByIdentifier.erase(named);
    m_parts->closed.emplace_back(id, std::move(it->second));
    if (m_parts->closed.size() > Parts::keptClosed)
        m_parts->closed.pop_front();
    m_parts->shown.erase(it);
}

std::optional<std::vector<std::string>> FreedesktopNotifications::settingsCommand()
{
    if (const QString gnome = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center")); !gnome.isEmpty())
        return std::vector<std::string>{gnome.toStdString(), "notifications"};
    if (const QString plasma = QStandardPaths::findExecutable(QStringLiteral("systemsettings")); !plasma.isEmpty())
        return std::vector<std::string>{plasma.toStdString(), "kcm_notifications"};
    return std::nullopt;
}

bool FreedesktopNotifications::openSettings()
{
    const auto command = settingsCommand();
    if (!command)
        return false;
    QStringList arguments;
    for (std::size_t i = 1; i < command->size(); ++i)
        arguments << QString::fromStdString((*command)[i]);
    return QProcess::startDetached(QString::fromStdString(command->front()), arguments);
}

} // namespace qelvane
