#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Volumes/VolumeEjecting.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Platform/Linux/UDisksEjectPlan.h"

#include <QtDBus/QDBusConnection>

#include <memory>
#include <string>

class QObject;

namespace qelvane {

// Ejects through the UDisks2 disk service on the system bus, asynchronously and without asking the user
// anything (`auth.no_user_interaction`): the filesystem mounted at the path and every other mounted
// filesystem of its drive are unmounted, then the drive is ejected, or powered off when it cannot be. A
// busy volume is answered as busy, with the first process other than this one found holding it in
// `proc`. Without the service every eject fails with VolumeEjecting::kNoDiskService. Main thread only; the
// Qt event loop must run it.
class UDisksVolumeEjector final : public VolumeEjecting {
public:
    // `bus` is the system bus, a private one in tests.
    explicit UDisksVolumeEjector(MainLoop& loop, ProcFs proc = ProcFs(),
                                 QDBusConnection bus = QDBusConnection::systemBus());
    ~UDisksVolumeEjector() override;

    void eject(const std::string& mountPath, Completion completion) override;

    // How a failed call of the service reads: busy (with the holder looked up), the service missing, or
    // the service's own message.
    static EjectOutcome outcomeOfError(const std::string& errorName, const std::string& message, const ProcFs& proc,
                                       const std::string& mountPath, int self);

    struct Job; // one eject in flight (opaque)

private:
    MainLoop& m_loop;
    ProcFs m_proc;
    QDBusConnection m_bus;
    std::unique_ptr<QObject> m_calls; // parent of the calls in flight
};

} // namespace qelvane
