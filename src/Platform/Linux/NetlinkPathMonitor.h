#pragma once

#include "Core/Net/PathMonitor.h"

#include <thread>

namespace qelvane {

// The live network watch: a NETLINK_ROUTE socket joined to the link and IPv4/IPv6 route groups, read on a
// thread of its own. It dumps the links and routes first, reports once, then reports each change of the
// answer (NetlinkRouteState). No daemon is needed. A socket that cannot be opened reports nothing.
class NetlinkPathMonitor final : public PathMonitor {
public:
    explicit NetlinkPathMonitor(Handler handler);
    ~NetlinkPathMonitor() override;
    NetlinkPathMonitor(const NetlinkPathMonitor&) = delete;
    NetlinkPathMonitor& operator=(const NetlinkPathMonitor&) = delete;

    static PathMonitorFactory factory();

private:
    void run();

    Handler m_handler;
    int m_socket = -1;
    int m_wake = -1; // an eventfd that ends the thread
    std::thread m_thread;
};

} // namespace qelvane
