#include "Platform/Linux/LinuxDesktopState.h"

#include "Core/Runtime/Clocks.h"
#include "Platform/Linux/PowerProfilesClient.h"

namespace qelvane {

LinuxDesktopState::LinuxDesktopState()
    : m_lowPower(PowerProfilesClient::activeProfile, UptimeClock::live()),
      m_userIdle(
          {[this] { return m_x11.idleSeconds(); }, [this] { return m_mutter.idleSeconds(); },
           [this] { return m_session.idleSeconds(); }},
          [this] { return m_session.locked(); }, [] { return secondsFromDuration(Clocks::monotonicNow()); },
          2) // the screen saver's and GNOME's idle times count from the last input; logind's hint turns on late
{}

} // namespace qelvane
