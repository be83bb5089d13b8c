#pragma once

#include "Metrics/Models/NetworkMetrics.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/UptimeClock.h"
#include "Metrics/Readers/Network/WiFiLinkDetails.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Signal and noise of a Wi-Fi interface, from /proc/net/wireless.
struct WirelessSignal {
    double levelDbm = 0;
    std::optional<double> noiseDbm;

    // The line of `interface`; absent when it is not listed or cannot be read.
    static std::optional<WirelessSignal> parse(std::string_view text, std::string_view interface);
};

// The quality of the Wi-Fi link on a named interface. Answers, absent ones included, are kept for
// 10 s per interface name; asking for another name reads afresh at once.
class WiFiReader {
public:
    WiFiReader(const KernelTrees& trees, const UptimeClock& clock,
               const WiFiLinkDetails& link = WiFiLinkDetails::none());

    // Absent when the interface is down, not listed as wireless, or up but not associated.
    std::optional<WiFiInfo> sample(const std::string& interfaceName);

private:
    std::optional<WiFiInfo> read(const std::string& interfaceName) const;

    ProcFs m_proc;
    SysFs m_sys;
    const UptimeClock& m_clock;
    const WiFiLinkDetails& m_link;
    struct Cached {
        std::optional<WiFiInfo> info;
        uint64_t atNs = 0;
        std::string name;
    };
    std::optional<Cached> m_cached;
};

} // namespace qelvane
