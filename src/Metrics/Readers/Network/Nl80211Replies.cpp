#include "Metrics/Readers/Network/Nl80211Replies.h"

#include <cstring>
#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>

namespace qelvane::Nl80211Replies {

namespace {
// Calls `visit(type, payload)` for each attribute; false from `visit` stops the walk.
template<typename Visit>
void walk(std::span<const uint8_t> bytes, Visit visit)
{
    while (bytes.size() >= NLA_HDRLEN) {
        nlattr header;
        std::memcpy(&header, bytes.data(), sizeof header);
        if (header.nla_len < NLA_HDRLEN || header.nla_len > bytes.size())
            return;
        const auto payload = bytes.subspan(NLA_HDRLEN, header.nla_len - NLA_HDRLEN);
        if (!visit(static_cast<uint16_t>(header.nla_type & NLA_TYPE_MASK), payload))
            return;
        const size_t step = NLA_ALIGN(header.nla_len);
        if (step >= bytes.size())
            return;
        bytes = bytes.subspan(step);
    }
}

template<typename T>
std::optional<T> number(std::span<const uint8_t> payload)
{
    if (payload.size() < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, payload.data(), sizeof value);
    return value;
}

std::optional<std::span<const uint8_t>> find(std::span<const uint8_t> bytes, uint16_t type)
{
    std::optional<std::span<const uint8_t>> found;
    walk(bytes, [&](uint16_t attribute, std::span<const uint8_t> payload) {
        if (attribute != type)
            return true;
        found = payload;
        return false;
    });
    return found;
}
} // namespace

std::optional<uint32_t> frequencyMHz(std::span<const uint8_t> attributes)
{
    const auto payload = find(attributes, NL80211_ATTR_WIPHY_FREQ);
    return payload ? number<uint32_t>(*payload) : std::nullopt;
}

std::optional<double> txRateMbps(std::span<const uint8_t> attributes)
{
    const auto station = find(attributes, NL80211_ATTR_STA_INFO);
    const auto rate = station ? find(*station, NL80211_STA_INFO_TX_BITRATE) : std::nullopt;
    if (!rate)
        return std::nullopt;
    // Both counts are in units of 100 kbit/s; the 32-bit one also covers rates above 6.5 Gbit/s.
    std::optional<double> units;
    if (const auto wide = find(*rate, NL80211_RATE_INFO_BITRATE32))
        if (const auto value = number<uint32_t>(*wide))
            units = *value;
    if (!units)
        if (const auto narrow = find(*rate, NL80211_RATE_INFO_BITRATE))
            if (const auto value = number<uint16_t>(*narrow))
                units = *value;
    if (!units || *units <= 0)
        return std::nullopt;
    return *units / 10.0;
}

std::optional<uint16_t> familyId(std::span<const uint8_t> attributes)
{
    const auto payload = find(attributes, CTRL_ATTR_FAMILY_ID);
    return payload ? number<uint16_t>(*payload) : std::nullopt;
}

std::optional<int64_t> channel(uint32_t mhz)
{
    if (mhz == 2484)
        return 14;
    if (mhz >= 2412 && mhz <= 2472)
        return (mhz - 2407) / 5;
    if (mhz >= 5160 && mhz <= 5885)
        return (mhz - 5000) / 5;
    if (mhz == 5935)
        return 2;
    if (mhz >= 5955 && mhz <= 7115)
        return (mhz - 5950) / 5;
    if (mhz >= 58320 && mhz <= 70200)
        return (mhz - 56160) / 2160;
    return std::nullopt;
}

} // namespace qelvane::Nl80211Replies
