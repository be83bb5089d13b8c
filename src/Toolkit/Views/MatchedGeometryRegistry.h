#pragma once

#include "Toolkit/Views/Geometry.h"
#include "Toolkit/Views/Key.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qelvane::views {

class Host;
class Node;

// A scope for matched-geometry ids: two views match only under the same namespace. Keep
// one in the Local of the screen that owns both ends.
struct Namespace {
    std::uint64_t id = 0;
    static Namespace make();
    bool operator==(const Namespace&) const = default;
};

enum class MatchedProperties { frame, position, size };

struct MatchedGeometryInfo {
    Namespace ns;
    std::string id;
    MatchedProperties properties = MatchedProperties::frame;
    UnitPoint anchor = UnitPoint::center();
    bool isSource = true;
    // One end shown at a time: when this end arrives while its partner leaves, the partner is not drawn
    // for the rest of its exit (a title that glides, not two titles cross-fading).
    bool hidesLeaver = false;
};

// A description that takes part in matched geometry.
class MatchedGeometryMember {
public:
    virtual ~MatchedGeometryMember() = default;
    virtual const MatchedGeometryInfo& matchedGeometry() const = 0;
};

// The members of every group, resolved by the host after each layout: a member inserted
// while another leaves flies from the leaver's frame (and the leaver to it); a follower
// takes its source's frame.
class MatchedGeometryRegistry {
public:
    void memberMounted(Node& node, const MatchedGeometryInfo& info, std::uint64_t serial);
    void memberDeparting(const Node& node, std::uint64_t serial);
    void memberRevived(const Node& node);
    void memberDestroyed(const Node& node);
    void resolve(Host& host, std::uint64_t serial);
    bool empty() const { return m_groups.empty(); }

private:
    struct Member {
        NodeId node;
        MatchedGeometryInfo info;
        std::uint64_t mountedIn = 0;
        std::uint64_t departedIn = 0; // 0 while present
    };
    static std::string keyOf(const MatchedGeometryInfo& info);
    void resolveGroup(Host& host, std::vector<Member>& group, std::uint64_t serial);

    std::unordered_map<std::string, std::vector<Member>> m_groups;
    std::unordered_map<NodeId, std::string> m_keyOfNode;
};

} // namespace qelvane::views
