#include "Toolkit/Views/Reconciler.h"

#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/HostHooks.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/TransitionDesc.h"

#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace qelvane::views {

namespace {

NodeId mix(NodeId h, std::uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

// type_info::hash_code hashes the mangled name on every call, and components' names run long: each child of
// every view rebuilt asks for it. Remembered per type_info object, so the hash is the one it would give.
std::size_t reconcilerTagHash(const std::type_info& type)
{
    struct Slot {
        const std::type_info* type = nullptr;
        std::size_t hash = 0;
    };
    thread_local std::array<Slot, 256> slots{};
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(&type) >> 3) & (slots.size() - 1)];
    if (slot.type != &type)
        slot = {&type, type.hash_code()};
    return slot.hash;
}

} // namespace

NodeId Reconciler::childId(NodeId parent, const View& view, std::size_t unkeyedSlot)
{
    NodeId h = mix(parent, reconcilerTagHash(typeid(view.desc())));
    if (view.key())
        return mix(h, std::hash<std::string>{}(view.key()->text()) ^ 0x5bd1e995ull);
    return mix(h, unkeyedSlot);
}

namespace {

// The transition a removed or inserted view wears: on it, or on the view it wraps.
Node* transitionNodeOf(Node& node)
{
    for (Node* n = &node; n;) {
        if (dynamic_cast<const TransitionDesc*>(&n->desc()))
            return n;
        if (n->children().size() != 1)
            return nullptr;
        n = n->child(0);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<Node> Reconciler::mount(Node* parent, const View& view, NodeId id, const Env& inherited)
{
    struct Depth {
        int& d;
        Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(m_mountDepth);
    auto node = std::make_unique<Node>(m_host, parent, id, view.tag(), view.key());
    node->m_desc = view.descPtr();
    node->m_env = inherited;
    node->m_childEnv = view.desc().environment(inherited);
    HostHooks(m_host).nodeMounted(*node);
    if (view.desc().isComponent())
        rebuild(*node);
    else if (!view.desc().buildsChildrenInLayout())
        reconcileChildren(*node, view.desc().children());
    return node;
}

void Reconciler::update(Node& node, const View& view, const Env& inherited)
{
    const auto older = node.m_desc;
    const bool envChanged = !inherited.sameAs(node.m_env);
    if (older == view.descPtr() && !envChanged && !node.m_needsBuild)
        return;

    const Env before = node.m_env;
    const bool relayout = envChanged || (older != view.descPtr() && !view.desc().sameLayout(*older));
    // A new description alone (a new text, a new value) is measured again at layout; the views around it
    // only when it answers differently. A new environment may reach every view below: all of it now.
    const bool checkSize = relayout && !envChanged && HostHooks(m_host).canDeferRelayout(node);
    if (checkSize)
        HostHooks(m_host).noteRelayout(node);
    node.m_env = inherited;
    if (envChanged || !view.desc().sameEnvironmentEffect(*older))
        node.m_childEnv = view.desc().environment(inherited);
    node.m_desc = view.descPtr();
    if (relayout && !checkSize)
        node.invalidateLayout();
    if (envChanged || older != view.descPtr())
        HostHooks(m_host).nodeUpdated(node, *older, envChanged);
    if (older != view.descPtr()) {
        view.desc().didUpdate(*older, m_host);
        view.desc().didUpdateNode(*older, node);
    }

    if (view.desc().buildsChildrenInLayout())
        return;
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

void Reconciler::rebuild(Node& node)
{
    node.m_needsBuild = false;
    node.m_envReads.clear();
    Ctx cx(node);
    const View body = HostHooks(m_host).evaluateBody(node, cx);
    reconcileChildren(node, std::span<const View>(&body, 1));
}

void Reconciler::reconcileChildren(Node& node, std::span<const View> views)
{
    auto& old = node.m_children;
    std::vector<std::unique_ptr<Node>> next;
    next.reserve(views.size());
    std::unordered_map<NodeId, std::size_t> index;
    if (old.size() > 8)
        for (std::size_t i = 0; i < old.size(); ++i)
            index.emplace(old[i]->id(), i);

    bool structureChanged = views.size() != old.size();
    std::size_t unkeyed = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const View& v = views[i];
        const NodeId id = childId(node.id(), v, v.key() ? 0 : unkeyed++);
        std::unique_ptr<Node>* match = nullptr;
        if (i < old.size() && old[i] && old[i]->id() == id) {
            match = &old[i];
        } else if (!index.empty()) {
            if (auto it = index.find(id); it != index.end() && old[it->second])
                match = &old[it->second];
        } else {
            for (auto& o : old)
                if (o && o->id() == id) {
                    match = &o;
                    break;
                }
        }
        if (match) {
            if (match != &old[i])
                structureChanged = true;
            update(**match, v, node.m_childEnv);
            next.push_back(std::move(*match));
        } else if (auto revived = takeDeparting(node, id)) {
            // Back before its exit finished: it returns from where it is shown now.
            structureChanged = true;
            HostHooks(m_host).nodeRevived(*revived);
            rebuildSubtree(*revived);
            update(*revived, v, node.m_childEnv);
            Node* t = transitionNodeOf(*revived);
            const auto animation = transitionAnimation(*revived, t, true);
            if (t)
                setPhase(*t, static_cast<int>(TransitionPhase::identity), animation);
            else
                m_host.animate(*revived, AnimationSlot::transitionOpacity, {{0}, 1}, {{1}, 1}, 0.001,
                               Transaction{animation, !animation});
            next.push_back(std::move(revived));
        } else {
            structureChanged = true;
            const bool inserted = m_mountDepth == 0;
            next.push_back(mount(&node, v, id, node.m_childEnv));
            if (inserted)
                beginInsertion(*next.back());
        }
    }
    for (std::size_t i = 0; i < old.size(); ++i)
        if (old[i])
            unmount(node, std::move(old[i]), i);
    old = std::move(next);
    if (structureChanged)
        node.invalidateLayout();
}

std::optional<Animation> Reconciler::transitionAnimation(Node& node, Node* transitionNode, bool arriving) const
{
    if (node.desc().isEmptyPlaceholder())
        return std::nullopt; // nothing to see come or go
    const Transaction t = m_host.transactionFor(node);
    if (t.disablesAnimations)
        return std::nullopt;
    if (transitionNode)
        if (const auto& own =
                static_cast<const TransitionDesc&>(transitionNode->desc()).transition().ownAnimation(arriving))
            return own;
    return t.animation;
}

void Reconciler::setPhase(Node& transitionNode, int phase, const std::optional<Animation>& animation)
{
    auto& state = transitionNode.local<TransitionDesc::State>();
    state.phase = static_cast<TransitionPhase>(phase);
    // A transition's own animation times its change whatever the change around it carries (a detail fading
    // out in 0.12 s while the page around it moves on a spring).
    const bool arriving = state.phase != TransitionPhase::didDisappear;
    const bool own =
        animation && static_cast<const TransitionDesc&>(transitionNode.desc()).transition().ownAnimation(arriving);
    state.ownAnimation = own;
    TransitionDesc::movingUnderOwnAnimation += own;
    m_host.withUpdateTransaction(Transaction{animation, !animation}, [&] { rebuild(transitionNode); });
    TransitionDesc::movingUnderOwnAnimation -= own;
    state.ownAnimation = false;
}

void Reconciler::beginInsertion(Node& node)
{
    Node* t = transitionNodeOf(node);
    const auto animation = transitionAnimation(node, t, true);
    if (!animation)
        return;
    if (t) {
        setPhase(*t, static_cast<int>(TransitionPhase::willAppear), std::nullopt);
        setPhase(*t, static_cast<int>(TransitionPhase::identity), animation);
    } else {
        // Without a transition of its own a view fades in.
        m_host.animate(node, AnimationSlot::transitionOpacity, {{0}, 1}, {{1}, 1}, 0.001, Transaction{animation});
    }
}

void Reconciler::unmount(Node& parent, std::unique_ptr<Node> node, std::size_t index)
{
    Node* t = transitionNodeOf(*node);
    const auto animation = transitionAnimation(*node, t, false);
    if (!animation) {
        destroy(std::move(node));
        return;
    }
    notifyUnmount(*node); // it has left the tree, though it is still seen leaving
    if (t)
        setPhase(*t, static_cast<int>(TransitionPhase::didDisappear), animation);
    else
        m_host.animate(*node, AnimationSlot::transitionOpacity, {{1}, 1}, {{0}, 1}, 0.001, Transaction{animation});
    Node& leaving = *node;
    parent.m_departing.push_back({std::move(node), index});
    HostHooks(m_host).nodeDeparting(parent, leaving);
}

void Reconciler::destroy(std::unique_ptr<Node> node)
{
    HostHooks(m_host).nodeUnmounting(*node);
    notifyUnmount(*node);
    HostHooks(m_host).retire(std::move(node));
}

std::unique_ptr<Node> Reconciler::takeDeparting(Node& parent, NodeId id)
{
    auto& list = parent.m_departing;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->node->id() == id) {
            auto node = std::move(it->node);
            list.erase(it);
            return node;
        }
    return nullptr;
}

void Reconciler::rebuildSubtree(Node& node)
{
    // Its observation ended when it left: components build afresh and observe again.
    if (node.desc().isComponent())
        m_host.setNeedsBuild(node);
    for (const auto& c : node.children())
        rebuildSubtree(*c);
}

void Reconciler::notifyUnmount(const Node& node)
{
    node.desc().willUnmount(m_host);
    for (const auto& c : node.children())
        notifyUnmount(*c);
}

bool Reconciler::readValueChanged(const Node& node, const Env& before) const
{
    for (const auto& key : node.m_envReads)
        if (!before.sameValue(key, node.m_env))
            return true;
    return false;
}

} // namespace qelvane::views
