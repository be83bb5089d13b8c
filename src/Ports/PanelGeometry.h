#pragma once

#include "Ports/PanelPresenter.h"
#include "Core/Navigation/PanelNavigation.h"

#include <optional>
#include <vector>

namespace qelvane {

// Screen geometry in points, y growing downward (the desktop's own coordinates).
struct PanelPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PanelPoint&) const = default;
};

struct PanelRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    double midX() const { return x + width / 2; }
    bool contains(PanelPoint p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    bool intersects(const PanelRect& other) const
    {
        return width > 0 && height > 0 && other.width > 0 && other.height > 0 && x < other.right() &&
            other.x < right() && y < other.bottom() && other.y < bottom();
    }
    bool operator==(const PanelRect&) const = default;
};

// One display: its whole frame and the part not taken by panels and docks.
struct PanelScreen {
    int id = 0;
    PanelRect frame;
    PanelRect visibleFrame;
    bool operator==(const PanelScreen&) const = default;
};

// The screen edge the tray is on, which the panel opens away from.
enum class PanelEdge { top, bottom, left, right };

// Where the panel hangs. A top tray: the panel hangs under midX from the line at y `top`; a bottom tray: it
// stands above midX on the line at y `top`; a side tray: it stands beside the line at x `midX`, centred on
// y `midY` (0 otherwise).
struct PanelAnchor {
    int screen = 0;
    double midX = 0;
    double top = 0;
    PanelEdge edge = PanelEdge::top;
    double midY = 0;
    bool operator==(const PanelAnchor&) const = default;
};

// What the geometry knows of the desktop at one moment.
struct PanelScreenState {
    std::vector<PanelScreen> screens; // in the desktop's order
    std::optional<int> mainScreen;
    PanelPoint mouse;
    std::optional<PanelRect> buttonFrame; // the tray icon, when the tray tells
    std::optional<int> buttonScreen;

    const PanelScreen* screen(int id) const;
};

// The panel's placement rules: a fixed width hanging under the tray icon, kept inside the screen.
namespace PanelGeometry {

inline constexpr double kWidth = 376;
inline constexpr double kHalfWidth = 188;
inline constexpr double kSideMargin = 8;
inline constexpr double kTopGap = 6;
inline constexpr double kMinimumHeight = 200;
inline constexpr double kMaximumHeight = 640;
inline constexpr double kScreenHeightReserve = 24;
inline constexpr double kMenuBarBand = 2;
inline constexpr PanelRect kFallbackVisibleFrame{0, 0, 1440, 900};
// An icon this close to a screen edge (its middle, in points) is in a tray along that edge; top and bottom
// trays win a corner.
inline constexpr double kTrayBand = 48;
// A button frame no larger than this is only the point where the tray was clicked, not the icon's frame.
inline constexpr double kClickPointSize = 1;

// The edge of the screen the tray holding `button` is on: the side of the visible frame the icon lies
// beyond, else the nearest edge within the tray band (top and bottom first), else the nearest edge.
PanelEdge trayEdge(const PanelRect& button, const PanelScreen& screen);

// The anchor for an icon on a screen: the panel opens away from the tray's edge, clear of the icon and of
// the area the tray reserves. For a click point the tray is taken to be twice as thick as the click's
// distance from the screen edge (an icon sits in the middle of its tray).
PanelAnchor anchorForButton(const PanelRect& button, const PanelScreen& screen);

// Whether a click point remembered from an earlier click no longer lies in a tray: the screen reserves room
// along an edge (a desktop panel) and the point is outside it, in the area windows may use (the panel has
// moved since). A point on a screen that reserves nothing may lie in a tray that reserves no room: kept.
bool isStaleClickPoint(const PanelRect& button, const PanelScreen& screen);

// The point a tray host says it was clicked at, from its readings in points (a host gives pixels, or its own
// scaled units when it runs scaled itself), the likeliest first. A reading is trusted where the pointer is
// (within the tray band), one on a tray (in a reserved strip, or outside a screen's visible frame) before
// one that is not. With no reading near the pointer: the pointer when it is on a tray (the host's numbers
// are off), else the first reading on a tray, else the first reading. Absent without readings.
std::optional<PanelPoint> clickPoint(const std::vector<PanelPoint>& readings, PanelPoint pointer,
                                     const std::vector<PanelScreen>& screens, const std::vector<PanelRect>& strips);

// Where a tray on `edge` lies from a panel that opens away from it.
TraySide traySide(PanelEdge edge);

// Rounds to the nearest whole point, halves away from zero.
double roundPoint(double value);

// Where to hang the panel for what opened it; absent when no screen is known. Without the icon's place the
// panel goes to the right end of the screen's tray: the top, or the bottom when only the bottom is reserved.
std::optional<PanelAnchor> resolveAnchor(PanelTrigger trigger, const PanelScreenState& state);

// The tallest panel the screen allows: its visible height less 24, at most 640 (640 without a screen).
double maximumHeight(const PanelScreen* screen);

// The window frame for a content height, clamped to the screen's visible frame.
PanelRect frame(double height, const std::optional<PanelAnchor>& anchor, const PanelScreen* anchorScreen);

} // namespace PanelGeometry

} // namespace qelvane
