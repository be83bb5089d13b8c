#include "Toolkit/Views/MatchedGeometryRegistry.h"

#include "Toolkit/Views/Host.h"

#include <atomic>

namespace qelvane::views {

namespace {

// `r` moved so that its anchor point lands on `target`'s (position), or resized in place
// around its anchor (size), or `target` itself (frame).
Rect matched(const Rect& own, const Rect& target, MatchedProperties props, UnitPoint anchor)
{
    switch (props) {
    case MatchedProperties::frame: return target;
    case MatchedProperties::position: {
        const Point p = anchor.in(target);
        return {p.x - anchor.x * own.width, p.y - anchor.y * own.height, own.width, own.height};
    }
    case MatchedProperties::size: {
        const Point p = anchor.in(own);
        return {p.x - anchor.x * target.width, p.y - anchor.y * target.height, target.width, target.height};
    }
    }
    return own;
}

// A window rectangle in the space `node`'s frame is given in.
Rect intoParentSpace(const Node& node, const Rect& window)
{
    const Rect w = node.windowFrame();
    return window.offsetBy(node.frame().x - w.x, node.frame().y - w.y);
}

// The same, against where the node's parent is shown now: a newcomer starts from what is on
// screen while its parent may still be on its way.
Rect intoPresentedParentSpace(const Node& node, const Rect& window)
{
    const Rect w = node.presentedWindowFrame();
    const Rect own = node.presentedFrame();
    return window.offsetBy(own.x - w.x, own.y - w.y);
}

template<class F>
void forEachNode(const Node& node, F f)
{
    f(node);
    for (const auto& c : node.children())
        forEachNode(*c, f);
}

} // namespace

Namespace Namespace::make()
{
    static std::atomic<std::uint64_t> next{1};
    return {next++};
}

std::string MatchedGeometryRegistry::keyOf(const MatchedGeometryInfo& info)
{
    return std::to_string(info.ns.id) + "/" + info.id;
}

void MatchedGeometryRegistry::memberMounted(Node& node, const MatchedGeometryInfo& info, std::uint64_t serial)
{
    memberDestroyed(node);
    const std::string key = keyOf(info);
    m_groups[key].push_back({node.id(), info, serial, 0});
    m_keyOfNode[node.id()] = key;
}

void MatchedGeometryRegistry::memberDeparting(const Node& node, std::uint64_t serial)
{
    forEachNode(node, [&](const Node& n) {
        if (auto k = m_keyOfNode.find(n.id()); k != m_keyOfNode.end())
            for (auto& m : m_groups[k->second])
                if (m.node == n.id())
                    m.departedIn = serial;
    });
}

void MatchedGeometryRegistry::memberRevived(const Node& node)
{
    memberDeparting(node, 0);
    forEachNode(node, [](const Node& n) { n.setHiddenForExit(false); });
}

void MatchedGeometryRegistry::memberDestroyed(const Node& node)
{
    auto k = m_keyOfNode.find(node.id());
    if (k == m_keyOfNode.end())
        return;
    auto g = m_groups.find(k->second);
    if (g != m_groups.end()) {
        std::erase_if(g->second, [&](const Member& m) { return m.node == node.id(); });
        if (g->second.empty())
            m_groups.erase(g);
    }
    m_keyOfNode.erase(k);
}

void MatchedGeometryRegistry::resolve(Host& host, std::uint64_t serial)
{
    for (auto& [key, group] : m_groups)
        resolveGroup(host, group, serial);
}

void MatchedGeometryRegistry::resolveGroup(Host& host, std::vector<Member>& group, std::uint64_t serial)
{
    const Member* arriving = nullptr;
    const Member* leaving = nullptr;
    const Member* source = nullptr;
    for (const auto& m : group) {
        if (m.departedIn == serial && !leaving)
            leaving = &m;
        if (m.departedIn == 0 && m.mountedIn == serial && !arriving)
            arriving = &m;
        if (m.departedIn == 0 && m.info.isSource && !source)
            source = &m; // the first source wins
    }
    if (arriving && leaving) {
        // One element moving across the tree: the newcomer starts where the leaver is shown,
        // and the leaver heads for the newcomer's place while it fades.
        Node* a = host.find(arriving->node);
        Node* l = host.find(leaving->node);
        if (!a || !l)
            return;
        const Transaction t = host.transactionFor(*a);
        const Rect from = matched(a->frame(), intoPresentedParentSpace(*a, l->presentedWindowFrame()),
                                  arriving->info.properties, arriving->info.anchor);
        host.animate(*a, AnimationSlot::frame, Animatable<Rect>::toVector(from), Animatable<Rect>::toVector(a->frame()),
                     Animatable<Rect>::epsilon, t);
        const Rect to = matched(l->frame(), intoParentSpace(*l, a->windowFrame()), leaving->info.properties,
                                leaving->info.anchor);
        host.animate(*l, AnimationSlot::frame, Animatable<Rect>::toVector(l->frame()), Animatable<Rect>::toVector(to),
                     Animatable<Rect>::epsilon, t);
        if (arriving->info.hidesLeaver || leaving->info.hidesLeaver)
            l->setHiddenForExit(true);
        return;
    }
    if (!source)
        return;
    Node* s = host.find(source->node);
    if (!s)
        return;
    for (const auto& m : group) {
        if (m.info.isSource || m.departedIn != 0)
            continue;
        Node* f = host.find(m.node);
        if (!f)
            continue;
        const Rect target = matched(f->frame(), intoParentSpace(*f, s->windowFrame()), m.info.properties,
                                    m.info.anchor);
        if (target != f->frame())
            f->place(target);
    }
}

} // namespace qelvane::views
