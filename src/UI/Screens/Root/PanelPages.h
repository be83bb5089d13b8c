#pragma once

#include "Core/Navigation/PanelNavigation.h"
#include "UI/Screens/Common/PanelMeasures.h"

#include <map>
#include <optional>
#include <string>

namespace qelvane {

class AppActions;

// The panel's pages and their chrome: page keys, the compact header and the tab choice.
namespace PanelPages {

// "detail." and the detail's lower-case name while a detail is open over the Overview, else the tab's
// name ("overview", "processes", "shop", "settings").
std::string pageKey(const PanelNavigation& nav);

// The header shrinks on Processes and Settings, over a detail and while the Overview is being edited.
bool isCompactChrome(const PanelNavigation& nav);
inline double headerAllowance(bool compact)
{
    return compact ? PanelMeasures::kCompactHeader : PanelMeasures::kFullHeader;
}

// What a tab click does: nothing on the tab shown with no detail open; the Overview tab closes a detail
// shown over it; any other tab is shown (leaving a detail and layout editing behind). The change runs
// under the snappy spring, or the fade with Reduce Motion, frozen while frames are captured.
void select(PanelNavigation& nav, PanelTab tab, bool reduceMotion);

} // namespace PanelPages

// The window height the pages ask for. Pages report their heights by key; the panel's total is the header,
// the tab bar, the page, its bottom padding and the footer. The sum of header and page is watched: on its
// first value and on every change the rounded total is logged and sent, unless this is a capture or the
// page has no positive height yet. Heights are kept for the life of the panel's content.
class PanelHeightRule {
public:
    // Stores a page's height; false when it equals the stored one exactly (nothing changed).
    bool report(const std::string& key, double height);
    std::optional<double> height(const std::string& key) const;

    // Looks at the watched sum for `key` under a header of `header` points; returns the total to send
    // (rounded, halves away from zero) when the sum changed and a height is to be sent, after logging it.
    std::optional<double> evaluate(double header, const std::string& key, bool snapshot);
    // Another view set the window's height meanwhile: the next evaluation sends the total again.
    void forgetSent() { m_watchedSum.reset(); }

private:
    std::map<std::string, double> m_heights;
    std::optional<double> m_watchedSum;
};

} // namespace qelvane
