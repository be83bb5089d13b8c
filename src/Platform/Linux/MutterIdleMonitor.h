#pragma once

#include <optional>

namespace qelvane {

// GNOME's idle time: org.gnome.Mutter.IdleMonitor on the session bus, which also counts Wayland input.
// A service that is not there is not asked again. Main thread.
class MutterIdleMonitor {
public:
    std::optional<double> idleSeconds();

private:
    bool m_absent = false;
};

} // namespace qelvane
