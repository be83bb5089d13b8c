#include "UI/Screens/Overview/OverviewScreen.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/InputModifiers.h"
#include "Toolkit/Views/PointerMonitorKey.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/LayoutEditing.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardAvailabilityProbe.h"
#include "UI/Screens/Overview/AddCardsTray.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "UI/Screens/Overview/BentoCardCell.h"
#include "UI/Screens/Overview/BentoLayout.h"
#include "UI/Screens/Overview/EditHint.h"
#include "UI/Screens/Overview/GapSlot.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/LayoutKeyHandler.h"
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Overview/TrayMatch.h"

#include <algorithm>

namespace qelvane {

using namespace views;

namespace {

// The panel page's scroll view, through its controller.
class ControllerScroller final : public BentoAutoscroller::Scroller {
public:
    explicit ControllerScroller(ScrollController* controller) : m_controller(controller) {}
    ScrollController* controller() const { return m_controller; }
    GridFrame viewport() const override
    {
        const Rect r = m_controller->viewportFrame();
        return {r.x, r.y, r.width, r.height};
    }
    double offset() const override { return m_controller->offset(); }
    double maxOffset() const override { return m_controller->maxOffset(); }
    void setOffset(double offset) override { m_controller->setOffset(offset); }

private:
    ScrollController* m_controller;
};

// The window-level pointer monitor of the live host, for the session's tracker.
PointerTracker::Installer trackerInstaller(const PointerMonitorInstaller& monitors)
{
    if (!monitors)
        return {};
    return [monitors](PointerTracker::Handler handler) -> std::shared_ptr<void> {
        std::shared_ptr<EventMonitor> monitor = monitors.install([handler](const InputEvent& e) {
            if (e.kind == InputEvent::Kind::pointerMove)
                handler(PointerTracker::Kind::move, {e.position.x, e.position.y});
            else if (e.kind == InputEvent::Kind::pointerUp && e.button == InputEvent::Button::primary)
                handler(PointerTracker::Kind::up, {e.position.x, e.position.y});
            return false; // it only looks
        });
        return monitor;
    };
}

} // namespace

OverviewScreen::Local::~Local()
{
    if (scrollerSession && scrollerSession->autoscroll && scrollerSession->autoscroll->scrollView == scroller.get())
        scrollerSession->autoscroll->scrollView = nullptr;
    // A record still waiting is written now rather than lost.
    if (pendingRecord)
        std::exchange(pendingRecord, {})();
}

OverviewLayout OverviewScreen::displayed(const OverviewLayout& layout, const LayoutEditSession& session)
{
    OverviewLayout shown = layout;
    if (const auto& order = session.dragOrder.get())
        shown = LayoutOps::applying(*order, shown);
    const auto& resizeID = session.resizeID.get();
    const auto& resizeSize = session.resizeSize.get();
    if (resizeID && resizeSize)
        shown = LayoutOps::setting(*resizeSize, *resizeID, shown);
    return shown;
}

double OverviewScreen::gridHeight(std::int64_t rows, const LayoutEditSession& session)
{
    const double base = rows < 1 ? 0 : GridMetrics::height(rows);
    if (!session.interacting())
        return base;
    return std::max({base, session.dragStartFrame.get().maxY(), session.resizeStartFrame.get().maxY()});
}

std::vector<OverviewCardKind> OverviewScreen::trayKinds(const OverviewLayout& stored,
                                                        const CardAvailability& availability)
{
    std::vector<OverviewCardKind> kinds;
    for (const OverviewLayout::Card& card : stored.cards) {
        if (!card.hidden || !availability.isAvailable(card.id))
            continue;
        if (const OverviewCardKind* kind = OverviewCardRegistry::kind(card.id))
            kinds.push_back(kind->face(availability.isStandingIn(card.id)));
    }
    return kinds;
}

void OverviewScreen::logFrames(const BentoPacker::Result& result, GridPoint origin)
{
    if (!ShellLog::enabled() || result.reading.empty())
        return;
    for (const std::string& id : result.reading) {
        const std::optional<GridFrame> f = result.frame(id);
        if (!f)
            continue;
        const Rect frame{f->x + origin.x, f->y + origin.y, f->width, f->height};
        LayoutQA::record(id, frame);
        LayoutQA::record("grip." + id, Rect{frame.x + frame.width - 20, frame.y + frame.height - 20, 16, 16});
        LayoutQA::record("badge." + id, Rect{frame.x - 7, frame.y - 7, 20, 20});
        ShellLog::log([&] {
            return ShellLog::format("layout frame %s %.0f %.0f %.0f %.0f", id.c_str(), frame.x, frame.y, frame.width,
                                    frame.height);
        });
    }
}

bool OverviewScreen::reducesMotion(bool system, bool forcedByGrid) { return system || forcedByGrid; }

bool OverviewScreen::scrollsAtEdges(bool editing, bool snapshot, bool hasAutoscroller)
{
    return editing && !snapshot && hasAutoscroller;
}

std::vector<GridRect> OverviewScreen::gaps(const BentoPacker::Result& result)
{
    std::vector<GridRect> rects;
    for (const auto& [id, rect] : result.rects)
        rects.push_back(rect);
    return BentoPacker::gaps(rects, result.columns, result.rows);
}

OverviewScreen::CellMotion OverviewScreen::cellMotion(const std::string& id,
                                                      const std::map<std::string, DragTargetSearch::Reflow>& reflow,
                                                      bool reduceMotion)
{
    const auto entry = reflow.find(id);
    if (entry == reflow.end())
        return {};
    return {.delay = reduceMotion ? 0 : entry->second.delay, .layer = entry->second.layer};
}

std::string OverviewScreen::gapKey(const GridRect& gap)
{
    return ShellLog::format("gap.%lld.%lld.%lld.%lld", static_cast<long long>(gap.col), static_cast<long long>(gap.row),
                            static_cast<long long>(gap.cols), static_cast<long long>(gap.rows));
}

std::string OverviewScreen::dropKey(const GridFrame& landing)
{
    return ShellLog::format("drop.%.0f.%.0f.%.0f.%.0f", landing.x, landing.y, landing.width, landing.height);
}

double OverviewScreen::bottomPadding(bool editing) { return editing ? 6.0 : 0.0; }

bool OverviewScreen::takesKeys(bool editing, bool snapshot) { return editing && !snapshot; }

bool OverviewScreen::recordsFrames(bool editing, bool interacting) { return editing && !interacting; }

bool OverviewScreen::leavingEndsEditing(bool snapshot, bool editing) { return !snapshot && editing; }

namespace {

struct Placed {
    double z = 0;
    BentoChild child;
};

// The session's scroll view for edge scrolling: the enclosing page's, kept while its controller stays.
void attachScroller(OverviewScreen::Local& local, LayoutEditSession& session, ScrollController* controller)
{
    auto* current = static_cast<ControllerScroller*>(local.scroller.get());
    if (controller && (!current || current->controller() != controller))
        local.scroller = std::make_unique<ControllerScroller>(controller);
    if (!controller)
        local.scroller.reset();
    session.autoscroll->scrollView = local.scroller.get();
    local.scrollerSession = &session;
}

// What the grid is built from in one evaluation.
struct GridInputs {
    const OverviewScreen& screen;
    OverviewScreen::Local& local;
    LayoutEditSession& session;
    const CardAvailability& availability;
    const OverviewLayout& shown;
    const BentoPacker::Result& result;
    const BentoActions& actions;
    bool editing;
    bool reduceMotion;
};

// The grid's children, back to front: the gap outlines while editing, the cards, the drop placeholder under
// a drag and the resize ghost. Each stands where the grid places it while the grid's height animates.
std::vector<BentoChild> gridChildren(const GridInputs& in,
                                     const std::map<std::string, DragTargetSearch::Reflow>& choreography)
{
    const BentoPacker::Result& result = in.result;
    LayoutEditSession& session = in.session;
    std::vector<Placed> placed;
    if (in.editing)
        for (const GridRect& gap : OverviewScreen::gaps(result)) {
            const GridFrame frame = GridMetrics::frame(gap);
            placed.push_back({OverviewScreen::gapDepth,
                              {frame, bentoPlaced(GapSlot{}, frame, 0)
                                          .transition(Transition::opacity()
                                                          .animation(Theme::Motion::fade())
                                                          .standingAtLayout())
                                          .id(Key(OverviewScreen::gapKey(gap)))}});
        }
    const std::optional<std::string>& dragID = session.dragID.get();
    const auto count = static_cast<std::int64_t>(result.reading.size());
    for (std::int64_t index = 0; index < count; ++index) {
        const std::string& id = result.reading[static_cast<std::size_t>(index)];
        const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
        if (!kind)
            continue;
        const auto card = std::find_if(in.shown.cards.begin(), in.shown.cards.end(),
                                       [&](const auto& c) { return c.id == id; });
        const std::optional<GridFrame> slot = result.frame(id);
        if (card == in.shown.cards.end() || !slot)
            continue;
        const BentoCardCell::State state = BentoCardCell::state(id, in.editing, in.reduceMotion, session);
        const OverviewScreen::CellMotion motion = OverviewScreen::cellMotion(id, choreography, in.reduceMotion);
        const GridFrame frame = dragID == id
            ? DragTargetSearch::liftedFrame(*slot, session.dragStartFrame.get(), session.dragGrab.get())
            : *slot;
        View cell = BentoCardCell{.kind = kind->face(in.availability.isStandingIn(id)),
                                  .card = *card,
                                  .context = CardContext{.size = card->size,
                                                         .rank = index,
                                                         .playEntrance = in.screen.playEntrance,
                                                         .height = slot->height},
                                  .frame = frame,
                                  .position = index,
                                  .count = count,
                                  .editing = in.editing,
                                  .session = &session,
                                  .actions = in.actions,
                                  .reflowLayer = motion.layer};
        cell = View(TrayMatch{std::move(cell), id, in.local.trayNamespace, TrayMatch::Role::card})
                   .transition(Transition::scale(0.86).combined(Transition::opacity()));
        placed.push_back({BentoCardCell::zOrder(state, motion.layer),
                          {frame, bentoPlaced(std::move(cell), frame, motion.delay).id(Key(id))}});
    }
    if (dragID)
        if (const std::optional<GridFrame> landing = result.frame(*dragID))
            placed.push_back({OverviewScreen::dropDepth,
                              {*landing, bentoPlaced(DropPlaceholder{}, *landing, 0)
                                             .transition(Transition::opacity()
                                                             .animation(Theme::Motion::fade())
                                                             .standingAtLayout())
                                             .id(Key(OverviewScreen::dropKey(*landing)))}});
    if (session.resizeID.get()) {
        const GridSize t = session.resizeTranslation.get();
        const GridFrame ghost = ResizeGhost::frame(session.resizeStartFrame.get(), t.width, t.height);
        placed.push_back({OverviewScreen::resizeGhostDepth,
                          {ghost, bentoPlaced(ResizeGhost{}, ghost, 0).id(Key(std::string("resize-ghost")))}});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.z < b.z; });
    std::vector<BentoChild> children;
    for (Placed& p : placed)
        children.push_back(std::move(p.child));
    return children;
}

// The grid, reporting the cards' availability and following its origin for the frames' records.
View gridView(double height, std::vector<BentoChild> children, OverviewScreen::Local& local,
              LayoutEditSession& session)
{
    LayoutEditSession* sessionPtr = &session;
    Observable<std::optional<CardAvailability>>* availabilityState = &local.availability;
    return bentoGrid(height, std::move(children))
        .coordinateSpace("bento")
        .background(CardAvailabilityProbe{[availabilityState](const CardAvailability& reported) {
            if (availabilityState->peek() != reported)
                availabilityState->set(reported);
        }})
        .onGeometryChange([sessionPtr](const Rect& frame) {
            const GridPoint old = sessionPtr->bentoOrigin;
            LayoutQA::shiftCards(frame.x - old.x, frame.y - old.y);
            sessionPtr->bentoOrigin = {frame.x, frame.y};
        });
}

// The page's column: in edit mode the hint above the grid and the add-cards tray below it.
View pageColumn(View grid, std::vector<OverviewCardKind> trayKinds, const BentoActions& actions,
                OverviewScreen::Local& local, bool editing)
{
    View hint = layoutQAFrame(EditHint{}, "hint").transition(Transition::opacity().combined(Transition::offset(0, -6)));
    View tray = View(AddCardsTray{std::move(trayKinds), actions, local.trayNamespace, 3})
                    .transition(Transition::opacity().combined(Transition::offset(0, 8)));
    return VStack(HAlign::leading, 0, {when(editing, std::move(hint)), std::move(grid), when(editing, std::move(tray))})
        .padding(EdgeInsets{4, 0, OverviewScreen::bottomPadding(editing), 0})
        // Behind everything, so only a tap that no card takes lands here.
        .background(Spacer(0)
                        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity})
                        .contentShape(Shape::rect())
                        .onTapGesture([editing, end = actions.endEditing] {
                            if (editing)
                                end();
                        })
                        .accessibilityHidden());
}

