/*
 * Turns the process lists into one page of rows and texts, and carries out hovering, sorting,
 * searching and quitting. page() gathers the state from live() or a snapshot, points Inputs at the
 * lists, the hidden pids and the frozen order, and hands both to makePage(), which touches no
 * member. A quit runs from ask() through quit() to a delayed restoreIfStillRunning(), with
 * m_confirming and m_asked together tying the confirmation to one process. Values a page depends
 * on are read with get(), while the actions use peek().
 */
#include "UI/Screens/Processes/ProcessesModel.h"

#include "Core/Runtime/Clocks.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Util/Format.h"
#include "Core/Util/TextTrim.h"
#include "UI/Screens/Common/ProcessRowText.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace qelvane {

namespace {

// Bytes and percent share one return type here, so values are comparable only when both were read
// with the same byMemory.
double valueOf(const ProcessRow& row, bool byMemory)
{
    return byMemory ? static_cast<double>(row.memoryBytes) : row.cpuPercent;
}

} // namespace

ProcessesModel::ProcessesModel(Dependencies dependencies) : m_deps(std::move(dependencies))
{
    // Read from m_deps, since the parameter has already been moved from.
    m_query.set(m_deps.initialQuery);
}

// The share is relative to the largest row, not to the machine's total: with rows at 40 and 10
// percent, maxValue is 40 and the shares are 1 and 0.25. makePage() keeps maxValue above zero, so
// the division holds even when every row is idle.
double ProcessesModel::Page::share(const ProcessRow& row) const { return valueOf(row, state.byMemory) / maxValue; }

// The order of the steps matters: choose and sort the rows, drop the hidden ones, apply the frozen
// order, then cut. Because hiding comes before the cut, the next row moves up into a free place:
// 20 rows with one hidden and a limit of 8 still show 8, and the button says "Show 11 more".
ProcessesModel::Page ProcessesModel::makePage(const ProcessesSnapshotState& state, const Inputs& inputs)
{
    Page page;
    page.state = state;
    page.trimmedQuery = std::string(trimmed(state.query, TrimSet::spacesAndTabs));
    const ProcessMetrics empty;
    const ProcessMetrics& processes = inputs.processes ? *inputs.processes : empty;

    // Rows: the top list of the sort, or the search over every process.
    std::vector<ProcessRow> rows;
    if (page.trimmedQuery.empty()) {
        rows = state.byMemory ? processes.topMemory : processes.topCPU;
    } else {
        rows = inputs.search ? inputs.search(state.query) : std::vector<ProcessRow>{};
        // Search results are re-sorted only for memory; for CPU they keep the order the search
        // gave them. The stable sort leaves rows of equal memory in that order too.
        if (state.byMemory)
            std::stable_sort(rows.begin(), rows.end(),
                             [](const ProcessRow& a, const ProcessRow& b) { return a.memoryBytes > b.memoryBytes; });
    }
    if (inputs.hidden && !inputs.hidden->empty())
        std::erase_if(rows, [&](const ProcessRow& row) { return inputs.hidden->contains(row.pid); });
    if (inputs.frozenOrder) {
        std::unordered_map<int32_t, std::size_t> position;
        for (std::size_t i = 0; i < inputs.frozenOrder->size(); ++i)
            position.emplace((*inputs.frozenOrder)[i], i);
        // A pid the frozen order doesn't know gets the largest position and so goes last. With a
        // frozen order of 7, 3 and rows 3, 9, 7 the result is 7, 3, 9; several new rows keep their
        // sorted order among themselves because the sort is stable.
        const auto at = [&](int32_t pid) {
            const auto it = position.find(pid);
            return it == position.end() ? std::numeric_limits<std::size_t>::max() : it->second;
        };
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const ProcessRow& a, const ProcessRow& b) { return at(a.pid) < at(b.pid); });
    }

    // A stored list length below zero (the defaults file is the user's to edit) shows no rows.
    page.limit = static_cast<std::size_t>(std::max<std::int64_t>(inputs.listLength, 0));
    const bool cut = !state.showAll && state.query.empty();
    // shown starts as a copy because page.rows must keep the full list: the title, the button and
    // the replacement check in page() all look beyond the cut.
    page.shown = rows;
    if (cut && page.shown.size() > page.limit)
        page.shown.resize(page.limit);

    // The scale covers all rows, including those cut off, so the bars don't change length when the
    // list is expanded. The floor of 0.0001 avoids dividing by zero when every value is 0.
    double maxValue = rows.empty() ? 1.0 : 0.0;
    for (const ProcessRow& row : rows)
        maxValue = std::max(maxValue, valueOf(row, state.byMemory));
    page.maxValue = std::max(maxValue, 0.0001);

    if (state.query.empty())
        page.title = state.byMemory ? "Using the most memory" : "Using the most CPU";
    else if (rows.size() == 1)
        page.title = "1 match";
    else
        page.title = Format::grouped(static_cast<std::int64_t>(rows.size())) + " matches";
    if (processes.totalCount)
        page.count = Format::grouped(*processes.totalCount) + " processes";
    page.emptyText = state.query.empty() ? "No processes yet. Hang on a second."
                                         : "No processes match \u201C" + state.query + "\u201D.";
    // Tested against the limit rather than the shown rows, so the button stays after expanding and
    // can collapse the list again. With 25 rows and a limit of 8 it reads "Show 17 more", then
    // "Show top 8".
    if (state.query.empty() && page.limit < rows.size()) {
        page.listButton = state.showAll ? "Show top " + std::to_string(page.limit)
                                        : "Show " + std::to_string(rows.size() - page.shown.size()) + " more";
    }
    page.rows = std::move(rows);
    return page;
}

