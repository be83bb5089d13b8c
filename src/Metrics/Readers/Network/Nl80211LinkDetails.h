#pragma once

#include "Metrics/Readers/Network/WiFiLinkDetails.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qelvane {

// Transmit rate and channel of a Wi-Fi link from the kernel's nl80211 family, over a generic netlink
// socket kept open for the reader's life (no library needed). Any failure (no Wi-Fi driver, no
// permission, no association) leaves the figure absent.
class Nl80211LinkDetails final : public WiFiLinkDetails {
public:
    Nl80211LinkDetails() = default;
    ~Nl80211LinkDetails() override;
    Nl80211LinkDetails(const Nl80211LinkDetails&) = delete;
    Nl80211LinkDetails& operator=(const Nl80211LinkDetails&) = delete;

    Details details(const std::string& interface) const override;

private:
    bool ready() const;
    // Sends one request and hands each answer's attributes to `visit`; false on any failure.
    template<typename Visit>
    bool exchange(uint16_t family, uint8_t command, uint16_t flags, std::span<const uint8_t> attributes,
                  Visit visit) const;

    mutable int m_fd = -1;
    mutable std::optional<uint16_t> m_family;
    mutable bool m_unavailable = false;
    mutable uint32_t m_sequence = 0;
    mutable std::vector<uint8_t> m_buffer;
};

} // namespace qelvane
