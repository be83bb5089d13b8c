#include "Metrics/Readers/Network/InterfaceAddresses.h"

#include <ifaddrs.h>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>

namespace qelvane {

namespace {
class LiveInterfaceAddresses final : public InterfaceAddresses {
public:
    std::optional<std::string> address(const std::string& interface) const override
    {
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
            return std::nullopt;
        const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);
        std::optional<std::string> fallback;
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (!entry->ifa_addr || !entry->ifa_name || interface != entry->ifa_name)
                continue;
            const int family = entry->ifa_addr->sa_family;
            if (family != AF_INET && family != AF_INET6)
                continue;
            char host[NI_MAXHOST] = {};
            const socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
            if (::getnameinfo(entry->ifa_addr, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
                continue;
            std::string text(host);
            if (family == AF_INET)
                return text;
            if (!fallback && !text.starts_with("fe80"))
                fallback = std::move(text);
        }
        return fallback;
    }
};
} // namespace

const InterfaceAddresses& InterfaceAddresses::live()
{
    static const LiveInterfaceAddresses addresses;
    return addresses;
}

} // namespace qelvane
