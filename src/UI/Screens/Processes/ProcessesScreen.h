#pragma once

#include "Toolkit/Views/EventMonitor.h"
#include "Toolkit/Views/View.h"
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
        // Long lists build only the rows near the window: which stretch of rows is near it.
        Observable<int> windowChunk{0};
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
    static constexpr const char* monitorTitle = "Open System Monitor";
    // Lists longer than this build only the rows within reach of the window (live only; captures draw
    // every row): `windowRows` from the start of the stretch the window's top is in, a stretch before it.
    static constexpr std::size_t windowThreshold = 64;
    static constexpr std::size_t windowChunkRows = 16;
    static constexpr std::size_t windowRows = 64;
    // The rows [first, last) built for a window whose top is `chunk` stretches into a list of `count`.
    static std::pair<std::size_t, std::size_t> windowRange(std::size_t count, int chunk);
    static constexpr const char* queryVariable = "QELVANE_QA_PROCESS_QUERY";
};

} // namespace qelvane
