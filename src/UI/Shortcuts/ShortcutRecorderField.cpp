#include "UI/Shortcuts/ShortcutRecorderField.h"

#include "Model/ShellStatus.h"
#include "Core/Settings/GeneralSettings.h"
#include "Toolkit/Views/Animation.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

namespace qelvane {

using namespace views;

namespace {

// A snappy spring for phase and keycap changes; a short ease-out under reduce motion.
Animation snappy() { return Animation::spring(0.28, 0.82); }

// One step of a keyframed motion: at `at` seconds, animate `value` to `target`.
struct Step {
    double at;
    double target;
    Animation animation;
};

void play(MainLoop* loop, ShortcutRecorderField::Local& local, Observable<double> ShortcutRecorderField::Local::*value,
          std::vector<Step> steps)
{
    local.steps.clear();
    for (const auto& step : steps) {
        auto apply = [&local, value, step] { withAnimation(step.animation, [&] { (local.*value).set(step.target); }); };
        if (step.at <= 0 || !loop)
            apply();
        else
            local.steps.push_back(loop->postAfter(durationFromSeconds(step.at), local.lifetime.guard(apply)));
    }
}

} // namespace

views::ColorPair ShortcutRecorderField::accent() { return Theme::Palette::cpu().base; }

View ShortcutRecorderField::keycaps(const std::vector<std::string>& labels, std::optional<views::ColorPair> tint)
{
    std::vector<View> caps;
    caps.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto& label = labels[i];
        // Multi-character labels ("Space", "F5") count their UTF-8 code points.
        std::size_t characters = 0;
        for (const unsigned char c : label)
            characters += (c & 0xC0) != 0x80;
        View cap = Text(label)
                       .font(Theme::Typography::keycap())
                       .foregroundStyle(tint ? Style(*tint) : Style(Hierarchy::secondary))
                       .lineLimit(1)
                       .fixedSize()
                       .padding(EdgeInsets{0, characters > 1 ? 3.0 : 0.0, 0, characters > 1 ? 3.0 : 0.0})
                       .frame(View::Flex{.minWidth = 16, .minHeight = 16})
                       .background(Shape::roundedRect(4).fill(Theme::Surface::controlFill()))
                       .overlay(Shape::roundedRect(4).strokeBorder(
                           tint ? Style(tint->opacity(0.7)) : Style(Theme::Surface::panelBorder()), 0.5));
        caps.push_back(cap.id(Key(label + "#" + std::to_string(i))));
    }
    return HStack(VAlign::center, 2, Children(std::move(caps)));
}

