#pragma once

#include <optional>
#include <string>

namespace qelvane {

// The local address of a network interface, as numeric text: its first IPv4 address, else its first
// IPv6 address that is not link-local, else none. getifaddrs on a live machine, a table in tests.
class InterfaceAddresses {
public:
    virtual ~InterfaceAddresses() = default;
    virtual std::optional<std::string> address(const std::string& interface) const = 0;

    static const InterfaceAddresses& live();
};

} // namespace qelvane
