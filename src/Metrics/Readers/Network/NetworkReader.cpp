#include "Metrics/Readers/Network/NetworkReader.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace qelvane {

namespace {
constexpr uint64_t kAddressCacheNs = 10'000'000'000;
// include/uapi/linux/if_arp.h
constexpr int64_t kLinkEther = 1;
constexpr int64_t kLinkPPP = 512;
constexpr int64_t kLinkNone = 65534;

template<typename T>
void assign(std::optional<T>& into, const std::optional<T>& value)
{
    // Assigning into an engaged string reuses its buffer.
    if (value && into)
        *into = *value;
    else
        into = value;
}
} // namespace

NetworkReader::NetworkReader(const KernelTrees& trees, const UptimeClock& clock, const InterfaceAddresses& addresses)
    : m_sys(trees.sys), m_clock(clock), m_addresses(addresses),
      m_devFile(trees.proc.open("net/dev", KernelFile::Layout::shortLines)),
      m_routeFile(trees.proc.open("net/route", KernelFile::Layout::shortLines)),
      m_route6File(trees.proc.open("net/ipv6_route", KernelFile::Layout::shortLines))
{}

bool NetworkReader::isTunnel(std::string_view name, std::optional<int64_t> linkType)
{
    for (std::string_view prefix : {"tun", "tap", "wg", "ppp"})
        if (name.starts_with(prefix))
            return true;
    return linkType == kLinkNone || linkType == kLinkPPP;
}

const NetworkReader::Interface& NetworkReader::describe(std::string_view name)
{
    const auto known = std::find_if(m_interfaces.begin(), m_interfaces.end(),
                                    [&](const Interface& i) { return i.name == name; });
    if (known != m_interfaces.end())
        return *known;
    const std::string folder = "class/net/" + std::string(name);
    const auto linkType = m_sys.readInt64(folder + "/type");
    Interface interface;
    interface.name = std::string(name);
    interface.tunnel = isTunnel(name, linkType);
    // Only hardware has a device behind it: bridges, veth pairs, docker and loopback have none.
    interface.physical = !interface.tunnel && m_sys.exists(folder + "/device");
    if (m_sys.exists(folder + "/wireless") || m_sys.exists(folder + "/phy80211"))
        interface.kind = InterfaceKind::wifi;
    else if (interface.physical && linkType == kLinkEther)
        interface.kind = InterfaceKind::ethernet;
    m_interfaces.push_back(std::move(interface));
    return m_interfaces.back();
}

void NetworkReader::readCounters()
{
    m_counters.clear();
    if (!m_devFile.read(m_buffer))
        return;
    // Two header lines, then "  name: rxBytes rxPackets errs drop fifo frame compressed multicast
    // txBytes ...".
    std::string_view text = m_buffer;
    std::string_view line;
    std::array<std::string_view, 9> fields;
    while (TextScan::nextLine(text, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, colon));
        if (name.empty() || TextScan::fields(line.substr(colon + 1), fields) < fields.size())
            continue;
        const auto received = TextScan::uint64(fields[0]);
        const auto sent = TextScan::uint64(fields[8]);
        if (received && sent && describe(name).physical)
            m_counters.push_back({std::string(name), *received, *sent});
    }
}

const DefaultRoute* NetworkReader::physicalLink()
{
    // Among the general routes on physical interfaces: one with a router first, then the lower
    // metric, then the smaller name.
    const DefaultRoute* best = nullptr;
    for (const DefaultRoute& route : m_routes) {
        if (!describe(route.interface).physical)
            continue;
        const auto rank = [](const DefaultRoute& r) { return std::tuple(!r.router.has_value(), r.ipv6, r.metric); };
        if (!best || rank(route) < rank(*best) || (rank(route) == rank(*best) && route.interface < best->interface))
            best = &route;
    }
    return best;
}

void NetworkReader::assignAddress(const std::string& interface, std::optional<std::string>& into)
{
    const uint64_t now = m_clock.nowNs();
    if (!m_addressCache || m_addressCache->interface != interface || now - m_addressCache->atNs >= kAddressCacheNs)
        m_addressCache = AddressCache{interface, m_addresses.address(interface), now};
    assign(into, m_addressCache->address);
}

NetworkMetrics NetworkReader::sample()
{
    NetworkMetrics metrics;
    sample(metrics);
    return metrics;
}

void NetworkReader::sample(NetworkMetrics& into)
{
    const uint64_t now = m_clock.nowNs();
    readCounters();
    const auto rates = m_rates.update(m_counters, now);
    into.downBps = rates.aPerSec;
    into.upBps = rates.bPerSec;
    into.totalDownBytes = rates.totalA;
    into.totalUpBytes = rates.totalB;

    const bool readIPv4 = m_routeFile.read(m_buffer);
    if (!readIPv4)
        m_buffer.clear();
    const bool readIPv6 = m_route6File.read(m_buffer6);
    if (!readIPv6)
        m_buffer6.clear();
    RouteTable::parse(m_buffer, m_buffer6, m_routes);
    const DefaultRoute* route = RouteTable::primary(m_routes);
    if (!route) {
        m_addressCache.reset();
        into.interface.reset();
        into.interfaceKind.reset();
        into.localIP.reset();
        into.router.reset();
        // Route tables that cannot be read (a sandbox without /proc/net) say nothing: the machine counts
        // as online, so the mascot does not open its umbrella for a network it cannot see.
        into.online = !readIPv4 && !readIPv6;
        into.vpnInterface.reset();
        return;
    }
    into.online = true;
    const DefaultRoute* link = route;
    if (describe(route->interface).tunnel) {
        assign(into.vpnInterface, std::optional<std::string>(route->interface));
        if (const DefaultRoute* physical = physicalLink())
            link = physical;
    } else {
        into.vpnInterface.reset();
    }
    assign(into.interface, std::optional<std::string>(link->interface));
    assign(into.router, link->router);
    into.interfaceKind = describe(link->interface).kind;
    assignAddress(link->interface, into.localIP);
}

} // namespace qelvane
