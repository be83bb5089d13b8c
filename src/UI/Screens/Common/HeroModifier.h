#pragma once

#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>

namespace qelvane {

// The namespace of the card-to-detail link, put at the panel's root; none outside it.
struct HeroNamespaceKey {
    using Value = std::optional<views::Namespace>;
    static Value defaultValue() { return std::nullopt; }
};

// One end of the card-to-detail link: inside the panel root's hero namespace the content's frame is
// matched under `id`, anchored at its centre, so it flies from the other end's frame when the ends swap.
// Outside a root, or under Reduce Motion, the content is left as it is. With `oneEndShown` the leaving end is
// not drawn once the arriving one flies from it (a title glides rather than showing twice).
struct HeroModifier {
    views::View content;
    std::string id;
    bool isSource = true;
    views::MatchedProperties properties = views::MatchedProperties::frame;
    bool oneEndShown = false;

    bool operator==(const HeroModifier& o) const
    {
        return id == o.id && isSource == o.isSource && properties == o.properties && oneEndShown == o.oneEndShown &&
            content.sameAs(o.content);
    }
    views::View body(views::Ctx& cx) const;
};

inline views::View hero(views::View content, std::string id, bool isSource = true,
                        views::MatchedProperties properties = views::MatchedProperties::frame,
                        bool oneEndShown = false)
{
    return HeroModifier{std::move(content), std::move(id), isSource, properties, oneEndShown};
}

} // namespace qelvane