ProcessesModel::Page ProcessesModel::page(const std::optional<ProcessesSnapshotState>& snapshot) const
{
    const ProcessesSnapshotState state = snapshot ? *snapshot : live();
    // Inputs only borrows: its pointers lead to the list, to members and to the optional in
    // m_frozenOrder, and are used within this call alone.
    Inputs inputs;
    inputs.processes = &m_deps.list.processes();
    inputs.search = [this](std::string_view query) { return m_deps.list.search(query); };
    inputs.hidden = &m_quitPIDs.get();
    const auto& frozen = m_frozenOrder.get();
    // The sort switch can write m_byMemory before sortChanged() has dropped the frozen order.
    // Comparing the sort it was taken under keeps a CPU order from being applied to a memory list
    // in between.
    if (!snapshot && frozen && m_frozenByMemory == state.byMemory)
        inputs.frozenOrder = &*frozen;
    inputs.listLength = m_deps.listLength ? m_deps.listLength() : 8;
    Page page = makePage(state, inputs);
    // A confirmation never shows on a row whose pid another process took over (closeIfReplaced closes it).
    if (!snapshot && page.state.confirming &&
        std::any_of(page.rows.begin(), page.rows.end(), [&](const ProcessRow& row) { return isReplacement(row); })) {
        // Only the page's copy of the state is changed, as this method is const; the flag tells
        // closeIfReplaced() to close the confirmation in the model.
        page.state.confirming.reset();
        page.confirmationReplaced = true;
    }
    return page;
}

ProcessesSnapshotState ProcessesModel::live() const
{
    return ProcessesSnapshotState{
        .byMemory = m_byMemory.get(),
        .query = m_query.get(),
        .hovered = m_hovered.get(),
        .confirming = m_confirming.get(),
        .optionDown = m_optionDown.get(),
        .toast = m_toast.get(),
        .showAll = m_showAll.get(),
    };
}

// With no animator, or with Motion::none, the change runs directly. Callers capture locals by
// reference in it, so the change has to run before this returns.
void ProcessesModel::animate(Motion motion, const std::function<void()>& change) const
{
    if (m_deps.animate && motion != Motion::none)
        m_deps.animate(motion, change);
    else
        change();
}

void ProcessesModel::hover(int32_t pid, bool hovering)
{
    animate(hovering ? Motion::hover : Motion::hoverOut, [&] {
        if (hovering)
            m_hovered.set(pid);
        else if (m_hovered.peek() == pid) // a late exit of one row never clears the row hovered now
            m_hovered.set(std::nullopt);
    });
}

void ProcessesModel::ask(int32_t pid, std::optional<uint64_t> startTicks)
{
    // A start time from the row is taken as it is, without asking the quitter. Otherwise the
    // lookup may find nothing; the confirmation still opens, but targetFor() then gives pid 0 and
    // nothing is signalled. m_asked is a plain field, so it is set before m_confirming, whose
    // change is what views see.
    m_asked = startTicks ? std::optional<ProcessQuitter::Target>({pid, startTicks}) : m_deps.quitter.target(pid);
    ShellLog::log([&] { return ShellLogLine::processConfirm(pid, m_asked ? m_asked->startTicks : std::nullopt); });
    m_focusReturn.set(std::nullopt);
    animate(Motion::confirmation, [&] { m_confirming.set(pid); });
}

