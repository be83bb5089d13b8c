/*
 * Turns what the user does to the Overview's cards into edits of the stored layout. The closures
 * built by `make` either commit one operation at once or begin a drag or resize, which sets the
 * session's fields and hands the pointer to the session's tracker. From then on the tracker's move
 * callback updates a preview held in the session (live order or snapped size), and the stored
 * layout is not written until the end callback commits the result. dragID and resizeID act as
 * guards: a callback for another card, or one that comes after the end has cleared them, returns
 * without effect.
 */
#include "UI/Screens/Overview/BentoActions.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Overview/Layout/LayoutHaptics.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qelvane {

using views::Animation;
using views::withAnimation;

namespace {

// The predicate keeps a plain pointer to the model's metrics store, so it must not outlive the
// model. An id the registry doesn't know counts as unavailable.
LayoutOps::Availability availabilityOf(AppModel& model)
{
    MetricsStore* metrics = &model.metrics();
    return [metrics](const std::string& card) {
        const OverviewCardKind* kind = OverviewCardRegistry::kind(card);
        return kind && kind->available(*metrics);
    };
}

// Follows the pointer without lag.
void withoutAnimation(const std::function<void()>& fn)
{
    views::Transaction t;
    t.disablesAnimations = true;
    views::withTransaction(t, fn);
}

// Builds the id list for the log lines: {"a", "b"} gives "a,b", and an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& ids)
{
    std::string out;
    for (const std::string& id : ids)
        out += (out.empty() ? "" : ",") + id;
    return out;
}

// The result points into `layout.cards`, so callers keep the layout in a local for as long as they
// use the pointer. Null means the layout has no such card.
const OverviewLayout::Card* cardOf(const OverviewLayout& layout, const std::string& id)
{
    const auto it = std::find_if(layout.cards.begin(), layout.cards.end(), [&](const auto& c) { return c.id == id; });
    return it == layout.cards.end() ? nullptr : &*it;
}

// Ends a corner resize: commits the snapped size unless the card already has it.
void finishResize(const std::string& id, LayoutEditSession& session, AppModel& model, const Animation& settle)
{
    // Both the tracker's end callback and the gesture's end lead here. Whichever comes first
    // clears resizeID, so the other stops at this test and nothing is committed twice.
    if (session.resizeID.peek() != id)
        return;
    LayoutStore store(model.settings(), availabilityOf(model));
    const OverviewLayout now = store.layout();
    const OverviewLayout::Card* card = cardOf(now, id);
    // Copied now because the block below clears resizeSize, while the log line after it still
    // needs the value.
    const std::optional<CardSize> target = session.resizeSize.peek();
    session.tracker.stop();
    withAnimation(settle, [&] {
        // A resize that snapped back to the stored size writes nothing. A card missing from the
        // stored layout has no size to compare, so its target is committed.
        if (target && (!card || card->size != *target))
            store.commit(LayoutOps::setting(*target, id, now));
        session.resizeID.set(std::nullopt);
        session.resizeSize.set(std::nullopt);
        session.resizeTranslation.set({});
    });
    ShellLog::log(
        [&] { return "layout resize end " + id + " " + (target ? std::string(rawValue(*target)) : std::string("-")); });
}

} // namespace

