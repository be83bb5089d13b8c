#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// Transmit rate and channel of a Wi-Fi link, which only the nl80211 netlink family knows
// (Nl80211LinkDetails on a live machine; none() where neither is wanted, and fakes in tests).
class WiFiLinkDetails {
public:
    struct Details {
        std::optional<double> txRateMbps;
        std::optional<int64_t> channel;
    };

    virtual ~WiFiLinkDetails() = default;
    virtual Details details(const std::string& interface) const = 0;

    static const WiFiLinkDetails& none();
};

} // namespace qelvane
