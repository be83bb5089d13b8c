#include "Toolkit/Views/ZOrder.h"

#include "Toolkit/Views/ModifierDesc.h"
#include "Toolkit/Views/Node.h"

#include <algorithm>
#include <atomic>

namespace qelvane::views {

namespace {

// How many z-index descriptions exist: while none does, containers skip the look down their children.
std::atomic<long> s_liveIndices{0};

class ZIndexDesc final : public ModifierDesc {
public:
    ZIndexDesc(View content, double z) : ModifierDesc(std::move(content)), m_z(z) { ++s_liveIndices; }
    ~ZIndexDesc() override { --s_liveIndices; }
    ZIndexDesc(const ZIndexDesc&) = delete;
    ZIndexDesc& operator=(const ZIndexDesc&) = delete;
    bool sameLayout(const ViewDesc& o) const override { return typeid(o) == typeid(*this); }
    // A new index changes what lies above what: the view is drawn again.
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](const ZIndexDesc& d) { return d.m_z; });
    }
    double z() const { return m_z; }

private:
    double m_z;
};

} // namespace

double zIndexOf(const Node& child)
{
    if (s_liveIndices.load(std::memory_order_relaxed) == 0)
        return 0;
    const Node* n = &child;
    while (n) {
        const ViewDesc& d = n->desc();
        if (const auto* z = dynamic_cast<const ZIndexDesc*>(&d))
            return z->z();
        const bool passesThrough = dynamic_cast<const ModifierDesc*>(&d) || (d.isComponent() && n->children().size() == 1);
        if (!passesThrough || n->children().empty())
            return 0;
        n = n->children().front().get();
    }
    return 0;
}

std::vector<const Node*> paintOrder(const Node& parent)
{
    const auto& children = parent.children();
    if (children.size() < 2 || s_liveIndices.load(std::memory_order_relaxed) == 0)
        return {};
    std::vector<std::pair<double, const Node*>> indexed;
    indexed.reserve(children.size());
    bool any = false;
    for (const auto& c : children) {
        const double z = zIndexOf(*c);
        any = any || z != 0;
        indexed.emplace_back(z, c.get());
    }
    if (!any)
        return {};
    std::stable_sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Node*> order;
    order.reserve(indexed.size());
    for (const auto& [z, node] : indexed)
        order.push_back(node);
    return order;
}

View View::zIndex(double z) const { return View(std::make_shared<const ZIndexDesc>(*this, z)); }

} // namespace qelvane::views
