#pragma once

#include "Ports/UserIdleChain.h"
#include "Metrics/Readers/Power/PowerProfileLowPowerMode.h"
#include "Platform/Linux/DesktopReduceMotion.h"
#include "Platform/Linux/LogindSession.h"
#include "Platform/Linux/MutterIdleMonitor.h"
#include "Platform/Linux/X11IdleTime.h"

namespace qelvane {

// What the mascot animator needs to know of the desktop, live: the user's idle time (X11 screen saver,
// GNOME's idle monitor, logind's idle hint, else active while unlocked; the shop pays passive Fish by the
// same chain), sleep and lock notices (logind), reduced motion and the power-saver profile. Made once by
// the shell on the main thread, after the Qt application exists.
class LinuxDesktopState {
public:
    LinuxDesktopState();
    LinuxDesktopState(const LinuxDesktopState&) = delete;
    LinuxDesktopState& operator=(const LinuxDesktopState&) = delete;

    UserIdleSource& userIdle() { return m_userIdle; }
    SessionPauseSource& sessionPause() { return m_session; }
    DesktopReduceMotion& reduceMotion() { return m_reduceMotion; }
    LowPowerModeSource& lowPower() { return m_lowPower; }

private:
    X11IdleTime m_x11;
    MutterIdleMonitor m_mutter;
    LogindSession m_session;
    DesktopReduceMotion m_reduceMotion;
    PowerProfileLowPowerMode m_lowPower;
    UserIdleChain m_userIdle;
};

} // namespace qelvane
