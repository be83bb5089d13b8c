#pragma once

#include "Model/Notifications/AlertRules.h"
#include "Core/Settings/MenuBarTextMetric.h"
#include "Core/Snapshot/SnapshotContext.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Graphics/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class AppModel;

// The shell scenes ("shell-"): what lives outside the panel. The app icon at 1024 px and the sheet of tray
// items (ten rows on a light and a dark bar, 868 x 764 px) as pictures with no appearance; the
// notification banners, the About card and the shortcut recorder in light and dark.
struct ShellSnapshots {
    // One line of the tray item sheet.
    struct Row {
        std::string label;
        MenuBarTextMetric metric = MenuBarTextMetric::none;
        std::string text;
        bool leading = false;
        bool mascot = true;
        bool highlighted = false;
        MascotMood mood = MascotMood::running;
        bool operator==(const Row&) const = default;
    };
    static const std::vector<Row>& rows();

    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);

    // The alerts of a scripted run of the alert rules over the fixtures (one rules value throughout).
    static std::vector<Alert> sampleAlerts();
    // The sheet of tray items for the model's shown mascot; none when the bitmap cannot be made.
    static std::optional<gfx::Image> statusItemSheet(AppModel& model);
    // A row's item width in points, rounded up, for a mascot of `mascotWidth` points.
    static double itemWidth(const Row& row, double mascotWidth);
};

} // namespace qelvane
