#pragma once

#include "Core/Events/EventBus.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "UI/Screens/Processes/ProcessList.h"
#include "UI/Screens/Processes/ProcessQuitter.h"
#include "UI/Screens/Processes/ProcessesSnapshotState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qelvane {

// The Processes tab without drawing: which rows show and in what order, the title and footer texts, and
// the quit flow (confirmation, quit, toasts, the re-check 3 s later) and the Alt and Escape keys. Its
// state is observable, so a view reading it is rebuilt when it changes. Main thread only; its timers
// write nothing once the model is gone.
class ProcessesModel {
public:
    // How a change is animated; the screen maps each to its curve (plain logic knows no curves).
    enum class Motion { none, hover, hoverOut, confirmation, snappy, outcome, smooth };
    using Animate = std::function<void(Motion, const std::function<void()>&)>;

    struct Dependencies {
        ProcessList& list;
        ProcessQuitter& quitter;
        EventBus& events;
        MainLoop* loop = nullptr; // the timers' loop; none: toasts stay and nothing is re-checked
        std::function<std::int64_t()> listLength; // the settings' list length, read on every evaluation
        Animate animate = nullptr; // none: changes apply at once
        std::string initialQuery = {}; // the seeded search text
    };

    static constexpr double toastSeconds = 2.4;
    static constexpr double recheckSeconds = 3;

    explicit ProcessesModel(Dependencies dependencies);
    ProcessesModel(const ProcessesModel&) = delete;
    ProcessesModel& operator=(const ProcessesModel&) = delete;

    // What one rendering shows.
    struct Page {
        ProcessesSnapshotState state;
        std::string trimmedQuery;
        std::vector<ProcessRow> rows; // every row of the list or the search
        std::vector<ProcessRow> shown; // the rows drawn
        std::size_t limit = 0;
        double maxValue = 1; // the bar scale
        std::string title; // "Using the most CPU", "1 match", "1,204 matches"
        std::string count; // "412 processes", or "" without a total
        std::string emptyText; // shown instead of rows when none are shown
        std::optional<std::string> listButton; // "Show 17 more", "Show top 8"
        bool confirmationReplaced = false; // the confirming row's pid now names another process

        double share(const ProcessRow& row) const;
    };
    // The page for a snapshot state (which is only read; the frozen order is then ignored), else for the
    // live state.
    Page page(const std::optional<ProcessesSnapshotState>& snapshot = std::nullopt) const;

    // The pure step behind page(): rows in order for `state` over the store's lists.
    struct Inputs {
        const ProcessMetrics* processes = nullptr;
        std::function<std::vector<ProcessRow>(std::string_view)> search;
        const std::set<int32_t>* hidden = nullptr; // just quit
        const std::vector<int32_t>* frozenOrder = nullptr; // held while the pointer is over the list
        std::int64_t listLength = 8;
    };
    static Page makePage(const ProcessesSnapshotState& state, const Inputs& inputs);

    // The live state, assembled (reading registers interest in each part).
    ProcessesSnapshotState live() const;
    Observable<std::string>& query() { return m_query; }
    Observable<bool>& byMemory() { return m_byMemory; }
    const std::optional<std::vector<int32_t>>& frozenOrder() const { return m_frozenOrder.peek(); }
    const std::set<int32_t>& quitPIDs() const { return m_quitPIDs.peek(); }

    // The user's actions.
    void hover(int32_t pid, bool hovering);
    // Opens the confirmation for the process sampled on `pid` (its start time, when the row has one; else
    // the process on the pid now). The confirmation then belongs to that process alone.
    void ask(int32_t pid, std::optional<uint64_t> startTicks = std::nullopt);
    void cancel();
    // The row the keyboard's focus goes back to: the one whose confirmation closed while it still shows
    // (Cancel, Escape, a quit that failed). Its quit control takes the focus when it shows again and then
    // calls focusReturned().
    std::optional<int32_t> focusReturn() const { return m_focusReturn.get(); }
    void focusReturned() { m_focusReturn.set(std::nullopt); }
    // After a page was made for the live state: a confirmation whose row now shows another process (its
    // pid was taken over) closes.
    void closeIfReplaced(const Page& page);
    void quit(const ProcessRow& row, bool force);
    void setByMemory(bool byMemory);
    // After the sort switch wrote `byMemory` itself: drop the frozen order and any confirmation.
    void sortChanged();
    void toggleShowAll();
    // The pointer entered or left the list.
    void listHover(bool inside, const std::vector<int32_t>& shownPids);

    // Keys seen by the page's monitor. Returns true when the key was used up (Escape closing a
    // confirmation); everything else passes on.
    struct KeyEvent {
        enum class Kind { keyDown, modifiersChanged } kind = Kind::keyDown;
        bool escape = false;
        bool alt = false; // Alt is among the modifiers held now
    };
    bool handleKey(const KeyEvent& event);

    // The page came on screen, its trimmed query changed, it left.
    void appeared();
    void queryChanged(const std::string& before, const std::string& after);
    void disappeared();

    // "Quit Slack", "Slack didn't quit. Try Force quit." and the rest, for a display name.
    static std::string quitText(const std::string& name, bool delivered, bool force);
    static std::string stillRunningText(const std::string& name);

private:
    void animate(Motion motion, const std::function<void()>& change) const;
    void showToast(std::string text, bool failed);
    void scheduleToastDismiss();
    void restoreIfStillRunning(const ProcessRow& row, ProcessQuitter::Target target);
    ProcessQuitter::Target targetFor(const ProcessRow& row) const;
    // Whether `row` shows a later process than the one the open confirmation was asked for.
    bool isReplacement(const ProcessRow& row) const;

    Dependencies m_deps;
    Observable<bool> m_byMemory{false};
    Observable<std::string> m_query;
    Observable<std::optional<int32_t>> m_hovered;
    Observable<std::optional<int32_t>> m_confirming;
    Observable<std::optional<int32_t>> m_focusReturn;
    Observable<bool> m_optionDown{false};
    Observable<std::optional<ProcessesToast>> m_toast;
    Observable<bool> m_showAll{false};
    Observable<std::optional<std::vector<int32_t>>> m_frozenOrder;
    bool m_frozenByMemory = false; // the sort the frozen order was taken under
    Observable<std::set<int32_t>> m_quitPIDs;
    // The process the open confirmation is for, taken when it opened; absent when no process was found
    // on its pid then (rows of other users' processes carry no start time).
    std::optional<ProcessQuitter::Target> m_asked;
    std::uint64_t m_nextToastID = 1;
    Lifetime m_lifetime; // last: timers check it first
};

} // namespace qelvane
