#pragma once

#include "Metrics/Models/NetworkMetrics.h"
#include "Metrics/Readers/CounterRates.h"
#include "Metrics/Readers/Network/InterfaceAddresses.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Network/RouteTable.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/UptimeClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The network part of a sample: byte rates and totals over the physical interfaces (/proc/net/dev),
// which interface carries the traffic and its kind, its address, the router and whether the machine
// is online (the route tables; when neither can be read, online without an interface). When a tunnel (a VPN) carries the default route, the physical link
// beneath it is reported as the interface and the tunnel by name. Traffic through a tunnel is counted
// once, on the physical interface.
class NetworkReader {
public:
    NetworkReader(const KernelTrees& trees, const UptimeClock& clock, const InterfaceAddresses& addresses);

    // Overwrites all of `into` except `wifi`, which the provider decides; text fields keep their
    // capacity, so a steady network allocates nothing.
    void sample(NetworkMetrics& into);
    NetworkMetrics sample();

    // Uptime of the last counter reading, absent before the first.
    std::optional<uint64_t> lastTimeNs() const { return m_rates.lastTimeNs(); }

    // Whether traffic on an interface of that name goes through a tunnel: tun, tap, WireGuard and PPP
    // by name; any interface without a link-layer address (type "none", as WireGuard and other tun
    // devices have) or of type PPP.
    static bool isTunnel(std::string_view name, std::optional<int64_t> linkType);

private:
    struct Interface {
        std::string name;
        bool physical = false;
        bool tunnel = false;
        InterfaceKind kind = InterfaceKind::other;
    };

    const Interface& describe(std::string_view name);
    void readCounters();
    const DefaultRoute* physicalLink();
    void assignAddress(const std::string& interface, std::optional<std::string>& into);

    SysFs m_sys;
    const UptimeClock& m_clock;
    const InterfaceAddresses& m_addresses;
    KernelFile m_devFile;
    KernelFile m_routeFile;
    KernelFile m_route6File;
    std::string m_buffer;
    std::string m_buffer6;
    std::vector<CounterRates<std::string>::Counter> m_counters;
    CounterRates<std::string> m_rates;
    std::vector<DefaultRoute> m_routes;
    std::vector<Interface> m_interfaces; // looked up once per name, never forgotten
    struct AddressCache {
        std::string interface;
        std::optional<std::string> address;
        uint64_t atNs = 0;
    };
    std::optional<AddressCache> m_addressCache;
};

} // namespace qelvane