// Edit mode on: the grid takes the keys, the session gets its autoscroller and the frames are recorded after
// a moment; off: the interaction and the selection end.
std::function<void(bool)> editModeChange(OverviewScreen::Local& local, LayoutEditSession& session, MainLoop* loop,
                                         const BentoPacker::Result& result)
{
    OverviewScreen::Local* state = &local;
    LayoutEditSession* sessionPtr = &session;
    return [state, sessionPtr, loop, result](bool on) {
        if (on) {
            state->keyboardFocus.set(true);
            if (!sessionPtr->autoscroll && loop)
                sessionPtr->autoscroll = std::make_unique<BentoAutoscroller>(*loop);
            if (ShellLog::enabled() && loop) {
                const GridPoint originNow = sessionPtr->bentoOrigin;
                state->pendingRecord = [result, originNow] { OverviewScreen::logFrames(result, originNow); };
                state->frameRecord =
                    loop->postAfter(durationFromSeconds(OverviewScreen::frameRecordDelay), [state, sessionPtr, result] {
                        state->pendingRecord = {};
                        OverviewScreen::logFrames(result, sessionPtr->bentoOrigin);
                    });
            }
        } else {
            sessionPtr->endInteraction();
            sessionPtr->selectedID.set(std::nullopt);
            state->keyboardFocus.set(false);
        }
    };
}

} // namespace

