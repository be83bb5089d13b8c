#pragma once

#include <set>
#include <string>

namespace qelvane {

class MetricsStore;

// Which card kinds this computer cannot show now, and which show their stand-in (the uptime card for the
// battery). Equal when both sets are equal.
struct CardAvailability {
    std::set<std::string> unavailable;
    std::set<std::string> standIns;

    explicit CardAvailability(const MetricsStore& metrics);
    CardAvailability() = default;

    bool isAvailable(const std::string& id) const { return !unavailable.contains(id); }
    bool isStandingIn(const std::string& id) const { return standIns.contains(id); }
    bool operator==(const CardAvailability&) const = default;
};

} // namespace qelvane
