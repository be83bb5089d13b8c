#include "UI/Screens/Root/OverviewCardViews.h"

namespace qelvane::OverviewCardViews {

using namespace views;

View make(const OverviewCardKind& face, const CardContext& context)
{
    // Every registered kind has a factory; an unknown id draws nothing.
    const auto& table = factories();
    if (auto it = table.find(face.id); it != table.end() && it->second)
        return it->second(face, context);
    return View();
}

} // namespace qelvane::OverviewCardViews