void BentoActions::updateTilt(LayoutEditSession& session, double x, bool reduceMotion)
{
    if (reduceMotion)
        return;
    const double now = session.mediaTime();
    // The first move of a drag has no earlier point, and two moves at the same time have no
    // interval to divide by; both just record the point.
    if (session.lastMoveX && session.lastMoveTime < now) {
        // The floor of 1/240 s keeps events that arrive close together from giving huge speeds: 5
        // pt within 1 ms counts as 1200 pt/s, not 5000.
        const double dt = std::max(now - session.lastMoveTime, 1.0 / 240);
        // Smooths the speed by keeping 60 % of the old value. From rest, 10 pt in 0.01 s is 1000
        // pt/s, so the velocity becomes 400 and the tilt below 400 / 900 * 3, about 1.3°.
        session.velocityX = 0.6 * session.velocityX + 0.4 * (x - *session.lastMoveX) / dt;
    }
    session.lastMoveX = x;
    session.lastMoveTime = now;
    const double tilt = std::clamp(session.velocityX / 900 * 3, -3.0, 3.0);
    // Changes of 0.15° or less, about 45 pt/s, don't start a new spring, so small jitter in the
    // speed leaves the card still.
    if (std::abs(tilt - session.dragTilt.peek()) > 0.15)
        withAnimation(Animation::interactiveSpring(0.22, 0.7, 0.25), [&] { session.dragTilt.set(tilt); });
    // Each move replaces the pending rest timer, so the card straightens once the pointer has
    // paused for tiltRestDelay. Without a loop there is no timer, and the tilt holds until the
    // next move or the drop.
    session.tiltReset.cancel();
    if (!session.loop)
        return;
    LayoutEditSession* s = &session;
    session.tiltReset = session.loop->postAfter(durationFromSeconds(tiltRestDelay), [s] {
        s->velocityX = 0;
        withAnimation(Animation::spring(0.4, 0.55, 0), [&] { s->dragTilt.set(0); });
    });
}

void BentoActions::pulse(LayoutEditSession& session, bool reduceMotion)
{
    if (reduceMotion)
        return;
    withAnimation(Animation::spring(0.12, 1.0, 0), [&] { session.dragPulse.set(true); });
    // A second reorder during a swell restarts the wait: with reorders at 0 and 0.08 s the card
    // shrinks back at about 0.19 s, not at 0.11 s.
    session.pulseReset.cancel();
    if (!session.loop)
        return;
    LayoutEditSession* s = &session;
    session.pulseReset = session.loop->postAfter(durationFromSeconds(pulseDelay), [s] {
        withAnimation(Animation::spring(0.32, 0.6, 0), [&] { s->dragPulse.set(false); });
    });
}

void BentoActions::updateDrag(const std::string& id, LayoutEditSession& session, AppModel& model, bool reduceMotion,
                              const Animation& reflow)
{
    // The tracker and the autoscroller both call this, and a call for a card that is no longer the
    // dragged one must not move anything.
    if (session.dragID.peek() != id)
        return;
    // The pointer is kept in window coordinates and converted here with the current grid origin,
    // so a scroll alone changes the result. With a window x of 300, an origin of 40 and a grab at
    // 200, the pointer is at 260 and the card is carried by 60.
    const GridPoint p{session.lastWindowPoint.x - session.bentoOrigin.x,
                      session.lastWindowPoint.y - session.bentoOrigin.y};
    const GridPoint grab = session.dragGrab.peek();
    const GridSize t{p.x - grab.x, p.y - grab.y};
    withoutAnimation([&] { session.dragTranslation.set(t); });
    updateTilt(session, p.x, reduceMotion);

    // The stored layout stays as it was during the drag; the order reached so far goes into the
    // search separately, as liveOrder.
    const OverviewLayout layout = LayoutStore(model.settings(), availabilityOf(model)).layout();
    const LayoutOps::Availability available = availabilityOf(model);
    const GridPoint centre = session.dragStartFrame.peek().centre();
    const LayoutOps::Order best = DragTargetSearch::search({.layout = layout,
                                                            .dragged = id,
                                                            .liveOrder = session.dragOrder.peek(),
                                                            .liftedCentre = {centre.x + t.width, centre.y + t.height},
                                                            .pointer = session.dragPointer(),
                                                            .available = available});
    // Before the first reorder there is no live order, so the visible order stands in. While the
    // search agrees with it dragOrder stays empty, which tells `drop` that there is nothing to
    // commit.
    const LayoutOps::Order current = session.dragOrder.peek().value_or(LayoutOps::visibleOrder(layout, available));
    if (current == best)
        return;
    withAnimation(reflow, [&] { session.dragOrder.set(best); });
    pulse(session, reduceMotion);
    LayoutHaptics::play(LayoutHaptics::Pattern::alignment, session.mediaTime());
    ShellLog::log([&] { return "layout reflow " + joined(best); });
}

