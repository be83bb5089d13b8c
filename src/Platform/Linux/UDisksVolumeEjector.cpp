#include "Platform/Linux/UDisksVolumeEjector.h"

#include "Core/Runtime/Log.h"
#include "Metrics/Readers/Storage/VolumeHolders.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <unistd.h>

using UDisksInterfaceMap = QMap<QString, QVariantMap>;
using UDisksManagedObjects = QMap<QDBusObjectPath, UDisksInterfaceMap>;
Q_DECLARE_METATYPE(UDisksInterfaceMap)
Q_DECLARE_METATYPE(UDisksManagedObjects)

namespace qelvane {

namespace udisks_ejector {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
constexpr int kListTimeoutMs = 10'000;
// Unmounting flushes what is still cached for the volume: a slow stick may take a while.
constexpr int kActionTimeoutMs = 120'000;

void registerUDisksTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        qDBusRegisterMetaType<UDisksInterfaceMap>();
        qDBusRegisterMetaType<UDisksManagedObjects>();
        return true;
    }();
    (void)registered;
}

std::vector<std::string> mountPointsOf(const QVariant& value)
{
    QList<QByteArray> points;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> points;
    else
        points = value.value<QList<QByteArray>>();
    std::vector<std::string> out;
    for (QByteArray point : points) {
        while (point.endsWith('\0'))
            point.chop(1);
        out.emplace_back(point.toStdString());
    }
    return out;
}

UDisksObjects objectsOf(const UDisksManagedObjects& managed)
{
    UDisksObjects objects;
    for (auto object = managed.cbegin(); object != managed.cend(); ++object) {
        const std::string path = object.key().path().toStdString();
        const UDisksInterfaceMap& interfaces = object.value();
        if (interfaces.contains(kBlock)) {
            UDisksObjects::Block block;
            block.path = path;
            block.drive =
                interfaces.value(kBlock).value(QStringLiteral("Drive")).value<QDBusObjectPath>().path().toStdString();
            block.hasFilesystem = interfaces.contains(kFilesystem);
            if (block.hasFilesystem)
                block.mountPoints = mountPointsOf(interfaces.value(kFilesystem).value(QStringLiteral("MountPoints")));
            objects.blocks.push_back(std::move(block));
        }
        if (interfaces.contains(kDrive)) {
            const QVariantMap& drive = interfaces.value(kDrive);
            objects.drives.push_back(UDisksObjects::Drive{path, drive.value(QStringLiteral("Ejectable")).toBool(),
                                                          drive.value(QStringLiteral("CanPowerOff")).toBool()});
        }
    }
    return objects;
}

QVariantMap noInteraction() { return QVariantMap{{QStringLiteral("auth.no_user_interaction"), true}}; }

} // namespace udisks_ejector

struct UDisksVolumeEjector::Job {
    UDisksVolumeEjector* owner = nullptr;
    std::string mountPath;
    Completion completion;
    UDisksEjectPlan plan;
    std::size_t nextUnmount = 0;

    QDBusConnection bus() const { return owner->m_bus; }

    void finish(EjectOutcome outcome)
    {
        if (!completion)
            return;
        auto done = std::move(completion);
        completion = nullptr;
        done(std::move(outcome));
    }

