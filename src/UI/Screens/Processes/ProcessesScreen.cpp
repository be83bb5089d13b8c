/*
 * Draws the Processes tab from a single ProcessesModel::Page and sends the user's input back to
 * the model. The first body() call builds the list, quitter and model into local.parts, where
 * later calls find them again. Each call then asks for a page, closes a replaced confirmation, and
 * lays out controls, title line, list and footer. With a frozen snapshot state the page comes from
 * that state instead, and the appear, key and change hooks are left out. Long live lists draw only
 * a window of rows, chosen from the list's position.
 */
#include "UI/Screens/Processes/ProcessesScreen.h"

#include "Model/AppModel.h"
#include "Core/Util/TextTrim.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextField.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/FormSegmented.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Processes/ProcessRowView.h"
#include "UI/Screens/Common/PanelPageHeight.h"

#include <algorithm>
#include <cstdlib>

namespace qelvane {

using namespace views;

namespace {

// The square frame gives every symbol the same width and height for its size, so swapping one for
// another doesn't shift its neighbours.
View symbol(const std::string& name, double size, gfx::FontWeight weight = gfx::FontWeight::regular)
{
    return Symbol(name).font(Theme::Typography::symbol(size, weight)).frame(size, size);
}

// Reduced motion replaces only the confirmation and outcome curves with a fade; the others are the
// same either way. No curve means the change is applied without animation.
std::optional<Animation> curve(ProcessesModel::Motion motion, bool reduceMotion)
{
    using Motion = ProcessesModel::Motion;
    switch (motion) {
    case Motion::none: return std::nullopt;
    case Motion::hover: return Theme::Motion::hover();
    case Motion::hoverOut: return Theme::Motion::hoverOut();
    case Motion::snappy: return Theme::Motion::snappy();
    case Motion::smooth: return Theme::Motion::smooth();
    case Motion::confirmation:
        return FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::snappy());
    case Motion::outcome:
        return FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth());
    }
    return std::nullopt;
}

// A null live means a scene that is only read: the query is drawn as plain text, since a text
// field would need an observable to write to.
View searchBox(const ProcessesSnapshotState& state, ProcessesModel* live)
{
    Children parts;
    parts.add(symbol("magnifyingglass", 11, gfx::FontWeight::semibold).foregroundStyle(Hierarchy::secondary));
    if (live) {
        Observable<std::string>* query = &live->query();
        parts.add(View(TextField{.text = query, .placeholder = "Search processes"}));
        // Tests the untrimmed text, so a query made only of spaces can be cleared as well.
        if (!state.query.empty()) {
            parts.add(symbol("xmark.circle.fill", 13)
                          .foregroundStyle(Hierarchy::tertiary)
                          .contentShape(Shape::rect())
                          .onTapGesture([query] { query->set(""); })
                          .accessibilityElement()
                          .accessibilityLabel("Clear search")
                          .accessibilityAddTraits(AccessibilityTraits::isButton));
        }
    } else {
        // Imitates the text field: the placeholder in a fainter style when empty, and the full
        // width so that the box keeps its size.
        const bool empty = state.query.empty();
        parts.add(Text(empty ? "Search processes" : state.query)
                      .lineLimit(1)
                      .foregroundStyle(empty ? Style(Hierarchy::secondary).opacity(0.7) : Style(Hierarchy::primary))
                      .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()}));
    }
    const Shape box = Shape::roundedRect(10);
    return HStack(VAlign::center, 6, std::move(parts))
        .font(Theme::Typography::body())
        .padding(EdgeInsets{0, 8, 0, 8})
        .frame(std::nullopt, 30)
        .frame(View::Flex{.maxWidth = kInfinity})
        .background(box.fill(Theme::Surface::controlFill()))
        .overlay(
            box.strokeBorder(Theme::Surface::hairline(), 0.5).allowsHitTesting(false)); // the outline takes no clicks
}

} // namespace

