#include "UI/Screens/Root/PanelFooter.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "Model/Overview/LayoutStore.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Updates/UpdateFooterPill.h"

namespace qelvane {

using namespace views;

namespace {

View tagged(View view, const char* id) { return ShellLog::enabled() ? layoutQAFrame(std::move(view), id) : view; }

// An icon button of the house style with its tooltip; spoken by `label`, else by the tooltip.
View iconButton(const char* symbol, const char* help, const char* label, Action<> action)
{
    return View(QelButton::icon(Symbol(symbol).font(Theme::Typography::symbol(12, gfx::FontWeight::medium)),
                                std::move(action)))
        .help(help)
        .accessibilityElement()
        .accessibilityLabel(label ? label : help)
        .accessibilityAddTraits(AccessibilityTraits::isButton);
}

Animation frozenWhileCapturing(const Animation& base) { return FrozenAnimation::whileCapturing(base); }

} // namespace

PanelFooter::Face PanelFooter::face(const PanelNavigation& nav, const UpdateStatus& updates)
{
    return Face{
        .editing = nav.editingLayout.get(),
        .showsCustomize = nav.tab.get() == PanelTab::overview && !nav.detail.get(),
        .showsPill = updates.needsAttention() && updates.pendingVersion().has_value(),
    };
}

void PanelFooter::beginEditing(PanelNavigation& nav, bool reduceMotion)
{
    withAnimation(frozenWhileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth()),
                  [&] { nav.editingLayout.set(true); });
    ShellLog::log([] { return ShellLogLine::layoutEditBeginFooter(); });
}

void PanelFooter::endEditing(PanelNavigation& nav, bool reduceMotion)
{
    withAnimation(frozenWhileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth()),
                  [&] { nav.editingLayout.set(false); });
    ShellLog::log([] { return ShellLogLine::layoutEditEndDone(); });
}

View PanelFooter::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const bool snapshot = cx.env<IsSnapshotKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    if (!model)
        return View().frame(std::nullopt, height);
    PanelNavigation& nav = model->navigation();
    const UpdateStatus& updates = model->updates();
    const Face f = face(nav, updates);

    View faceView;
    if (f.editing) {
        faceView = View(EditLayoutBar{}).transition(Transition::opacity().combined(Transition::offset(0, 6)));
    } else {
        Children row;
        row.add(FooterReadout{.oneMinuteOnly = f.showsPill, .hidesLoad = f.showsPill && f.showsCustomize}.parts(cx));
        row.add(Spacer(0));
        row.add(View(UpdateFooterPill{}).fixedSize().layoutPriority(1));

        View customize =
            iconButton("square.and.pencil", "Customize Overview", "Customize the Overview", [&nav, reduceMotion] {
                beginEditing(nav, reduceMotion);
            }).padding(EdgeInsets{0, 0, 0, 12});
        customize = tagged(customize, "footer.edit");
        if (!f.showsCustomize)
            customize =
                customize.frame(0, std::nullopt).clipped().opacity(0).allowsHitTesting(false).accessibilityHidden();
        // Greyed out, as in the tray's menu, when the desktop has none to open.
        const bool monitorFound = model->actions().canOpenActivityMonitor();
        View monitor = iconButton("waveform.path.ecg",
                                  monitorFound ? "Open System Monitor" : AppActions::kNoSystemMonitorHelp,
                                  "Open System Monitor", [model] { model->actions().openActivityMonitor(); })
                           .environment<IsEnabledKey>(monitorFound);
        row.add(HStack(VAlign::center, 0, {customize, std::move(monitor)}));
        row.add(iconButton("power", "Quit Qelvane", nullptr, [model] { model->actions().quitApp(); }));
        faceView = HStack(VAlign::center, 12, std::move(row))
                       .font(Theme::Typography::label())
                       .foregroundStyle(Hierarchy::secondary)
                       .lineLimit(1)
                       .padding(EdgeInsets{0, 14, 0, 8})
                       .animation(frozenWhileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::bouncy()),
                                  updates.pendingVersion())
                       .transition(Transition::opacity().combined(Transition::offset(0, -6)));
    }

    View frost = when(
        scrolledUnder,
        View(FooterFrost{.snapshot = snapshot}).transition(snapshot ? Transition::identity() : Transition::opacity()));
    std::optional<Animation> frostAnimation;
    if (!snapshot)
        frostAnimation = Theme::Motion::fade();
    return ZStack({branch(f.editing, f.editing ? faceView : View(), f.editing ? View() : faceView)})
        .frame(View::Flex{.maxWidth = kInfinity})
        .frame(std::nullopt, height)
        // The frost's stack always takes the footer's size, so the frost fades in where it stands instead
        // of growing out of the middle with the stack.
        .background(ZStack({View().frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity}), frost})
                        .animation(frostAnimation, scrolledUnder))
        .overlay(Shape::rect().fill(Theme::Surface::hairline()).frame(std::nullopt, 0.5), Alignment::top());
}

FooterReadout::Texts FooterReadout::texts(double uptimeSec, const std::vector<double>& loadAvg, bool oneMinuteOnly,
                                          bool hidesLoad)
{
    Texts texts;
    if (uptimeSec > 0)
        texts.uptime = "Up " + Format::duration(uptimeSec);
    if (loadAvg.size() == 3 && !hidesLoad) {
        texts.load.push_back("Load");
        texts.load.push_back(Format::fixed(loadAvg[0], 2));
        if (!oneMinuteOnly) {
            texts.load.push_back(Format::fixed(loadAvg[1], 2));
            texts.load.push_back(Format::fixed(loadAvg[2], 2));
        }
    }
    return texts;
}