    void call(QDBusMessage message, int timeoutMs, std::shared_ptr<Job> self,
              std::function<void(std::shared_ptr<Job>, const QDBusPendingCall&)> then)
    {
        auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(message, timeoutMs), owner->m_calls.get());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner->m_calls.get(),
                         [self = std::move(self), then = std::move(then)](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             then(self, *w);
                         });
    }

    void failWith(const QDBusError& error)
    {
        finish(outcomeOfError(error.name().toStdString(), error.message().toStdString(), owner->m_proc, mountPath,
                              static_cast<int>(::getpid())));
    }

    void list(std::shared_ptr<Job> self)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(udisks_ejector::kService, udisks_ejector::kRoot,
                                                              QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                              QStringLiteral("GetManagedObjects"));
        call(message, udisks_ejector::kListTimeoutMs, std::move(self),
             [](std::shared_ptr<Job> job, const QDBusPendingCall& pending) {
                 QDBusPendingReply<UDisksManagedObjects> reply(pending);
                 if (reply.isError())
                     return job->failWith(reply.error());
                 const auto plan = UDisksEjectPlan::make(udisks_ejector::objectsOf(reply.value()), job->mountPath);
                 if (!plan)
                     return job->finish(EjectOutcome::failed("The disk service doesn't manage this volume."));
                 job->plan = *plan;
                 job->unmountNext(job);
             });
    }

    void unmountNext(std::shared_ptr<Job> self)
    {
        if (nextUnmount >= plan.unmount.size())
            return ejectDrive(std::move(self));
        const QString object = QString::fromStdString(plan.unmount[nextUnmount++]);
        QDBusMessage message = QDBusMessage::createMethodCall(udisks_ejector::kService, object,
                                                              udisks_ejector::kFilesystem, QStringLiteral("Unmount"));
        message << udisks_ejector::noInteraction();
        call(message, udisks_ejector::kActionTimeoutMs, std::move(self),
             [](std::shared_ptr<Job> job, const QDBusPendingCall& pending) {
                 if (pending.isError())
                     return job->failWith(pending.error());
                 job->unmountNext(job);
             });
    }

    void ejectDrive(std::shared_ptr<Job> self)
    {
        if (plan.driveAction == UDisksEjectPlan::DriveAction::none)
            return finish(EjectOutcome::ok());
        const QString method = plan.driveAction == UDisksEjectPlan::DriveAction::eject ? QStringLiteral("Eject")
                                                                                       : QStringLiteral("PowerOff");
        QDBusMessage message = QDBusMessage::createMethodCall(
            udisks_ejector::kService, QString::fromStdString(plan.drive), udisks_ejector::kDrive, method);
        message << udisks_ejector::noInteraction();
        call(message, udisks_ejector::kActionTimeoutMs, std::move(self),
             [](std::shared_ptr<Job> job, const QDBusPendingCall& pending) {
                 // The volumes are unmounted and safe to remove whatever the drive says.
                 if (pending.isError())
                     Log::shell("eject: the drive stayed: " + pending.error().message().toStdString());
                 job->finish(EjectOutcome::ok());
             });
    }
};

UDisksVolumeEjector::UDisksVolumeEjector(MainLoop& loop, ProcFs proc, QDBusConnection bus)
    : m_loop(loop), m_proc(std::move(proc)), m_bus(std::move(bus)), m_calls(std::make_unique<QObject>())
{
    udisks_ejector::registerUDisksTypes();
}

UDisksVolumeEjector::~UDisksVolumeEjector() = default;

EjectOutcome UDisksVolumeEjector::outcomeOfError(const std::string& errorName, const std::string& message,
                                                 const ProcFs& proc, const std::string& mountPath, int self)
{
    if (errorName == "org.freedesktop.UDisks2.Error.DeviceBusy") {
        const auto pid = VolumeHolders::firstHolder(proc, mountPath, self);
        return EjectOutcome::busy(pid, pid ? VolumeHolders::processName(proc, *pid) : std::nullopt);
    }
    if (errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        errorName == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
        errorName == "org.freedesktop.DBus.Error.Disconnected")
        return EjectOutcome::failed(kNoDiskService);
    return EjectOutcome::failed(message.empty() ? "The volume couldn't be ejected." : message);
}

void UDisksVolumeEjector::eject(const std::string& mountPath, Completion completion)
{
    if (!m_bus.isConnected()) {
        m_loop.post([completion = std::move(completion)] { completion(EjectOutcome::failed(kNoDiskService)); });
        return;
    }
    auto job = std::make_shared<Job>();
    job->owner = this;
    job->mountPath = mountPath;
    job->completion = std::move(completion);
    job->list(job);
}

} // namespace qelvane