// Only the provider named "system" gets the live quitter. With any other provider the rows need
// not be processes of this machine, so their pids must not reach it.
std::unique_ptr<ProcessQuitter> ProcessesScreen::quitterFor(const AppModel& model)
{
    return model.provider().providerName() == "system" ? ProcessQuitter::live() : ProcessQuitter::refusing();
}

// Gives the half-open range of rows to draw: one chunk before the current one, for scrolling back,
// and windowRows counted from its start. If chunks were 20 rows and the window 60, chunk 2 of 200
// rows would start at 40 and give 20 to 100. A chunk beyond the end gives an empty range at count,
// as when the list has just become shorter.
std::pair<std::size_t, std::size_t> ProcessesScreen::windowRange(std::size_t count, int chunk)
{
    // A negative chunk counts as 0; cast to an unsigned type it would become a huge row number.
    const std::size_t start = static_cast<std::size_t>(std::max(chunk, 0)) * windowChunkRows;
    // The comparison comes before the subtraction because the numbers are unsigned: chunk 0 would
    // otherwise wrap round instead of stopping at row 0.
    const std::size_t first = std::min(count, start > windowChunkRows ? start - windowChunkRows : 0);
    const std::size_t last = std::min(count, start + windowRows);
    // body() builds iterators and a row count from this pair, so it relies on first being at most
    // last and last at most count.
    return {first, std::max(first, last)};
}

ProcessesModel::KeyEvent ProcessesScreen::keyEvent(const InputEvent& event)
{
    ProcessesModel::KeyEvent key;
    // Every kind except modifiersChanged becomes keyDown. The Escape test below therefore looks at
    // the original event's kind, so another kind can't pass for an Escape press.
    key.kind = event.kind == InputEvent::Kind::modifiersChanged ? ProcessesModel::KeyEvent::Kind::modifiersChanged
                                                                : ProcessesModel::KeyEvent::Kind::keyDown;
    key.escape = event.kind == InputEvent::Kind::keyDown && event.key == KeyboardShortcut::escapeKey;
    key.alt = event.has(InputEvent::alt);
    return key;
}

// The text is cut in the middle when space is short, which keeps both the start of the name and
// the outcome at the end. Symbol and text are combined into one element for the screen reader.
View ProcessesScreen::toastView(const Toast& toast)
{
    return HStack(VAlign::center, 6,
                  {symbol(toast.failed ? "exclamationmark.triangle.fill" : "checkmark.circle.fill", 13)
                       .foregroundStyle(toast.failed ? Theme::Status::warn() : Theme::Status::ok()),
                   Text(toast.text)
                       .font(Theme::Typography::bodyEmphasis())
                       .lineLimit(1)
                       .truncationMode(Truncation::middle)})
        .padding(EdgeInsets{0, 4, 0, 4})
        .frame(std::nullopt, 30)
        .accessibilityElement(AccessibilityChildren::combine);
}