void BentoActions::drop(const std::string& id, LayoutEditSession& session, AppModel& model, bool reduceMotion,
                        const Animation& settle)
{
    // The gesture's end and the tracker's end both call this; the first clears dragID and the
    // second returns here.
    if (session.dragID.peek() != id)
        return;
    session.tracker.stop();
    if (session.autoscroll)
        session.autoscroll->stop();
    // Either timer firing after the release would animate the tilt or the pulse with its own
    // spring, across the settle below.
    session.tiltReset.cancel();
    session.pulseReset.cancel();
    // Forgets the last point, so the next drag doesn't take its first speed from where this one
    // ended.
    session.lastMoveX.reset();
    session.velocityX = 0;
    // Copied before the block below clears dragOrder; the log line needs it too.
    const std::optional<LayoutOps::Order> order = session.dragOrder.peek();
    // Fades in within 0.12 s under its own animation, before the fade out scheduled below begins
    // at landingDelay, 0.14 s.
    if (!reduceMotion)
        withAnimation(Animation::easeOut(0.12), [&] { session.landedID.set(id); });
    // The commit and the clearing of the drag fields share one animation, so the card glides from
    // where it was released to its stored place.
    withAnimation(settle, [&] {
        if (order) {
            LayoutStore store(model.settings(), availabilityOf(model));
            store.commit(LayoutOps::applying(*order, store.layout()));
        }
        session.dragID.set(std::nullopt);
        session.dragOrder.set(std::nullopt);
        session.dragTranslation.set({});
        session.dragTilt.set(0);
        session.dragPulse.set(false);
    });
    LayoutHaptics::play(LayoutHaptics::Pattern::generic, session.mediaTime());
    if (!reduceMotion && session.loop) {
        LayoutEditSession* s = &session;
        // Not kept: it clears the mark only while the mark is still its card's. The session outlives
        // its loop's tasks (the screen's or the stills').
        session.loop->postAfter(durationFromSeconds(landingDelay), [s, id] {
            withAnimation(Animation::easeOut(0.55), [&] {
                if (s->landedID.peek() == id)
                    s->landedID.set(std::nullopt);
            });
        });
    }
    ShellLog::log(
        [&] { return "layout drop " + id + " order " + (order ? joined(*order) : std::string("unchanged")); });
}

// With the reading order a, b, c, hiding b selects c and hiding c selects b. An id that is not in
// the list, or is alone in it, leaves nobody selected.
std::optional<std::string> BentoActions::selectionAfterHiding(const std::string& id,
                                                              const std::vector<std::string>& reading)
{
    const auto it = std::find(reading.begin(), reading.end(), id);
    if (it == reading.end())
        return std::nullopt;
    const auto i = static_cast<std::size_t>(it - reading.begin());
    if (i + 1 < reading.size())
        return reading[i + 1];
    if (i > 0)
        return reading[i - 1];
    return std::nullopt;
}

