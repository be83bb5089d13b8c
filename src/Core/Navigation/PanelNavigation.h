#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Navigation/MetricDetail.h"
#include "Core/Navigation/PanelTab.h"
#include "Core/Runtime/Observable.h"

#include <optional>
#include <string>

namespace qelvane {

// Where the tray icon the panel opened from lies, seen from the panel: above it for a top tray.
enum class TraySide { above, below, left, right };

// Where the panel is: its tab, the detail screen over the Overview, the Shop's previewed mascot, where the
// panel hung from when it opened, which way the last tab change went and whether the Overview layout is
// being edited. Every field is observable and may be assigned directly; an equal assignment tells nobody.
// Main thread only.
class PanelNavigation {
public:
    Observable<PanelTab> tab{PanelTab::overview};
    // Only ever present over the Overview: every move to another tab goes through show(), which clears it.
    Observable<std::optional<MetricDetail>> detail;
    Observable<std::optional<MascotID>> shopPreview;
    // Where the anchor under the tray icon lay, from the panel's left edge, in points, when it last opened.
    Observable<std::optional<double>> openAnchorX;
    // Which way the tray icon lies from the panel, when it last opened.
    Observable<TraySide> traySide{TraySide::above};
    // +1 when the last tab change moved right in the tab order, -1 when it moved left.
    Observable<double> tabDirection{1.0};
    Observable<bool> editingLayout{false};
    // A view on the page to bring to the top of the panel once the page shows (its key), then cleared:
    // "Choose a city" lands on the weather settings.
    Observable<std::optional<std::string>> scrollTarget;
    // The scroll targets other pages send the user to.
    static constexpr const char* settingsWeatherKey = "settings.weather";

    // Shows `tab`. Any tab but the Overview (also the one already shown) closes the detail and ends layout
    // editing.
    void show(PanelTab tab);

    // Ends layout editing, or else closes the detail; false when there was neither (the caller may then
    // close the panel).
    bool back();
};

} // namespace qelvane
