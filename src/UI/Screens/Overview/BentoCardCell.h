#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "Model/Overview/GridGeometry.h"
#include "Model/Overview/OverviewCardKind.h"

#include <string>

namespace qelvane {

class LayoutEditSession;

// One card of the Overview grid: the kind's card view and, in edit mode, the edit chrome over it (a
// surface that selects on a click, the selection ring or, under Reduce Motion, a dashed outline, the hide
// badge), the wobble of idle cards, the plate behind every card while one is dragged, the lifted look of
// the dragged card and the sheen of the card that has just landed. Its menu and accessibility actions
// edit through `actions`.
struct BentoCardCell {
    OverviewCardKind kind; // as displayed
    OverviewLayout::Card card;
    CardContext context;
    GridFrame frame;
    std::int64_t position = 0;
    std::int64_t count = 0;
    bool editing = false;
    LayoutEditSession* session = nullptr;
    BentoActions actions;
    double reflowLayer = 0;

    // The state of one cell, from the session and the flags.
    struct State {
        bool dragged = false;
        bool resized = false;
        bool selected = false;
        bool landed = false;
        bool wobbling = false;
        bool anotherDragged = false;
        bool operator==(const State&) const = default;
    };
    static State state(const std::string& id, bool editing, bool reduceMotion, const LayoutEditSession& session);

    // The lift: plate opacity, shadow opacity, radius and drop.
    struct Lift {
        double plate = 0;
        double shadow = 0;
        double radius = 0;
        double y = 0;
        bool operator==(const Lift&) const = default;
    };
    static Lift lift(const State& state, bool editing);
    static double scale(const State& state, bool pulse);
    // Above the others while dragged (3) or resized (2); otherwise the screen's layer.
    static double zOrder(const State& state, double reflowLayer);
    // "CPU card, medium, 1 of 7".
    static std::string accessibilityLabel(const std::string& title, CardSize size, std::int64_t position,
                                          std::int64_t count);
    static constexpr const char* accessibilityHint = "Drag to move. Use the actions to move, resize or hide.";

    views::View body(views::Ctx& cx) const;
};

// The minus badge at a card's top-leading corner in edit mode: drawn 20 pt across, it takes clicks on a
// 28 pt circle; the disc turns to the critical colour while hovered.
struct HideBadge {
    views::Action<> action;

    static constexpr double size = 20;
    static constexpr double hitSize = 28;

    struct Local {
        Observable<bool> hovered{false};
    };
    bool operator==(const HideBadge&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