View OverviewScreen::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const bool reduceMotion = reducesMotion(cx.env<ReduceMotionKey>(), cx.env<LayoutForceReduceMotionKey>());
    const bool isSnapshot = cx.env<IsSnapshotKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();

    LayoutEditSession* override = cx.env<LayoutSessionOverrideKey>();
    LayoutEditSession& session = override ? *override : local.ownSession;
    const bool editing = model->navigation().editingLayout.get();
    session.loop = loop;
    session.tracker.setLoop(loop);
    session.tracker.setInstaller(trackerInstaller(cx.env<PointerMonitorKey>()));
    // The scroll view the grid sits in, for edge scrolling during a drag (not in stills).
    if (scrollsAtEdges(editing, isSnapshot, session.autoscroll != nullptr))
        attachScroller(local, session, cx.env<EnclosingScrollKey>());
    // Before the probe's first report availability is worked out here, so no unavailable card flashes in.
    // Only then: reading the metrics would make every sample re-evaluate the whole grid.
    const std::optional<CardAvailability>& reported = local.availability.get();
    const CardAvailability availability = reported ? *reported : CardAvailability(model->metrics());
    const auto available = [&availability](const std::string& id) { return availability.isAvailable(id); };
    const OverviewLayout stored = LayoutStore(model->settings(), available).layout();
    const OverviewLayout shown = displayed(stored, session);
    const BentoPacker::Result result = BentoPacker::pack(
        OverviewLayoutResolver::items(shown.cards, available, OverviewCardRegistry::all()), GridMetrics::columns);
    const BentoActions actions = BentoActions::make({.session = &session,
                                                     .model = model,
                                                     .result = result,
                                                     .reduceMotion = reduceMotion,
                                                     .keyboardFocus = &local.keyboardFocus});
    const bool interacting = session.interacting();
    const double height = gridHeight(result.rows, session);
    // The staggered reflow of a drag with a live order; nothing otherwise.
    std::map<std::string, DragTargetSearch::Reflow> choreography;
    if (session.dragOrder.get())
        choreography = DragTargetSearch::reflowChoreography(stored, result, session.dragID.get(), available);
    const GridInputs in{*this, local, session, availability, shown, result, actions, editing, reduceMotion};
    View grid = gridView(height, gridChildren(in, choreography), local, session);

    View column = pageColumn(std::move(grid), trayKinds(stored, availability), actions, local, editing);

    // Keys reach the grid first while editing; whatever it leaves goes on (an unused Escape closes the panel).
    LayoutEditSession* sessionPtr = &session;
    column = View(std::make_shared<const FocusableDesc>(std::move(column), takesKeys(editing, isSnapshot),
                                                        std::function<void(bool)>{}, &local.keyboardFocus))
                 .onKeyPress([editing, actions, sessionPtr, model, stored, result, reduceMotion](const InputEvent& e) {
                     if (!editing || e.kind != InputEvent::Kind::keyDown)
                         return false;
                     return LayoutKeyHandler{*sessionPtr, *model, stored, result, actions, reduceMotion}.handle(e);
                 });

    const auto editModeChanged = editModeChange(local, session, loop, result);
    return column.environment<OverviewReturningKey>(returning)
        .environment<OverviewFocusReturnKey>(focusReturn)
        .environment<LayoutEditingKey>(editing)
        .onAppear([editModeChanged, editing] {
            if (editing)
                editModeChanged(true);
        })
        .onChange(editing, [editModeChanged](bool, bool now) { editModeChanged(now); })
        .onChange(result,
                  [editing, sessionPtr](const BentoPacker::Result&, const BentoPacker::Result& now) {
                      if (recordsFrames(editing, sessionPtr->interacting()))
                          logFrames(now, sessionPtr->bentoOrigin);
                  })
        .onChange(interacting,
                  [editing, sessionPtr, result](bool, bool now) {
                      if (recordsFrames(editing, now))
                          logFrames(result, sessionPtr->bentoOrigin);
                  })
        .onDisappear([sessionPtr, model, isSnapshot] {
            sessionPtr->endInteraction();
            if (leavingEndsEditing(isSnapshot, model->navigation().editingLayout.peek()))
                model->navigation().editingLayout.set(false);
        });
}

} // namespace qelvane
