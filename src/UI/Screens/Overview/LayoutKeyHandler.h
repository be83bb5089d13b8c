#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Toolkit/Views/InputEvent.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "Model/Overview/BentoPacker.h"

namespace qelvane {

class AppModel;
class LayoutEditSession;

// The Overview's keys in edit mode: arrows select, Alt + arrows nudge the selected card, Delete and
// Backspace hide it, "[" and "]" step its size, Escape and Return end editing. Refused edits beep and
// still count as handled. True when the press went no further.
struct LayoutKeyHandler {
    LayoutEditSession& session;
    AppModel& model;
    const OverviewLayout& layout; // the stored layout
    const BentoPacker::Result& result; // the packing on screen
    const BentoActions& actions;
    bool reduceMotion = false;

    bool handle(const views::InputEvent& press) const;
};

} // namespace qelvane