std::vector<View> FooterReadout::parts(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return {};
    const Texts t = texts(model->metrics().system().uptimeSec, model->metrics().cpu().loadAvg, oneMinuteOnly,
                          hidesLoad);
    std::vector<View> parts;
    if (t.uptime)
        parts.push_back(Text(*t.uptime).fixedSize(Axes::horizontal));
    if (!t.load.empty()) {
        Children load;
        std::string spoken;
        for (std::size_t i = 0; i < t.load.size(); ++i) {
            View text = Text(t.load[i]);
            if (i == 1)
                text = text.foregroundStyle(Hierarchy::primary);
            load.add(text);
            spoken += (i == 0 ? "" : i == 1 ? " " : ", ") + t.load[i];
        }
        // Where the pill and buttons leave no room for the averages, they give way rather than push the row
        // past the panel's edge.
        parts.push_back(ViewThatFits(Axes::horizontal,
                                     {HStack(VAlign::center, 6, std::move(load))
                                          .monospacedDigit()
                                          .fixedSize(Axes::horizontal)
                                          // Read as one sentence: "Load 4.37, 3.80, 5.61".
                                          .accessibilityElement(AccessibilityChildren::ignore)
                                          .accessibilityLabel(spoken),
                                      View()}));
    }
    return parts;
}

void ResetConfirmation::click(MainLoop* loop, const std::function<void()>& reset, bool reduceMotion)
{
    if (!m_confirming.peek()) {
        withAnimation(Theme::Motion::snappy(), [&] { m_confirming.set(true); });
        if (loop) {
            m_timer = loop->postAfter(durationFromSeconds(seconds), Duration{}, [this] {
                withAnimation(Theme::Motion::snappy(), [&] { m_confirming.set(false); });
            });
        }
        return;
    }
    m_timer.cancel();
    withAnimation(frozenWhileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::reflow()),
                  [&] { reset(); });
    withAnimation(std::nullopt, [&] { m_confirming.set(false); });
}

View EditLayoutBar::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    if (!model)
        return View();
    const bool confirming = local.confirmation.confirming();
    const bool canReset = LayoutStore(model->settings()).canReset();
    const Shape capsule = Shape::capsule();

    ResetConfirmation* confirmation = &local.confirmation;
    View reset = HStack(VAlign::center, 4,
                        {Symbol(confirming ? "exclamationmark.arrow.circlepath" : "arrow.counterclockwise")
                             .font(Theme::Typography::symbol(10, gfx::FontWeight::semibold)),
                         Text(confirming ? "Reset to default?" : "Reset layout")})
                     .font(Theme::Typography::label())
                     .foregroundStyle(confirming ? Style(Theme::Status::critical()) : Style(Hierarchy::secondary))
                     .padding(EdgeInsets{0, 8, 0, 8})
                     .frame(std::nullopt, 22)
                     .background(capsule.fill(confirming ? Style(Theme::Status::critical()).opacity(0.12)
                                                         : Style(Theme::Surface::controlFill())))
                     .contentShape(capsule)
                     .opacity(canReset || confirming ? 1 : 0.45)
                     .help("Put every card back where it started")
                     .onTapGesture([confirmation, loop, model, reduceMotion] {
                         confirmation->click(
                             loop, [model] { LayoutStore(model->settings()).reset(); }, reduceMotion);
                     })
                     .accessibilityElement()
                     .accessibilityLabel(confirming ? "Reset to default?" : "Reset layout")
                     .accessibilityAddTraits(AccessibilityTraits::isButton)
                     // With nothing to reset the button is disabled, for the pointer and for assistive
                     // technology alike.
                     .environment<IsEnabledKey>(canReset || confirming);
    reset = tagged(reset, "footer.reset");

    const MetricColor& cpu = Theme::Palette::cpu();
    const views::ColorPair first = cpu.gradient.empty() ? cpu.base : cpu.gradient.front();
    PanelNavigation* nav = &model->navigation();
    View done = Text("Done")
                    .font(Theme::Typography::segmentedTab())
                    .foregroundStyle(gfx::Color{1, 1, 1, 1})
                    .padding(EdgeInsets{0, 14, 0, 14})
                    .frame(std::nullopt, 22)
                    .background(
                        capsule.fill(LinearGradient{{{first, 0}, {cpu.base, 1}}, UnitPoint::top(), UnitPoint::bottom()})
                            .shadow(cpu.base.opacity(0.27), 6, 0, 0))
                    .contentShape(capsule)
                    .onTapGesture([nav, reduceMotion] { PanelFooter::endEditing(*nav, reduceMotion); })
                    .keyboardShortcut(KeyboardShortcut::defaultAction())
                    .help("Finish editing (Esc)")
                    .accessibilityElement()
                    .accessibilityLabel("Done")
                    .accessibilityAddTraits(AccessibilityTraits::isButton);
    done = tagged(done, "footer.done");

    return HStack(VAlign::center, 8, {reset, Spacer(0), done}).padding(EdgeInsets{0, 12, 0, 12});
}

} // namespace qelvane
