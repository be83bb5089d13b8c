#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qelvane {

// Reading the answers of the kernel's nl80211 family (generic netlink). Each function takes the
// attributes of one message, after its generic netlink header, and never reads past the bytes given:
// a truncated or malformed attribute ends the walk.
namespace Nl80211Replies {

// NL80211_ATTR_WIPHY_FREQ of a GET_INTERFACE answer, in MHz.
std::optional<uint32_t> frequencyMHz(std::span<const uint8_t> attributes);

// The transmit rate of a GET_STATION answer (the access point, for a client), in Mbit/s.
std::optional<double> txRateMbps(std::span<const uint8_t> attributes);

// The generic netlink family id in a CTRL_CMD_GETFAMILY answer.
std::optional<uint16_t> familyId(std::span<const uint8_t> attributes);

// The channel number of a centre frequency in the 2.4, 5, 6 and 60 GHz bands (IEEE 802.11 channel
// numbering); absent outside them.
std::optional<int64_t> channel(uint32_t frequencyMHz);

} // namespace Nl80211Replies

} // namespace qelvane
