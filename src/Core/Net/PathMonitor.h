#pragma once

#include <functional>
#include <memory>

namespace qelvane {

// Watches whether the machine has a way out to the internet. Live: NetlinkPathMonitor (src/Platform/Linux);
// tests use a fake. The monitor reports on its own thread: once when it has looked, then whenever the
// answer changes. Destroying it stops the reports; none arrives after the destructor returns.
class PathMonitor {
public:
    // `satisfied`: a usable route exists. Called on the monitor's thread.
    using Handler = std::function<void(bool satisfied)>;
    virtual ~PathMonitor() = default;
};

// Makes and starts a monitor that reports to `handler`.
using PathMonitorFactory = std::function<std::unique_ptr<PathMonitor>(PathMonitor::Handler handler)>;

} // namespace qelvane
