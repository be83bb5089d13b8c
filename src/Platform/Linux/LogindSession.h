#pragma once

#include "Mascot/Engine/SessionPauseSource.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace qelvane {

// This login session as logind sees it, over the system bus: whether it is locked, whether it is idle and
// since when, and notices when the machine prepares to sleep or the session is locked or unlocked.
// Main thread (the Qt event loop delivers the notices).
class LogindSession final : public SessionPauseSource {
public:
    LogindSession();
    ~LogindSession() override;
    LogindSession(const LogindSession&) = delete;
    LogindSession& operator=(const LogindSession&) = delete;

    // The session's object path; empty when logind does not know this process's session.
    const QString& sessionPath() const { return m_sessionPath; }
    // LockedHint; absent when unknown.
    std::optional<bool> locked();
    // Seconds since IdleSinceHint while IdleHint is set, 0 while it is not; absent when unknown.
    std::optional<double> idleSeconds();

    // Pause while the session is locked or the machine is preparing to sleep.
    void watch(Handler handler) override;

private:
    std::optional<bool> preparingForSleep();
    void recheck();

    QString m_sessionPath;
    std::vector<Handler> m_handlers;
    std::unique_ptr<QTimer> m_recheck;
    std::optional<bool> m_paused;
};

} // namespace qelvane