View ProcessesScreen::body(Ctx& cx, Local& local) const
{
    AppModel* app = cx.env<AppModelKey>();
    // Without an app model in the environment there is nothing to show or to act on.
    if (!app)
        return View();
    const std::optional<ProcessesSnapshotState>& frozen = cx.env<ProcessesSnapshotStateKey>();
    // Broader than frozen: a snapshot without a frozen state still shows the live model, but draws
    // all its rows without a window, installs no hooks and has an inactive list button.
    const bool qa = frozen.has_value() || cx.env<IsSnapshotKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    // Kept in local so that the query, the confirmation and running timers survive a rebuild; a
    // new model on each call would lose them all.
    if (!local.parts) {
        local.parts = std::make_shared<Parts>();
        Parts& made = *local.parts;
        // The list and the quitter are made before the model because its Dependencies hold
        // references to them. All three live in the same Parts.
        made.list = std::make_unique<StoreProcessList>(app->metrics());
        made.quitter = quitterFor(*app);
        const std::optional<std::string> seeded = app->qa().value(queryVariable);
        // The callback below reads the setting each time a page is made, so a changed list length
        // takes effect without a new model.
        AppSettings* settings = &app->settings();
        made.model = std::make_unique<ProcessesModel>(ProcessesModel::Dependencies{
            .list = *made.list,
            .quitter = *made.quitter,
            .events = app->events(),
            .loop = cx.env<UIRuntimeKey>().resolvedLoop(),
            .listLength = [settings] { return settings->monitoring.processListSize.get(); },
            .animate =
                [reduceMotion](ProcessesModel::Motion motion, const std::function<void()>& change) {
                    withAnimation(curve(motion, reduceMotion), change);
                },
            .initialQuery = seeded.value_or(""),
        });
    }
    ProcessesModel* model = local.parts->model.get();
    const ProcessesModel::Page page = model->page(frozen);
    // Must follow page(), which sets the flag this acts on. A frozen page says nothing about the
    // live confirmation and is left out.
    if (!frozen)
        model->closeIfReplaced(page);
    const ProcessesSnapshotState& state = page.state;
    // get() is called inside focusReturn(), so a rebuild follows when the row to be focused
    // changes. A frozen scene never moves the focus.
    const std::optional<int32_t> focusReturn = frozen ? std::nullopt : model->focusReturn();
    const MetricColor& cpu = Theme::Palette::cpu();

    // Controls.
    // A scene's state is only read: its switch shows the state through a value of its own.
    static Observable<bool> shownCPU{false}, shownMemory{true};
    // The binding keeps a pointer to the value, which is why the two stand-alone values are static
    // and not locals of this call.
    Observable<bool>* sortValue = frozen ? (state.byMemory ? &shownMemory : &shownCPU) : &model->byMemory();
    View sortSwitch = FormSegmented<bool>{
        .options = {{false, "CPU", std::string("cpu")}, {true, "Memory", std::string("memorychip")}},
        .selection = Binding<bool>{sortValue},
        .height = 30,
        .accessibilityLabel = "Sort by",
    };
    View controls = HStack(VAlign::center, 8, {searchBox(state, frozen ? nullptr : model), sortSwitch});

    View titleLine = HStack(VAlign::center, 8,
                            {Text(page.title).layoutPriority(1), Spacer(),
                             Text(page.count).monospacedDigit().layoutPriority(1)})
                         .font(Theme::Typography::label())
                         .foregroundStyle(Hierarchy::secondary)
                         .lineLimit(1)
                         .padding(EdgeInsets{0, 8, 0, 8});

    // The list.
    Children listItems;
    if (page.shown.empty()) {
        listItems.add(Text(page.emptyText)
                          .font(Theme::Typography::body())
                          .foregroundStyle(Hierarchy::secondary)
                          .multilineTextAlignment(TextAlignment::center)
                          .frame(View::Flex{.maxWidth = kInfinity})
                          .frame(std::nullopt, 64));
    } else {
        // The handlers copy the pid, the row and the model pointer because they run after this
        // call has returned. onAsk passes the row's start time along, so the confirmation belongs
        // to the process that was sampled and not to whichever holds the pid at the click.
        const auto rowView = [&](const ProcessRow& row) {
            const int32_t pid = row.pid;
            return View(ProcessRowView{
                            .row = row,
                            .byMemory = state.byMemory,
                            .share = page.share(row),
                            .hovered = state.hovered == pid,
                            .confirming = state.confirming == pid,
                            .optionDown = state.optionDown,
                            .searchQuery = page.trimmedQuery,
                            .onHover = [model, pid](bool inside) { model->hover(pid, inside); },
                            .onAsk = [model, pid, ticks = row.startTicks] { model->ask(pid, ticks); },
                            .onCancel = [model] { model->cancel(); },
                            .onQuit = [model, row](bool force) { model->quit(row, force); },
                            .takesFocus = focusReturn == pid,
                            .onFocusTaken = [model] { model->focusReturned(); },
                        })
                .transition(Transition::opacity());
        };
        // Keyed by pid, so a row keeps its identity, and with it its view state, when the sort
        // moves it.
        const auto keyOf = [](const ProcessRow& row) { return std::to_string(row.pid); };
        // Short lists and snapshots draw every row; the window is only worth its bookkeeping above
        // the threshold.
        if (!qa && page.shown.size() > windowThreshold) {
            // Rows out of reach of the window stand as empty space of their height.
            const auto [first, last] = windowRange(page.shown.size(), local.parts->windowChunk.get());
            // Each gap is as tall as the rows it stands for, so the list's total height stays the
            // same as the window moves. For 200 rows and a range of 20 to 100, that is 20 rows of
            // space, 80 drawn rows and 100 rows of space. This works only while a drawn row is
            // exactly ProcessRowView::height tall. The fixed keys let a gap change height without
            // becoming another view.
            const auto gap = [](std::size_t rows, const char* key) {
                return Shape::rect()
                    .fill(gfx::Color::clear())
                    .frame(std::nullopt, static_cast<double>(rows) * ProcessRowView::height)
                    .allowsHitTesting(false)
                    .id(Key(std::string(key)));
            };
            listItems.add(gap(first, "above"));
            const std::vector<ProcessRow> near(page.shown.begin() + static_cast<std::ptrdiff_t>(first),
                                               page.shown.begin() + static_cast<std::ptrdiff_t>(last));
            listItems.add(ForEach(near, keyOf, rowView));
            listItems.add(gap(page.shown.size() - last, "below"));
        } else {
            listItems.add(ForEach(page.shown, keyOf, rowView));
        }
    }
    // Takes all shown rows, including those outside the window, so the order frozen on hover
    // covers the whole list and not just the drawn part.
    std::vector<int32_t> shownPids;
    for (const ProcessRow& row : page.shown)
        shownPids.push_back(row.pid);
    View list = VStack(HAlign::center, 0, std::move(listItems));
    if (!frozen)
        list = list.onHover([model, shownPids](bool inside) { model->listHover(inside, shownPids); });
    // The same condition as for drawing the window, so the position is tracked only when
    // windowChunk is used.
    if (!qa && page.shown.size() > windowThreshold) {
        Observable<int>* chunk = &local.parts->windowChunk;
        list = list.onGeometryChange([chunk](const Rect& frame) {
            // Turns the distance scrolled into whole chunks. With chunks of 20 rows, each 30 high,
            // a stretch is 600, and a frame.y of -1250 gives 2.08, cut to chunk 2. A list not yet
            // scrolled past its top gives 0.
            const double stretch = static_cast<double>(windowChunkRows) * ProcessRowView::height;
            chunk->set(static_cast<int>(std::max(0.0, -frame.y) / stretch));
        });
    }

    // The footer.
    View leading;
    // A toast takes the place of the list button, which returns when the toast goes. Its id is
    // part of the key, so a toast that follows another counts as a new view and gets its own
    // transition.
    if (state.toast) {
        leading = toastView(*state.toast)
                      .transition(Transition::asymmetric(Transition::move(Edge::bottom).combined(Transition::opacity()),
                                                         Transition::opacity()))
                      .id(Key("toast." + std::to_string(state.toast->id)));
    } else if (page.listButton) {
        leading = View(FormButton{.variant = FormButton::Variant::plain(cpu.ink),
                                  .label = HStack(VAlign::center, 3,
                                                  {Text(*page.listButton),
                                                   symbol(state.showAll ? "chevron.up" : "chevron.down", 9,
                                                          gfx::FontWeight::bold)}),
                                  .action =
                                      [model, qa] {
                                          // The button is still drawn in a snapshot but must not
                                          // change the model there.
                                          if (!qa)
                                              model->toggleShowAll();
                                      }})
                      .transition(Transition::opacity())
                      .id(Key(std::string("listButton")));
    }
    AppActions* actions = &app->actions();
    // While a toast is read the button keeps only its symbols (its name stays in its help and for the
    // screen reader), so neither the toast nor the button's name is cut.
    Children monitorLabel;
    monitorLabel.add(symbol("waveform.path.ecg.rectangle", 13));
    if (!state.toast)
        monitorLabel.add(Text(monitorTitle));
    monitorLabel.add(symbol("arrow.up.right", 9, gfx::FontWeight::bold).foregroundStyle(Hierarchy::secondary));
    View monitorButton = View(FormButton{.variant = FormButton::Variant::secondary(),
                                         .label = HStack(VAlign::center, 4, std::move(monitorLabel)),
                                         .action = [actions] { actions->openActivityMonitor(); }})
                             .layoutPriority(1);
    // With its text left out the label holds only symbols, so the name has to be supplied
    // separately.
    if (state.toast)
        monitorButton = monitorButton.accessibilityLabel(monitorTitle).help(monitorTitle);
    // The button stays visible but disabled when no monitor can be opened, and its help gives the
    // reason.
    if (!actions->canOpenActivityMonitor())
        monitorButton = monitorButton.environment<IsEnabledKey>(false).help(AppActions::kNoSystemMonitorHelp);
    // A toast is read once and goes: while it shows, it is laid out whole before the button.
    const double leadingPriority = state.toast ? 2 : 0.5;
    // The button has priority 1. A toast with 2 is laid out ahead of it, while the list button
    // with 0.5 gives way to it.
    View footer = HStack(VAlign::center, 0,
                         {ZStack(Alignment::leading(), {leading}).layoutPriority(leadingPriority), Spacer(6),
                          monitorButton})
                      .padding(EdgeInsets{4, 4, 0, 0});

    View content = VStack(HAlign::leading, 8, {controls, titleLine, list, footer}).padding(EdgeInsets{4, 0, 0, 0});

    // In a snapshot none of this runs: no keys are watched and the store is never asked for all
    // processes.
    if (!qa) {
        // The hooks share ownership, so the model and the monitor still exist when a late
        // disappear arrives.
        std::shared_ptr<Parts> my = local.parts;
        // peek() is enough here because page() has already registered interest in the query.
        // Comparing the trimmed text means that added spaces don't count as a change.
        const std::string trimmedLive(trimmed(model->query().peek(), TrimSet::spacesAndTabs));
        // The sort switch writes byMemory through its binding without calling the model, so the
        // last hook is what runs sortChanged() for it. After setByMemory() it runs a second time,
        // which only clears values that are already empty.
        content = content
                      .onAppear([my] {
                          // A second appear without a disappear in between must not install
                          // another monitor, or replace the one in use.
                          if (!my->monitor) {
                              // A plain pointer on purpose: the monitor is stored in Parts, so a
                              // handler owning Parts would keep it alive through itself for as
                              // long as the monitor is installed.
                              ProcessesModel* m = my->model.get();
                              my->monitor = EventMonitor::install(
                                  EventMonitor::keyDown | EventMonitor::modifiersChanged,
                                  [m](const InputEvent& e) { return m->handleKey(keyEvent(e)); });
                          }
                          my->model->appeared();
                      })
                      .onDisappear([my] {
                          // Stops the key handling first, so Escape and Alt no longer reach the
                          // model of a page that has left the screen.
                          my->monitor.reset();
                          my->model->disappeared();
                      })
                      .onChange(trimmedLive,
                                [model](const std::string& before, const std::string& after) {
                                    model->queryChanged(before, after);
                                })
                      .onChange(state.byMemory, [model](bool, bool) { model->sortChanged(); });
    }
    return pageHeight(content, pageKey);
}

} // namespace qelvane
