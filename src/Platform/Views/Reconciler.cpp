#include "Platform/Views/Reconciler.h"

#include "Platform/Views/Host.h"
#include "Platform/Views/Node.h"

#include <unordered_map>

namespace qelvane::views {

namespace {

NodeId mix(NodeId h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

} // namespace

NodeId Reconciler::childId(NodeId parent, const View& view, std::size_t unkeyedSlot) {
    NodeId h = mix(parent, view.tag().hash_code());
    if (view.key()) return mix(h, std::hash<std::string>{}(view.key()->text()) ^ 0x5bd1e995ull);
    return mix(h, unkeyedSlot);
}

std::unique_ptr<Node> Reconciler::mount(Node* parent, const View& view, NodeId id, const Env& inherited) {
    auto node = std::make_unique<Node>(m_host, parent, id, view.tag(), view.key());
    node->m_desc = view.descPtr();
    node->m_env = inherited;
    node->m_childEnv = view.desc().environment(inherited);
    m_host.nodeMounted(*node);
    if (view.desc().isComponent())
        rebuild(*node);
    else if (!view.desc().buildsChildrenInLayout())
        reconcileChildren(*node, view.desc().children());
    return node;
}

void Reconciler::update(Node& node, const View& view, const Env& inherited) {
    const auto older = node.m_desc;
    const bool envChanged = !inherited.sameAs(node.m_env);
    if (older == view.descPtr() && !envChanged && !node.m_needsBuild) return;

    const Env before = node.m_env;
    node.m_env = inherited;
    if (envChanged || !view.desc().sameEnvironmentEffect(*older))
        node.m_childEnv = view.desc().environment(inherited);
    node.m_desc = view.descPtr();
    if (envChanged || (older != view.descPtr() && !view.desc().sameLayout(*older))) node.invalidateLayout();
    if (envChanged || older != view.descPtr()) m_host.nodeUpdated(node, *older, envChanged);
    if (older != view.descPtr()) view.desc().didUpdate(*older, m_host);

    if (view.desc().buildsChildrenInLayout()) return;
    if (!view.desc().isComponent()) {
        reconcileChildren(node, view.desc().children());
        return;
    }
    const auto& props = static_cast<const ComponentDescBase&>(view.desc());
    if (node.m_needsBuild || !props.sameProps(*older) || (envChanged && readValueChanged(node, before))) {
        rebuild(node);
    } else if (!node.m_children.empty()) {
        // Skipped body: the child keeps its description but may see a new environment.
        Node& child = *node.m_children.front();
        View same(child.descPtr());
        update(child, same, node.m_childEnv);
    }
}

void Reconciler::rebuild(Node& node) {
    node.m_needsBuild = false;
    node.m_envReads.clear();
    Ctx cx(node);
    const View body = m_host.evaluateBody(node, cx);
    reconcileChildren(node, std::span<const View>(&body, 1));
}

void Reconciler::reconcileChildren(Node& node, std::span<const View> views) {
    auto& old = node.m_children;
    std::vector<std::unique_ptr<Node>> next;
    next.reserve(views.size());
    std::unordered_map<NodeId, std::size_t> index;
    if (old.size() > 8)
        for (std::size_t i = 0; i < old.size(); ++i) index.emplace(old[i]->id(), i);

    bool structureChanged = views.size() != old.size();
    std::size_t unkeyed = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const View& v = views[i];
        const NodeId id = childId(node.id(), v, v.key() ? 0 : unkeyed++);
        std::unique_ptr<Node>* match = nullptr;
        if (i < old.size() && old[i] && old[i]->id() == id) {
            match = &old[i];
        } else if (!index.empty()) {
            if (auto it = index.find(id); it != index.end() && old[it->second]) match = &old[it->second];
        } else {
            for (auto& o : old)
                if (o && o->id() == id) { match = &o; break; }
        }
        if (match) {
            if (match != &old[i]) structureChanged = true;
            update(**match, v, node.m_childEnv);
            next.push_back(std::move(*match));
        } else {
            structureChanged = true;
            next.push_back(mount(&node, v, id, node.m_childEnv));
        }
    }
    for (auto& o : old)
        if (o) unmount(std::move(o));
    old = std::move(next);
    if (structureChanged) node.invalidateLayout();
}

void Reconciler::unmount(std::unique_ptr<Node> node) {
    // Removal is immediate for now; a departing phase for removal transitions goes here.
    m_host.nodeUnmounting(*node);
    notifyUnmount(*node);
    node.reset();
}

void Reconciler::notifyUnmount(const Node& node) {
    node.desc().willUnmount(m_host);
    for (const auto& c : node.children()) notifyUnmount(*c);
}

bool Reconciler::readValueChanged(const Node& node, const Env& before) const {
    for (const auto& key : node.m_envReads)
        if (!before.sameValue(key, node.m_env)) return true;
    return false;
}

} // namespace qelvane::views
