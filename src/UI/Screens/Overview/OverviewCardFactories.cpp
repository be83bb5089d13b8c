#include "UI/Screens/Overview/OverviewCardViews.h"

namespace qelvane::OverviewCardViews {

// One entry per kind whose card view exists; the others show the placeholder.
const std::map<std::string, Factory>& factories()
{
    static const std::map<std::string, Factory> table{};
    return table;
}

} // namespace qelvane::OverviewCardViews
