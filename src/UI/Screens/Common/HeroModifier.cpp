#include "UI/Screens/Common/HeroModifier.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"

namespace qelvane {

using namespace views;

View HeroModifier::body(Ctx& cx) const
{
    const std::optional<Namespace>& ns = cx.env<HeroNamespaceKey>();
    if (!ns || cx.env<ReduceMotionKey>())
        return content;
    return content.matchedGeometry(id, *ns, properties, UnitPoint::center(), isSource, oneEndShown);
}

} // namespace qelvane