View ShortcutRecorderField::body(Ctx& cx, Local& local) const
{
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const RecorderPhase phase = preview ? preview->phase : (recorder ? recorder->phase.get() : RecorderPhase::idle());
    const std::vector<std::string> held = preview ? preview->held
                                                  : (recorder ? recorder->held.get() : std::vector<std::string>{});
    const bool idle = phase.kind == RecorderPhase::Kind::idle;
    const bool recording = phase.kind == RecorderPhase::Kind::recording;
    const bool refused = !idle && !recording;
    const bool pulsing = preview.has_value() || local.pulse.get();
    const bool hovering = local.hovering.get();
    const bool conflict = shell && shell->hotKeyConflict.get();
    const bool enabled = !general || general->globalShortcutEnabled.get();
    const std::vector<std::string> inForce = shell ? shell->hotKeyKeycaps.get() : ShellStatus::defaultKeycaps();

    // Capsule colours by phase.
    Style fill = Style(gfx::Color::clear());
    Style stroke = Style(gfx::Color::clear());
    double strokeWidth = 0.5;
    std::optional<std::pair<Style, double>> glow;
    if (idle && hovering) {
        fill = Style(Theme::Surface::controlFillHover());
        stroke = Style(Theme::Surface::panelBorder());
    } else if (recording) {
        fill = Style(accent().opacity(dark ? 0.16 : 0.1));
        stroke = Style(accent().opacity(pulsing ? 0.95 : 0.55));
        strokeWidth = 1;
        glow = pulsing ? std::pair{Style(accent().opacity(0.45)), 5.0} : std::pair{Style(accent().opacity(0.12)), 2.0};
    } else if (refused) {
        fill = Style(Theme::Status::warn().opacity(0.12));
        stroke = Style(Theme::Status::warn());
        strokeWidth = 1;
    }

    View content;
    if (idle) {
        content = keycaps(inForce, conflict ? std::optional(Theme::Status::warnInk().dynamic()) : std::nullopt)
                      .opacity(enabled ? 1 : 0.4)
                      .transition(Transition::opacity())
                      .id(Key("idle"));
    } else {
        const views::ColorPair ink = recording ? accent() : Theme::Status::warnInk().dynamic();
        content = HStack(VAlign::center, 4,
                         {when(!held.empty(),
                               keycaps(held, ink).transition(Transition::scale(0.6).combined(Transition::opacity()))),
                          Text(ShortcutRecorder::statusText(phase, held))
                              .font(Theme::Typography::recorderStatus())
                              .foregroundStyle(Style(ink))
                              .lineLimit(1)
                              .fixedSize()})
                      .animation(reduceMotion ? std::nullopt : std::optional(snappy()), held)
                      .id(Key("active"));
    }

    if (idle)
        content = content.scaleEffect(local.pop.get());
    View capsule = HStack(VAlign::center, 4, {content})
                       .padding(EdgeInsets{0, idle ? 3.0 : 7.0, 0, idle ? 3.0 : 7.0})
                       .frame(View::Flex{.minHeight = 22})
                       .background(Shape::capsule().fill(fill))
                       .overlay(Shape::capsule().strokeBorder(stroke, strokeWidth));
    if (glow)
        capsule = capsule.shadow(glow->first, glow->second);
    if (idle && conflict) {
        capsule = capsule.overlay(Shape::circle().fill(Theme::Status::warn()).frame(6, 6).offset(1, -1),
                                  Alignment::topTrailing());
    }

    const std::string help = [&] {
        if (!idle || !conflict || !recorder)
            return ShortcutRecorder::help(phase, conflict, false);
        return recorder->help();
    }();

    Local* state = &local;
    ShortcutRecorder* target = preview ? nullptr : recorder;
    MainLoop* stepLoop = loop;
    const int rejections = target ? target->rejections.get() : 0;
    const int saves = target ? target->saves.get() : 0;
    return capsule.offset(local.shake.get(), 0)
        .onChange(rejections,
                  [state, stepLoop](const int&, const int&) {
                      // A sideways shake: -5, 5, -3, 2, then a spring back to rest.
                      play(stepLoop, *state, &Local::shake,
                           {{0, -5, Animation::linear(0.05)},
                            {0.05, 5, Animation::linear(0.08)},
                            {0.13, -3, Animation::linear(0.07)},
                            {0.20, 2, Animation::linear(0.06)},
                            {0.26, 0, Animation::springDuration(0.5, 0)}});
                  })
        .onChange(
            saves,
            [state, stepLoop](const int&, const int&) {
                play(stepLoop, *state, &Local::pop,
                     {{0, 1.12, Animation::springDuration(0.5, 0.15)}, {0.14, 1, Animation::springDuration(0.5, 0.3)}});
            })
        .animation(reduceMotion ? Animation::easeOut(0.15) : snappy(),
                   phase.kind == RecorderPhase::Kind::reserved ? int(phase.reason) + 10 : int(phase.kind))
        .contentShape(Shape::capsule())
        .onTapGesture([state, target, reduceMotion] {
            if (!target)
                return;
            const bool starting = target->phase.peek().kind == RecorderPhase::Kind::idle;
            target->click();
            if (starting && !reduceMotion)
                withAnimation(Animation::easeInOut(0.8).repeatForever(true), [state] { state->pulse.set(true); });
            else if (!starting)
                withAnimation(Animation::easeOut(0.15), [state] { state->pulse.set(false); });
        })
        .onHover([state](bool inside) { state->hovering.set(inside); })
        .help(help)
        .accessibilityLabel(ShortcutRecorder::accessibilityLabel)
        .accessibilityValue(ShortcutRecorder::accessibilityValue(phase, inForce))
        .accessibilityHint(ShortcutRecorder::accessibilityHint);
}

} // namespace qelvane
