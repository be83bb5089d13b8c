#pragma once

#include "Platform/Views/EventMonitor.h"
#include "Platform/Views/View.h"
#include "UI/Screens/Processes/ProcessList.h"
#include "UI/Screens/Processes/ProcessQuitter.h"
#include "UI/Screens/Processes/ProcessesModel.h"
#include "UI/Screens/Processes/ProcessesSnapshotState.h"

#include <memory>

namespace qelvane {

class AppModel;

// The panel's Processes tab: the search box and the CPU / Memory switch, the title line, the busiest
// processes or the search's matches, and a footer with the result of the last quit or the list-length
// button beside "Open System Monitor". It reads the model from AppModelKey; a ProcessesSnapshotStateKey
// state is rendered as given. Quits reach the system only when the list is this machine's.
struct ProcessesScreen {
    using Toast = ProcessesToast;

    bool operator==(const ProcessesScreen&) const = default;

    // What the page keeps while it lives. Shared with its disappear action, which runs once the view's
    // own state is gone.
    struct Parts {
        std::unique_ptr<ProcessList> list;
        std::unique_ptr<ProcessQuitter> quitter;
        std::unique_ptr<ProcessesModel> model;
        std::unique_ptr<views::EventMonitor> monitor;
    };
    struct Local {
        std::shared_ptr<Parts> parts;
    };
    views::View body(views::Ctx& cx, Local& local) const;

    // The quitter for a model's provider: the live one only for the system provider.
    static std::unique_ptr<ProcessQuitter> quitterFor(const AppModel& model);
    static views::View toastView(const Toast& toast);
    // The key the monitor hands the model, from an input event.
    static ProcessesModel::KeyEvent keyEvent(const views::InputEvent& event);

    static constexpr const char* pageKey = "processes";
    static constexpr const char* queryVariable = "QELVANE_QA_PROCESS_QUERY";
};

} // namespace qelvane
