#include "Metrics/Readers/Network/RouteTable.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <arpa/inet.h>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace qelvane::RouteTable {

namespace {
// include/uapi/linux/route.h and ipv6_route.h
constexpr uint32_t kRouteUp = 0x0001;
constexpr uint32_t kRouteGateway = 0x0002;
constexpr uint32_t kRouteReject = 0x0200;

std::optional<uint32_t> hex32(std::string_view text)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool hexBytes(std::string_view text, std::array<unsigned char, 16>& out)
{
    if (text.size() != 32)
        return false;
    for (size_t i = 0; i < 16; ++i) {
        const auto [end, error] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, out[i], 16);
        if (error != std::errc() || end != text.data() + 2 * i + 2)
            return false;
    }
    return true;
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT; addresses are the bytes in
// network order printed as a host-order number.
void parseIPv4(std::string_view text, std::vector<DefaultRoute>& out)
{
    std::string_view line;
    TextScan::nextLine(text, line); // header
    std::array<std::string_view, 8> f;
    while (TextScan::nextLine(text, line)) {
        if (TextScan::fields(line, f) < f.size())
            continue;
        const auto destination = hex32(f[1]);
        const auto gateway = hex32(f[2]);
        const auto flags = hex32(f[3]);
        const auto metric = TextScan::uint64(f[6]);
        const auto mask = hex32(f[7]);
        if (!destination || !gateway || !flags || !metric || !mask || !(*flags & kRouteUp) || (*flags & kRouteReject))
            continue;
        const int prefix = std::popcount(*mask);
        // 0.0.0.0/0, 0.0.0.0/1 or 128.0.0.0/1 (0x80 is the first byte of the address).
        const bool general = prefix == 0 ||
            (prefix == 1 && *mask == 0x80 && (*destination == 0 || *destination == 0x80));
        if (!general || (prefix == 0 && *destination != 0))
            continue;
        DefaultRoute route;
        route.interface = std::string(f[0]);
        route.prefixLength = prefix;
        route.metric = static_cast<uint32_t>(*metric);
        if ((*flags & kRouteGateway) && *gateway != 0) {
            char buffer[INET_ADDRSTRLEN];
            in_addr address{};
            address.s_addr = *gateway; // already in network byte order in memory
            if (inet_ntop(AF_INET, &address, buffer, sizeof buffer))
                route.router = buffer;
        }
        out.push_back(std::move(route));
    }
}

// destination prefix source prefix nextHop metric refCount use flags interface (all hex)
void parseIPv6(std::string_view text, std::vector<DefaultRoute>& out)
{
    std::string_view line;
    std::array<std::string_view, 10> f;
    while (TextScan::nextLine(text, line)) {
        if (TextScan::fields(line, f) < f.size())
            continue;
        std::array<unsigned char, 16> destination{};
        std::array<unsigned char, 16> nextHop{};
        const auto prefix = hex32(f[1]);
        const auto metric = hex32(f[5]);
        const auto flags = hex32(f[8]);
        if (!hexBytes(f[0], destination) || !hexBytes(f[4], nextHop) || !prefix || !metric || !flags)
            continue;
        const bool zero = destination == std::array<unsigned char, 16>{};
        if (!zero || *prefix != 0 || !(*flags & kRouteUp) || (*flags & kRouteReject) || f[9] == "lo")
            continue;
        DefaultRoute route;
        route.interface = std::string(f[9]);
        route.metric = *metric;
        route.ipv6 = true;
        if (nextHop != std::array<unsigned char, 16>{}) {
            char buffer[INET6_ADDRSTRLEN];
            if (inet_ntop(AF_INET6, nextHop.data(), buffer, sizeof buffer))
                route.router = buffer;
        }
        out.push_back(std::move(route));
    }
}
} // namespace

void parse(std::string_view ipv4Table, std::string_view ipv6Table, std::vector<DefaultRoute>& out)
{
    out.clear();
    parseIPv4(ipv4Table, out);
    parseIPv6(ipv6Table, out);
}

const DefaultRoute* primary(const std::vector<DefaultRoute>& routes)
{
    const DefaultRoute* best = nullptr;
    for (const DefaultRoute& route : routes) {
        if (!best) {
            best = &route;
            continue;
        }
        if (route.ipv6 != best->ipv6) {
            if (!route.ipv6)
                best = &route;
            continue;
        }
        if (route.prefixLength != best->prefixLength) {
            if (route.prefixLength > best->prefixLength)
                best = &route;
            continue;
        }
        if (route.metric < best->metric)
            best = &route;
    }
    return best;
}

} // namespace qelvane::RouteTable
