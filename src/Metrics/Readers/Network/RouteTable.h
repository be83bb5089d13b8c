#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The routes that carry general traffic, from /proc/net/route and /proc/net/ipv6_route: default
// routes, and the 0.0.0.0/1 + 128.0.0.0/1 pair that some VPN clients add to override the default
// without replacing it.
struct DefaultRoute {
    std::string interface;
    std::optional<std::string> router; // the gateway as numeric text, absent for a direct link
    int prefixLength = 0; // 0 for a true default route, 1 for a half-space override
    uint32_t metric = 0;
    bool ipv6 = false;
};

namespace RouteTable {

// Appends the usable default routes of each table to `out` (cleared first), IPv4 first. Routes that
// are down, rejecting (the unreachable ::/0 on "lo") or malformed are left out.
void parse(std::string_view ipv4Table, std::string_view ipv6Table, std::vector<DefaultRoute>& out);

// The route general traffic takes: IPv4 before IPv6, the longer prefix before the shorter, then the
// lower metric; the first listed on a full tie.
const DefaultRoute* primary(const std::vector<DefaultRoute>& routes);

} // namespace RouteTable

} // namespace qelvane