void ProcessesModel::cancel()
{
    animate(Motion::snappy, [&] {
        // The pid has to be saved before m_confirming is cleared; the other way round there would
        // be no row to return the focus to.
        m_focusReturn.set(m_confirming.peek());
        m_confirming.set(std::nullopt);
    });
}

// Needs a start time on both sides. If pid 412 was asked for with start 9000 and its row now says
// 9500, it is a replacement; if either time is absent, the answer is false.
bool ProcessesModel::isReplacement(const ProcessRow& row) const
{
    return m_confirming.peek() == row.pid && m_asked && m_asked->startTicks && row.startTicks &&
        *m_asked->startTicks != *row.startTicks;
}

void ProcessesModel::closeIfReplaced(const Page& page)
{
    const auto confirming = m_confirming.peek();
    if (!confirming || !page.confirmationReplaced)
        return;
    // Not while the view that made the page is still being built: on the loop's next turn.
    const auto close = [this, pid = *confirming] {
        // By the time this runs the user may have cancelled or opened the confirmation of another
        // row, which must stay open.
        if (m_confirming.peek() != pid)
            return;
        ShellLog::log([&] { return ShellLogLine::processConfirmReplaced(pid); });
        animate(Motion::snappy, [&] { m_confirming.set(std::nullopt); });
    };
    if (m_deps.loop)
        m_deps.loop->post(m_lifetime.guard(close));
    else
        close();
}

ProcessQuitter::Target ProcessesModel::targetFor(const ProcessRow& row) const
{
    // A confirmation open on this pid names its process for good: the one it was asked for, or none (the
    // quit then answers gone). A row showing another process than that one signals nothing.
    if (m_confirming.peek() == row.pid) {
        if (!m_asked || isReplacement(row))
            return {0, std::nullopt};
        return *m_asked;
    }
    // Without a confirmation: the row's own start time names the process it was sampled from; without
    // one, the process on the pid now.
    if (row.startTicks)
        return {row.pid, row.startTicks};
    if (const auto now = m_deps.quitter.target(row.pid))
        return *now;
    // No such process: the quit answers gone. Pid 0 is never signalled.
    return {0, std::nullopt};
}

void ProcessesModel::quit(const ProcessRow& row, bool force)
{
    // Must come first: targetFor() reads m_confirming and m_asked, and both are cleared below.
    const ProcessQuitter::Target target = targetFor(row);
    const ProcessQuitter::Result result = target.pid == 0 ? ProcessQuitter::Result::gone
                                                          : m_deps.quitter.quit(target, force);
    ShellLog::log([&] {
        const char* outcome = target.pid == 0                      ? "not sent"
            : result == ProcessQuitter::Result::ok                 ? "sent"
            : result == ProcessQuitter::Result::gone               ? "gone"
                                                                   : "failed";
        return ShellLogLine::processQuit(row.pid, target.pid == 0 ? row.startTicks : target.startTicks, force,
                                         outcome);
    });
    m_asked.reset();
    const bool delivered = result == ProcessQuitter::Result::ok;
    const std::string name = ProcessRowText::friendlyName(row.name);
    animate(Motion::outcome, [&] {
        m_confirming.set(std::nullopt);
        // A delivered quit means the request went out, not that the process ended. The row is
        // hidden at once on that assumption, and the re-check brings it back if the process is
        // still there.
        if (delivered) {
            m_quitPIDs.modify([&](std::set<int32_t>& pids) { pids.insert(row.pid); });
            showToast(quitText(name, true, force), false);
            m_deps.events.post(AppEvent::processQuit(row.name, force));
        } else {
            m_focusReturn.set(row.pid);
            showToast(quitText(name, false, force), true);
        }
    });
    scheduleToastDismiss();
    if (delivered && m_deps.loop) {
        // The row and target are copied because the caller's row may be gone by then. The 3 s are
        // longer than the 2.4 s a toast stays, so a "still running" toast doesn't cut off the one
        // from this quit.
        m_deps.loop->postAfter(durationFromSeconds(recheckSeconds), Duration::zero(),
                               m_lifetime.guard([this, row, target] { restoreIfStillRunning(row, target); }),
                               TimerClock::bootTime);
    }
}