BentoActions BentoActions::make(Inputs in)
{
    // The closures share this one copy of the inputs, which lives as long as any of them does. The
    // session, model and focus pointers inside are not owned and must stay valid for as long as
    // the closures may run.
    auto shared = std::make_shared<const Inputs>(std::move(in));
    const bool reduce = shared->reduceMotion;
    const auto chosen = [reduce](const Animation& normal) {
        return FrozenAnimation::whileCapturing(reduce ? Theme::Motion::fade() : normal);
    };
    const Animation reflow = chosen(Theme::Motion::reflow());
    const Animation settle = chosen(Theme::Motion::settle());
    // Reads the stored layout at the time of the call, so an operation builds on the edits made
    // since these actions were built.
    const auto commit = [shared](auto&& operation) {
        LayoutStore store(shared->model->settings(), availabilityOf(*shared->model));
        store.commit(operation(store.layout()));
    };

    BentoActions a;
    a.beginEditing = [shared, chosen](std::optional<std::string> id) {
        withAnimation(chosen(Theme::Motion::smooth()), [&] {
            PanelNavigation& nav = shared->model->navigation();
            nav.detail.set(std::nullopt);
            nav.editingLayout.set(true);
            shared->session->selectedID.set(std::move(id));
        });
        ShellLog::log([] { return std::string("layout edit begin"); });
    };
    a.endEditing = [shared, chosen] {
        withAnimation(chosen(Theme::Motion::smooth()), [&] {
            shared->session->endInteraction();
            shared->model->navigation().editingLayout.set(false);
        });
        ShellLog::log([] { return std::string("layout edit end"); });
    };
    a.select = [shared](const std::string& id) {
        LayoutEditSession& session = *shared->session;
        withAnimation(Theme::Motion::snappy(), [&] {
            // Selecting the selected card again clears the selection, which the log then shows as
            // "none".
            session.selectedID.set(session.selectedID.peek() == id ? std::nullopt : std::optional<std::string>(id));
        });
        if (shared->keyboardFocus)
            shared->keyboardFocus->set(true);
        ShellLog::log([&] { return "layout select " + session.selectedID.peek().value_or("none"); });
    };
    a.setSize = [commit, reflow](const std::string& id, CardSize size) {
        withAnimation(reflow,
                      [&] { commit([&](const OverviewLayout& l) { return LayoutOps::setting(size, id, l); }); });
    };
    a.hide = [shared, commit, reflow](const std::string& id) {
        withAnimation(reflow, [&] {
            LayoutEditSession& session = *shared->session;
            // Runs before the commit and uses the reading order captured by `make`, where the card
            // still has its neighbours. A selection on another card stays.
            if (session.selectedID.peek() == id)
                session.selectedID.set(selectionAfterHiding(id, shared->result.reading));
            commit([&](const OverviewLayout& l) { return LayoutOps::settingHidden(true, id, l); });
        });
    };
    a.show = [shared, commit, settle](const std::string& id) {
        withAnimation(settle, [&] {
            commit([&](const OverviewLayout& l) { return LayoutOps::settingHidden(false, id, l); });
            shared->session->selectedID.set(id);
        });
    };
    a.step = [shared, reflow](const std::string& id, int delta) {
        LayoutStore store(shared->model->settings(), availabilityOf(*shared->model));
        // The step is worked out from this layout and applied to the same one, so the order and
        // its base agree.
        const OverviewLayout layout = store.layout();
        MetricsStore& metrics = shared->model->metrics();
        const auto available = [&metrics](const std::string& card) {
            const OverviewCardKind* kind = OverviewCardRegistry::kind(card);
            return kind && kind->available(metrics);
        };
        const std::optional<LayoutOps::Order> order = LayoutOps::readingStep(id, delta, layout, available,
                                                                             OverviewCardRegistry::all());
        if (!order)
            return;
        withAnimation(reflow, [&] { store.commit(LayoutOps::applying(*order, layout)); });
        ShellLog::log([&] { return "layout step " + id + " " + std::to_string(delta); });
    };
    a.reset = [shared, reflow] {
        withAnimation(reflow, [&] {
            shared->session->endInteraction();
            LayoutStore(shared->model->settings()).reset();
        });
    };

    AppModel* model = shared->model;
    a.drag = [shared, model, reduce, reflow, settle](const std::string& id, DragPoints value, GridFrame frame) {
        LayoutEditSession& session = *shared->session;
        // The gesture reports many changes during one drag. The first starts the tracker, and
        // restarting it on later ones would reset the grab point.
        if (session.dragID.peek() == id)
            return;
        withAnimation(Theme::Motion::snappy(), [&] {
            session.dragID.set(id);
            session.dragStartFrame.set(frame);
            // The point where the press began, not where the gesture was recognised. With a start
            // at 100 and a first location of 103, the card is at once carried by 3 pt, so the
            // grabbed spot stays under the pointer.
            session.dragGrab.set(value.start);
            session.selectedID.set(id);
            session.dragTranslation.set({});
        });
        // The callbacks below stay with the tracker and the autoscroller and hold plain pointers,
        // so the session and the model must outlive the drag.
        LayoutEditSession* s = &session;
        session.tracker.stop();
        session.tracker.start(
            [s, model, id, reduce, reflow](GridPoint p) {
                // Kept because a scroll calls updateDrag without a new pointer position and relies
                // on this one.
                s->lastWindowPoint = p;
                if (s->autoscroll)
                    s->autoscroll->pointerInWindow = s->tracker.lastEventPoint();
                updateDrag(id, *s, *model, reduce, reflow);
            },
            [s, model, id, reduce, settle] { drop(id, *s, *model, reduce, settle); });
        // Seeds the pointer position from the gesture, since the first updateDrag below runs
        // without waiting for the tracker to report a move.
        session.lastWindowPoint = {session.bentoOrigin.x + value.location.x, session.bentoOrigin.y + value.location.y};
        if (session.autoscroll) {
            session.autoscroll->onScroll = [s, model, id, reduce, reflow](double dy) {
                // Scrolling moves the grid under a resting pointer. With dy at 20 the origin goes
                // from 100 to 80, so a pointer at window y 300 goes from 200 to 220 in the grid;
                // the card stays under it and the target is searched again there.
                s->bentoOrigin.y -= dy;
                updateDrag(id, *s, *model, reduce, reflow);
            };
            // The last pointer position the host saw: the gesture's own.
            session.autoscroll->pointerInWindow = session.tracker.lastEventPoint().value_or(session.lastWindowPoint);
            session.autoscroll->start();
        }
        LayoutHaptics::play(LayoutHaptics::Pattern::generic, session.mediaTime());
        ShellLog::log([&] { return "layout drag begin " + id; });
        updateDrag(id, session, *model, reduce, reflow);
    };
    a.endDrag = [shared, model, reduce, settle](const std::string& id) {
        drop(id, *shared->session, *model, reduce, settle);
    };

    a.resize = [shared, model, reflow, settle](const std::string& id, DragPoints value, GridFrame frame) {
        const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
        LayoutEditSession& session = *shared->session;
        if (!kind || session.resizeID.peek() == id)
            return;
        const OverviewLayout layout = LayoutStore(model->settings(), availabilityOf(*model)).layout();
        const OverviewLayout::Card* stored = cardOf(layout, id);
        // A card the stored layout doesn't list starts from its kind's default size.
        const CardSize startSize = stored ? stored->size : kind->defaultSize;
        withAnimation(Theme::Motion::snappy(), [&] {
            session.resizeID.set(id);
            session.resizeStartFrame.set(frame);
            session.resizeSize.set(startSize);
            session.selectedID.set(id);
        });
        ShellLog::log([&] { return "layout resize begin " + id; });
        // The press in window coordinates, fixed for the whole resize, because the tracker's
        // points are subtracted from it directly.
        const GridPoint anchor{session.bentoOrigin.x + value.start.x, session.bentoOrigin.y + value.start.y};
        LayoutEditSession* s = &session;
        const auto move = [s, id, anchor, startSize, reflow](GridPoint q) {
            if (s->resizeID.peek() != id)
                return;
            const GridSize d{q.x - anchor.x, q.y - anchor.y};
            withoutAnimation([&] { s->resizeTranslation.set(d); });
            CardSize target = startSize;
            // Within 12 pt of the press the target is the starting size, so moving back there
            // undoes the resize. An offset of (6, 8) is 10 pt and keeps it; (9, 12) is 15 pt and
            // may snap.
            if (std::hypot(d.width, d.height) >= resizeDeadZone) {
                const GridFrame start = s->resizeStartFrame.peek();
                // Proposes the starting frame plus the offset: 200 by 100 dragged by (50, 30) asks
                // for 250 by 130. The current snap is passed as well, or the starting size if none
                // is set.
                target = LayoutOps::snappedSize(id, start.width + d.width, start.height + d.height,
                                                s->resizeSize.peek().value_or(startSize), 8,
                                                OverviewCardRegistry::all());
            }
            // The reflow, the haptic and the log happen when the snap changes, not on each pointer
            // move.
            if (s->resizeSize.peek() != target) {
                withAnimation(reflow, [&] { s->resizeSize.set(target); });
                LayoutHaptics::play(LayoutHaptics::Pattern::alignment, s->mediaTime());
                ShellLog::log([&] { return "layout resize snap " + id + " " + std::string(rawValue(target)); });
            }
        };
        const auto endResize = [s, model, settle, id] { finishResize(id, *s, *model, settle); };
        session.tracker.stop();
        session.tracker.start(move, endResize);
        // Applies the distance the gesture has already covered, without waiting for the tracker's
        // next move.
        move({session.bentoOrigin.x + value.location.x, session.bentoOrigin.y + value.location.y});
    };
    a.endResize = [shared, model, settle](const std::string& id) {
        finishResize(id, *shared->session, *model, settle);
    };
    return a;
}

} // namespace qelvane
