#include "Metrics/Readers/Network/Nl80211LinkDetails.h"

#include "Metrics/Readers/Network/Nl80211Replies.h"

#include <cstring>
#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qelvane {

namespace {
constexpr size_t kBufferBytes = 32768;

void appendAttribute(std::vector<uint8_t>& out, uint16_t type, const void* data, size_t length)
{
    nlattr header{static_cast<uint16_t>(NLA_HDRLEN + length), type};
    const size_t start = out.size();
    out.resize(start + NLA_ALIGN(NLA_HDRLEN + length), 0);
    std::memcpy(out.data() + start, &header, sizeof header);
    std::memcpy(out.data() + start + NLA_HDRLEN, data, length);
}
} // namespace

Nl80211LinkDetails::~Nl80211LinkDetails()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

template<typename Visit>
bool Nl80211LinkDetails::exchange(uint16_t family, uint8_t command, uint16_t flags, std::span<const uint8_t> attributes,
                                  Visit visit) const
{
    std::vector<uint8_t> request(NLMSG_HDRLEN + GENL_HDRLEN);
    request.insert(request.end(), attributes.begin(), attributes.end());
    nlmsghdr header{};
    header.nlmsg_len = static_cast<uint32_t>(request.size());
    header.nlmsg_type = family;
    header.nlmsg_flags = static_cast<uint16_t>(NLM_F_REQUEST | flags);
    header.nlmsg_seq = ++m_sequence;
    genlmsghdr generic{};
    generic.cmd = command;
    generic.version = 1;
    std::memcpy(request.data(), &header, sizeof header);
    std::memcpy(request.data() + NLMSG_HDRLEN, &generic, sizeof generic);
    if (::send(m_fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return false;

    m_buffer.resize(kBufferBytes);
    for (;;) {
        const ssize_t got = ::recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
        if (got <= 0)
            return false;
        std::span<const uint8_t> rest(m_buffer.data(), static_cast<size_t>(got));
        while (rest.size() >= NLMSG_HDRLEN) {
            nlmsghdr reply;
            std::memcpy(&reply, rest.data(), sizeof reply);
            if (reply.nlmsg_len < NLMSG_HDRLEN || reply.nlmsg_len > rest.size())
                return false;
            if (reply.nlmsg_seq == header.nlmsg_seq) {
                if (reply.nlmsg_type == NLMSG_DONE)
                    return true;
                if (reply.nlmsg_type == NLMSG_ERROR) {
                    nlmsgerr error{};
                    if (reply.nlmsg_len >= NLMSG_HDRLEN + sizeof error)
                        std::memcpy(&error, rest.data() + NLMSG_HDRLEN, sizeof error);
                    return error.error == 0;
                }
                if (reply.nlmsg_len >= NLMSG_HDRLEN + GENL_HDRLEN)
                    visit(rest.subspan(NLMSG_HDRLEN + GENL_HDRLEN, reply.nlmsg_len - NLMSG_HDRLEN - GENL_HDRLEN));
                if (!(reply.nlmsg_flags & NLM_F_MULTI))
                    return true;
            }
            const size_t step = NLMSG_ALIGN(reply.nlmsg_len);
            if (step >= rest.size())
                break;
            rest = rest.subspan(step);
        }
    }
}

bool Nl80211LinkDetails::ready() const
{
    if (m_family)
        return true;
    if (m_unavailable)
        return false;
    m_unavailable = true; // until the family is found
    m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC);
    if (m_fd < 0)
        return false;
    // The kernel answers at once; the time-out only guards against a reply that never comes.
    const timeval timeout{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::vector<uint8_t> attributes;
    appendAttribute(attributes, CTRL_ATTR_FAMILY_NAME, NL80211_GENL_NAME, sizeof NL80211_GENL_NAME);
    exchange(GENL_ID_CTRL, CTRL_CMD_GETFAMILY, 0, attributes,
             [&](std::span<const uint8_t> reply) { m_family = Nl80211Replies::familyId(reply); });
    m_unavailable = !m_family;
    return m_family.has_value();
}

WiFiLinkDetails::Details Nl80211LinkDetails::details(const std::string& interface) const
{
    Details details;
    const uint32_t index = ::if_nametoindex(interface.c_str());
    if (index == 0 || !ready())
        return details;
    std::vector<uint8_t> attributes;
    appendAttribute(attributes, NL80211_ATTR_IFINDEX, &index, sizeof index);
    exchange(*m_family, NL80211_CMD_GET_INTERFACE, 0, attributes, [&](std::span<const uint8_t> reply) {
        if (const auto frequency = Nl80211Replies::frequencyMHz(reply))
            details.channel = Nl80211Replies::channel(*frequency);
    });
    // A client has one station: its access point.
    exchange(*m_family, NL80211_CMD_GET_STATION, NLM_F_DUMP, attributes, [&](std::span<const uint8_t> reply) {
        if (!details.txRateMbps)
            details.txRateMbps = Nl80211Replies::txRateMbps(reply);
    });
    return details;
}

} // namespace qelvane
