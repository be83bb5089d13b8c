#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/ModifierDesc.h"

namespace qelvane::views {

namespace {

class MatchedGeometryDesc final : public ModifierDesc, public MatchedGeometryMember {
public:
    MatchedGeometryDesc(View content, MatchedGeometryInfo info)
        : ModifierDesc(std::move(content)), m_info(std::move(info))
    {}
    bool sameLayout(const ViewDesc& o) const override { return typeid(o) == typeid(*this); }
    const MatchedGeometryInfo& matchedGeometry() const override { return m_info; }
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        const auto& o = static_cast<const MatchedGeometryDesc&>(older).m_info;
        if (o.ns == m_info.ns && o.id == m_info.id && o.isSource == m_info.isSource &&
            o.properties == m_info.properties && o.anchor == m_info.anchor && o.hidesLeaver == m_info.hidesLeaver)
            return;
        auto& registry = node.host().matchedGeometry();
        registry.memberDestroyed(node);
        registry.memberMounted(node, m_info, 0); // joins the group as already present
    }

private:
    MatchedGeometryInfo m_info;
};

} // namespace

View View::matchedGeometry(std::string id, Namespace ns, MatchedProperties properties, UnitPoint anchor,
                           bool isSource, bool hidesLeaver) const
{
    return View(std::make_shared<const MatchedGeometryDesc>(
        *this, MatchedGeometryInfo{ns, std::move(id), properties, anchor, isSource, hidesLeaver}));
}

View View::matchedGeometry(std::string id, Namespace ns) const
{
    return matchedGeometry(std::move(id), ns, MatchedProperties::frame);
}

} // namespace qelvane::views
