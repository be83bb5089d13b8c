#pragma once

#include "Core/Runtime/Observable.h"
#include "Core/Settings/CardSize.h"
#include "UI/Screens/Overview/Layout/BentoPacker.h"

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
    std::function<void()> endEditing;                              // ends any interaction too
    std::function<void(const std::string&)> select;                // toggles; takes keyboard focus
    std::function<void(const std::string&, CardSize)> setSize;
    std::function<void(const std::string&)> hide;                  // moves the selection on first
    std::function<void(const std::string&)> show;                  // placed last, then selected
    std::function<void(const std::string&, int)> step;             // one place in reading order
    std::function<void()> reset;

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
    static std::optional<std::string> selectionAfterHiding(const std::string& id, const std::vector<std::string>& reading);
};

} // namespace qelvane