void ProcessesModel::showToast(std::string text, bool failed)
{
    // The rising id tells apart two toasts with the same text, and the screen uses it as the key
    // of the toast's view.
    m_toast.set(ProcessesToast{std::move(text), failed, m_nextToastID++});
}

void ProcessesModel::scheduleToastDismiss()
{
    if (!m_deps.loop)
        return;
    // Takes the toast now showing, so this has to be called after showToast().
    const std::optional<ProcessesToast> token = m_toast.peek();
    m_deps.loop->postAfter(durationFromSeconds(toastSeconds), Duration::zero(), m_lifetime.guard([this, token] {
        // A newer toast replaced this one: it is cleared by its own timer.
        if (m_toast.peek() == token)
            animate(Motion::smooth, [&] { m_toast.set(std::nullopt); });
    }),
                           TimerClock::bootTime);
}

void ProcessesModel::restoreIfStillRunning(const ProcessRow& row, ProcessQuitter::Target target)
{
    const bool alive = m_deps.quitter.isRunning(target);
    animate(Motion::outcome, [&] {
        // The pid leaves the hidden set whether or not the process ended; otherwise a later
        // process given the same pid would stay hidden.
        m_quitPIDs.modify([&](std::set<int32_t>& pids) { pids.erase(row.pid); });
        if (alive)
            showToast(stillRunningText(ProcessRowText::friendlyName(row.name)), true);
    });
    if (alive)
        scheduleToastDismiss();
}

void ProcessesModel::setByMemory(bool byMemory)
{
    m_byMemory.set(byMemory);
    sortChanged();
}

void ProcessesModel::sortChanged()
{
    // m_asked may keep its old value here: it is consulted only while a confirmation is open, and
    // ask() overwrites it.
    m_frozenOrder.set(std::nullopt);
    m_confirming.set(std::nullopt);
}

void ProcessesModel::toggleShowAll()
{
    animate(Motion::smooth, [&] { m_showAll.set(!m_showAll.peek()); });
}

void ProcessesModel::listHover(bool inside, const std::vector<int32_t>& shownPids)
{
    if (!inside) {
        m_frozenOrder.set(std::nullopt);
        return;
    }
    // Only the first entry takes the order; later calls while the pointer stays inside change
    // nothing. m_frozenByMemory is written first because setting m_frozenOrder is the change that
    // views see.
    if (!m_frozenOrder.peek()) {
        m_frozenByMemory = m_byMemory.peek();
        m_frozenOrder.set(shownPids);
    }
}

bool ProcessesModel::handleKey(const KeyEvent& event)
{
    if (event.kind == KeyEvent::Kind::keyDown && event.escape) {
        if (!m_confirming.peek())
            return false; // the panel handles Escape as usual
        animate(Motion::snappy, [&] {
            m_focusReturn.set(m_confirming.peek());
            m_confirming.set(std::nullopt);
        });
        return true;
    }
    // Returns false even though it used the event, so others still learn about the modifiers.
    if (event.kind == KeyEvent::Kind::modifiersChanged)
        animate(Motion::snappy, [&] { m_optionDown.set(event.alt); });
    return false;
}

void ProcessesModel::appeared()
{
    if (!trimmed(m_query.peek(), TrimSet::spacesAndTabs).empty())
        m_deps.list.setWantsAllProcesses(true);
}

void ProcessesModel::queryChanged(const std::string& before, const std::string& after)
{
    const std::string_view was = trimmed(before, TrimSet::spacesAndTabs);
    const std::string_view now = trimmed(after, TrimSet::spacesAndTabs);
    // Typing a space after "slack" leaves the trimmed text as it was, so nothing is requested.
    // Clearing the text ends the request for all processes.
    if (was != now)
        m_deps.list.setWantsAllProcesses(!now.empty());
}

void ProcessesModel::disappeared() { m_deps.list.setWantsAllProcesses(false); }

std::string ProcessesModel::quitText(const std::string& name, bool delivered, bool force)
{
    if (delivered)
        return (force ? "Force quit " : "Quit ") + name;
    return force ? name + " couldn't be quit." : name + " didn't quit. Try Force quit.";
}

std::string ProcessesModel::stillRunningText(const std::string& name) { return name + " is still running."; }

} // namespace qelvane
