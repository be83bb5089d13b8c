#pragma once

#include "Core/Runtime/Observable.h"
#include "Core/Settings/CardSize.h"
#include "Toolkit/Views/Animation.h"
#include "Model/Overview/BentoPacker.h"
#include "Model/Overview/GridGeometry.h"

#include <functional>
#include <optional>
#include <string>

namespace qelvane {

class AppModel;
class LayoutEditSession;

// What the Overview's cards, its tray and its keys can do to the layout, built afresh with each evaluation
// of the screen. Every member reads the stored layout when it runs and commits a pure layout operation
// through the layout store, inside its animation (the fade under Reduce Motion).
struct BentoActions {
    std::function<void(std::optional<std::string>)> beginEditing; // closes a detail; selects the card
    std::function<void()> endEditing; // ends any interaction too
    std::function<void(const std::string&)> select; // toggles; takes keyboard focus
    std::function<void(const std::string&, CardSize)> setSize;
    std::function<void(const std::string&)> hide; // moves the selection on first
    std::function<void(const std::string&)> show; // placed last, then selected
    std::function<void(const std::string&, int)> step; // one place in reading order
    std::function<void()> reset;

    // A drag gesture's points in the grid's space ("bento").
    struct DragPoints {
        GridPoint start;
        GridPoint location;
    };
    // The first call lifts the card and hands the drag to the pointer tracker; later calls of the same
    // drag do nothing.
    std::function<void(const std::string&, DragPoints, GridFrame)> drag;
    std::function<void(const std::string&)> endDrag;
    // The same for a corner resize.
    std::function<void(const std::string&, DragPoints, GridFrame)> resize;
    std::function<void(const std::string&)> endResize;

    struct Inputs {
        LayoutEditSession* session = nullptr;
        AppModel* model = nullptr;
        BentoPacker::Result result; // the packing on screen: `hide` moves the selection along its reading order
        bool reduceMotion = false;
        Observable<bool>* keyboardFocus = nullptr;
    };
    static BentoActions make(Inputs inputs);

    // Who is selected after hiding `id` while selected: the next card in reading order, else the previous,
    // else nobody.
    static std::optional<std::string> selectionAfterHiding(const std::string& id,
                                                           const std::vector<std::string>& reading);

    // The lifted card's translation, tilt and the live order from the session's pointer fields.
    static void updateDrag(const std::string& id, LayoutEditSession& session, AppModel& model, bool reduceMotion,
                           const views::Animation& reflow);
    // Drops the dragged card: commits the live order, if any, and marks the landing.
    static void drop(const std::string& id, LayoutEditSession& session, AppModel& model, bool reduceMotion,
                     const views::Animation& settle);
    // The tilt from the pointer's horizontal speed: full 3° at 900 pt/s, at rest 0.08 s after the last move.
    static void updateTilt(LayoutEditSession& session, double x, bool reduceMotion);
    // A short swell of the lifted card after a reorder (0.11 s).
    static void pulse(LayoutEditSession& session, bool reduceMotion);

    static constexpr double tiltRestDelay = 0.08;
    static constexpr double pulseDelay = 0.11;
    static constexpr double landingDelay = 0.14;
    static constexpr double resizeDeadZone = 12;
};

} // namespace qelvane
