/*
 * Passes the page's content through untouched when the environment holds no reporter, and
 * otherwise attaches an observer that sends its frame's height on.
 */
#include "UI/Screens/Common/PanelPageHeight.h"

#include "Toolkit/Views/Ctx.h"

namespace qelvane {

using namespace views;

View PageHeightModifier::body(Ctx& cx) const
{
    const std::optional<PageHeightReporter>& reporter = cx.env<ReportPageHeightKey>();
    if (!reporter)
        return content;
    return content.onGeometryChange(
        [report = reporter->report, key = key](const Rect& frame) { report(key, frame.height); });
}

} // namespace qelvane
