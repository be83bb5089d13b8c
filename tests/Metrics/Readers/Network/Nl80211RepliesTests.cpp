#include "Metrics/Readers/Network/Nl80211Replies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <vector>

namespace qelvane {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes attribute(uint16_t type, const Bytes& payload)
{
    Bytes out(NLA_ALIGN(NLA_HDRLEN + payload.size()), 0);
    const nlattr header{static_cast<uint16_t>(NLA_HDRLEN + payload.size()), type};
    std::memcpy(out.data(), &header, sizeof header);
    std::memcpy(out.data() + NLA_HDRLEN, payload.data(), payload.size());
    return out;
}

template<typename T>
Bytes bytesOf(T value)
{
    Bytes out(sizeof value);
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(Nl80211Replies, StationTransmitRate)
{
    const Bytes wide = join(
        {attribute(NL80211_ATTR_IFINDEX, bytesOf<uint32_t>(3)),
         attribute(NL80211_ATTR_STA_INFO,
                   join({attribute(NL80211_STA_INFO_SIGNAL, bytesOf<int8_t>(-61)),
                         attribute(NL80211_STA_INFO_TX_BITRATE,
                                   join({attribute(NL80211_RATE_INFO_BITRATE, bytesOf<uint16_t>(8667)),
                                         attribute(NL80211_RATE_INFO_BITRATE32, bytesOf<uint32_t>(8660))}))}))});
    EXPECT_EQ(Nl80211Replies::txRateMbps(wide), 866.0) << "the 32-bit count wins";
    const Bytes narrow = attribute(
        NL80211_ATTR_STA_INFO,
        attribute(NL80211_STA_INFO_TX_BITRATE, attribute(NL80211_RATE_INFO_BITRATE, bytesOf<uint16_t>(1440))));
    EXPECT_EQ(Nl80211Replies::txRateMbps(narrow), 144.0);
    EXPECT_FALSE(Nl80211Replies::txRateMbps(attribute(NL80211_ATTR_STA_INFO, {})));
}

TEST(Nl80211Replies, MalformedAttributesEndTheWalk)
{
    Bytes truncated = attribute(NL80211_ATTR_WIPHY_FREQ, bytesOf<uint32_t>(5180));
    truncated.resize(truncated.size() - 2);
    EXPECT_FALSE(Nl80211Replies::frequencyMHz(truncated));
    Bytes lying = attribute(NL80211_ATTR_WIPHY_FREQ, bytesOf<uint32_t>(5180));
    lying[0] = 200; // claims more bytes than there are
    EXPECT_FALSE(Nl80211Replies::frequencyMHz(lying));
    EXPECT_FALSE(Nl80211Replies::frequencyMHz(attribute(NL80211_ATTR_WIPHY_FREQ, bytesOf<uint8_t>(1))));
    EXPECT_EQ(Nl80211Replies::frequencyMHz(join({attribute(NL80211_ATTR_IFINDEX, bytesOf<uint32_t>(3)),
                                                 attribute(NL80211_ATTR_WIPHY_FREQ, bytesOf<uint32_t>(5180))})),
              5180u);
    EXPECT_EQ(Nl80211Replies::familyId(attribute(CTRL_ATTR_FAMILY_ID, bytesOf<uint16_t>(28))), 28);
}

TEST(Nl80211Replies, Channels)
{
    const std::pair<uint32_t, std::optional<int64_t>> cases[] = {{2412, 1},  {2437, 6},          {2472, 13}, {2484, 14},
                                                                 {5180, 36}, {5825, 165},        {5955, 1},  {6115, 33},
                                                                 {58320, 1}, {900, std::nullopt}};
    for (const auto& [mhz, channel] : cases)
        EXPECT_EQ(Nl80211Replies::channel(mhz), channel) << mhz;
}

} // namespace
} // namespace qelvane
