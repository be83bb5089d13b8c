#include "App/Panel/PanelGeometry.h"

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
    return {screen.id, vf.right() - kHalfWidth - kSideMargin, vf.y};
}

std::optional<PanelAnchor> defaultRule(const PanelScreenState& state, const PanelScreen* itemScreen)
{
    if (!itemScreen)
        return std::nullopt;
    if (state.buttonFrame && state.buttonFrame->intersects(itemScreen->frame))
        // y grows downward: the lower edge is the larger y.
        return PanelAnchor{itemScreen->id, state.buttonFrame->midX(),
                           std::max(state.buttonFrame->bottom(), itemScreen->visibleFrame.y)};
    return fallback(*itemScreen);
}

} // namespace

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
        if (mouseScreen && mouseScreen != itemScreen &&
            state.mouse.y <= mouseScreen->visibleFrame.y + kMenuBarBand)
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
    case PanelTrigger::launch:
        break;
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
    const double y = roundPoint(top + kTopGap);
    double x = roundPoint(midX - kHalfWidth);
    x = std::max(x, vf.x + kSideMargin);
    x = std::min(x, vf.right() - kWidth - kSideMargin);
    return {x, y, kWidth, h};
}

} // namespace PanelGeometry

} // namespace qelvane
