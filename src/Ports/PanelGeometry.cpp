#include "Ports/PanelGeometry.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

const PanelScreen* PanelScreenState::screen(int id) const
{
    for (const PanelScreen& s : screens)
        if (s.id == id)
            return &s;
    return nullptr;
}

namespace PanelGeometry {

namespace {

PanelAnchor fallback(const PanelScreen& screen)
{
    const PanelRect& vf = screen.visibleFrame;
    // A screen whose only reserved band is at the bottom has its tray there: the panel stands above it.
    if (vf.bottom() < screen.frame.bottom() && vf.y <= screen.frame.y)
        return {screen.id, vf.right() - kHalfWidth - kSideMargin, vf.bottom(), PanelEdge::bottom, 0};
    return {screen.id, vf.right() - kHalfWidth - kSideMargin, vf.y};
}

std::optional<PanelAnchor> defaultRule(const PanelScreenState& state, const PanelScreen* itemScreen)
{
    if (!itemScreen)
        return std::nullopt;
    if (state.buttonFrame && state.buttonFrame->intersects(itemScreen->frame))
        return anchorForButton(*state.buttonFrame, *itemScreen);
    return fallback(*itemScreen);
}

double midY(const PanelRect& r) { return r.y + r.height / 2; }

} // namespace

PanelEdge trayEdge(const PanelRect& button, const PanelScreen& screen)
{
    const PanelRect& vf = screen.visibleFrame;
    const PanelRect& f = screen.frame;
    const double x = button.midX();
    const double y = midY(button);
    if (y < vf.y)
        return PanelEdge::top;
    if (y >= vf.bottom())
        return PanelEdge::bottom;
    if (x < vf.x)
        return PanelEdge::left;
    if (x >= vf.right())
        return PanelEdge::right;
    // The tray reserves no room: the nearest edge.
    const double top = y - f.y;
    const double bottom = f.bottom() - y;
    const double left = x - f.x;
    const double right = f.right() - x;
    const double vertical = std::min(top, bottom);
    const double horizontal = std::min(left, right);
    if (vertical <= kTrayBand || (horizontal > kTrayBand && vertical <= horizontal))
        return top <= bottom ? PanelEdge::top : PanelEdge::bottom;
    return left <= right ? PanelEdge::left : PanelEdge::right;
}

PanelAnchor anchorForButton(const PanelRect& button, const PanelScreen& screen)
{
    const PanelRect& vf = screen.visibleFrame;
    const PanelRect& f = screen.frame;
    const double x = button.midX();
    const double y = midY(button);
    // Only a click point in a tray that reserves no room needs a guess at the tray's depth: the inner edge
    // of a tray the point sits in the middle of (only near the screen's edge).
    const bool guess = button.width <= kClickPointSize && button.height <= kClickPointSize && vf.contains({x, y});
    const auto mirrored = [guess](double fromEdge, double edge, double sign, double own) {
        if (!guess || fromEdge > kTrayBand)
            return own;
        return sign > 0 ? std::max(own, edge + 2 * fromEdge) : std::min(own, edge - 2 * fromEdge);
    };
    const PanelEdge edge = trayEdge(button, screen);
    switch (edge) {
    case PanelEdge::top:
        // y grows downward: the lower edge is the larger y.
        return {screen.id, x, std::max(mirrored(y - f.y, f.y, 1, button.bottom()), vf.y), edge, 0};
    case PanelEdge::bottom:
        return {screen.id, x, std::min(mirrored(f.bottom() - y, f.bottom(), -1, button.y), vf.bottom()), edge, 0};
    case PanelEdge::left: return {screen.id, std::max(mirrored(x - f.x, f.x, 1, button.right()), vf.x), vf.y, edge, y};
    case PanelEdge::right:
        return {screen.id, std::min(mirrored(f.right() - x, f.right(), -1, button.x), vf.right()), vf.y, edge, y};
    }
    return fallback(screen);
}

bool isStaleClickPoint(const PanelRect& button, const PanelScreen& screen)
{
    if (button.width > kClickPointSize || button.height > kClickPointSize)
        return false;
    const PanelRect& vf = screen.visibleFrame;
    const PanelRect& f = screen.frame;
    const bool reserves = vf.x > f.x || vf.y > f.y || vf.right() < f.right() || vf.bottom() < f.bottom();
    return reserves && vf.contains({button.midX(), midY(button)});
}

std::optional<PanelPoint> clickPoint(const std::vector<PanelPoint>& readings, PanelPoint pointer,
                                     const std::vector<PanelScreen>& screens, const std::vector<PanelRect>& strips)
{
    if (readings.empty())
        return std::nullopt;
    const auto onTray = [&](PanelPoint p) {
        for (const PanelRect& strip : strips)
            if (strip.contains(p))
                return true;
        for (const PanelScreen& s : screens)
            if (s.frame.contains(p) && !s.visibleFrame.contains(p))
                return true;
        return false;
    };
    const auto distance = [&](PanelPoint p) { return std::max(std::abs(p.x - pointer.x), std::abs(p.y - pointer.y)); };
    const PanelPoint* best = nullptr;
    bool bestOnTray = false;
    for (const PanelPoint& p : readings) {
        if (distance(p) > kTrayBand)
            continue;
        const bool tray = onTray(p);
        if (!best || (tray && !bestOnTray) || (tray == bestOnTray && distance(p) < distance(*best))) {
            best = &p;
            bestOnTray = tray;
        }
    }
    if (best)
        return *best;
    if (onTray(pointer))
        return pointer;
    for (const PanelPoint& p : readings)
        if (onTray(p))
            return p;
    return readings.front();
}

TraySide traySide(PanelEdge edge)
{
    switch (edge) {
    case PanelEdge::top: return TraySide::above;
    case PanelEdge::bottom: return TraySide::below;
    case PanelEdge::left: return TraySide::left;
    case PanelEdge::right: return TraySide::right;
    }
    return TraySide::above;
}

double roundPoint(double value)
{
    return std::round(value); // std::round rounds halves away from zero
}

std::optional<PanelAnchor> resolveAnchor(PanelTrigger trigger, const PanelScreenState& state)
{
    const PanelScreen* itemScreen = state.buttonScreen ? state.screen(*state.buttonScreen) : nullptr;
    if (!itemScreen && state.mainScreen)
        itemScreen = state.screen(*state.mainScreen);

    const PanelScreen* mouseScreen = nullptr;
    for (const PanelScreen& s : state.screens)
        if (s.frame.contains(state.mouse)) {
            mouseScreen = &s;
            break;
        }

    switch (trigger) {
    case PanelTrigger::statusItem:
        // A click in another screen's own top bar: hang under the click there.
        if (mouseScreen && mouseScreen != itemScreen && state.mouse.y <= mouseScreen->visibleFrame.y + kMenuBarBand)
            return PanelAnchor{mouseScreen->id, state.mouse.x, mouseScreen->visibleFrame.y};
        return defaultRule(state, itemScreen);
    case PanelTrigger::hotkey:
        if (!mouseScreen)
            return defaultRule(state, itemScreen);
        if (!itemScreen)
            return std::nullopt;
        if (mouseScreen == itemScreen)
            return defaultRule(state, itemScreen);
        if (state.buttonFrame) {
            // The same distance from the right edge as the icon on its own screen.
            const double fromRight = itemScreen->frame.right() - state.buttonFrame->midX();
            return PanelAnchor{mouseScreen->id, mouseScreen->frame.right() - fromRight, mouseScreen->visibleFrame.y};
        }
        return fallback(*itemScreen);
    case PanelTrigger::menu:
    case PanelTrigger::launch: break;
    }
    return defaultRule(state, itemScreen);
}

double maximumHeight(const PanelScreen* screen)
{
    if (!screen)
        return kMaximumHeight;
    return std::min(screen->visibleFrame.height - kScreenHeightReserve, kMaximumHeight);
}

PanelRect frame(double height, const std::optional<PanelAnchor>& anchor, const PanelScreen* anchorScreen)
{
    const double maxHeight = maximumHeight(anchorScreen);
    const PanelRect vf = anchorScreen ? anchorScreen->visibleFrame : kFallbackVisibleFrame;
    const double midX = anchor ? anchor->midX : vf.right() - kHalfWidth - kSideMargin;
    const double top = anchor ? anchor->top : vf.y;

    const double h = std::min(std::max(height, kMinimumHeight), maxHeight);
    const PanelEdge edge = anchor ? anchor->edge : PanelEdge::top;
    double x = 0;
    double y = 0;
    switch (edge) {
    case PanelEdge::top:
    case PanelEdge::bottom:
        x = roundPoint(midX - kHalfWidth);
        y = edge == PanelEdge::top ? roundPoint(top + kTopGap) : roundPoint(top - kTopGap) - h;
        break;
    case PanelEdge::left:
    case PanelEdge::right:
        x = edge == PanelEdge::left ? roundPoint(midX + kTopGap) : roundPoint(midX - kTopGap) - kWidth;
        // Beside the icon, kept inside the visible frame (the top wins on a screen too short).
        y = roundPoint(anchor->midY - h / 2);
        y = std::min(y, vf.bottom() - h - kSideMargin);
        y = std::max(y, vf.y + kSideMargin);
        break;
    }
    x = std::max(x, vf.x + kSideMargin);
    x = std::min(x, vf.right() - kWidth - kSideMargin);
    if (edge == PanelEdge::bottom)
        y = std::max(y, vf.y); // a bottom tray on a short screen: the panel's top stays on it
    return {x, y, kWidth, h};
}

} // namespace PanelGeometry

} // namespace qelvane
