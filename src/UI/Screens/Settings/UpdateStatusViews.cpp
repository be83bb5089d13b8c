#include "UI/Screens/Settings/UpdateStatusViews.h"

#include "Model/Updates/UpdateStatus.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/AnimatesLive.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;
using PhaseKind = UpdateStatus::Phase::Kind;

UpdateStatusGlyph::Look UpdateStatusGlyph::look(const UpdateStatus& updates)
{
    switch (updates.phase().kind) {
    case PhaseKind::available:
    case PhaseKind::downloading: return {"arrow.down", Tint::accent, false};
    case PhaseKind::readyToInstall: return {"arrow.clockwise", Tint::accent, false};
    case PhaseKind::installing:
    case PhaseKind::checking: return {"arrow.triangle.2.circlepath", Tint::accent, true};
    case PhaseKind::failed: return {"exclamationmark", Tint::warn, false};
    case PhaseKind::idle:
    case PhaseKind::upToDate: break;
    }
    if (!updates.isAvailable())
        return {"pause.fill", Tint::secondary, false};
    if (!updates.lastCheck())
        return {"clock", Tint::secondary, false};
    return {"checkmark", Tint::ok, false};
}

namespace {

Style glyphTint(UpdateStatusGlyph::Tint tint)
{
    switch (tint) {
    case UpdateStatusGlyph::Tint::accent: return Theme::Palette::cpu().base;
    case UpdateStatusGlyph::Tint::warn: return Theme::Status::warn();
    case UpdateStatusGlyph::Tint::ok: return Theme::Status::ok();
    case UpdateStatusGlyph::Tint::secondary: break;
    }
    return Hierarchy::secondary;
}

} // namespace

View UpdateStatusGlyph::body(Ctx& cx, Local& local) const
{
    if (!updates)
        return View();
    const Look shown = look(*updates);
    const bool live = animatesLive(cx);
    const bool turning = shown.spins && live && local.spin.get();
    const Style tint = glyphTint(shown.tint);
    Observable<bool>* spin = &local.spin;
    const bool spins = shown.spins;
    auto follow = [spin, live](bool spinning) {
        if (!live)
            return;
        if (spinning)
            withAnimation(Animation::linear(spinSeconds).repeatForever(false), [&] { spin->set(true); });
        else
            withAnimation(Animation::linear(0), [&] { spin->set(false); });
    };
    return ZStack({Shape::roundedRect(6).fill(tint.opacity(0.16)),
                   Symbol(shown.symbol)
                       .font(Theme::Typography::symbol(11, gfx::FontWeight::bold))
                       .foregroundStyle(tint)
                       .rotationEffect(turning ? 2 * std::numbers::pi : 0)
                       .id(Key(shown.symbol))
                       .transition(Transition::opacity())})
        .frame(side, side)
        .accessibilityHidden()
        .onAppear([follow, spins] { follow(spins); })
        .onChange(spins, [follow](bool, bool now) { follow(now); });
}

UpdateActionControl::Look UpdateActionControl::look(const UpdateStatus& updates)
{
    const bool available = updates.isAvailable();
    const UpdateStatus::Phase& phase = updates.phase();
    const std::string v = phase.text;
    switch (phase.kind) {
    case PhaseKind::available:
        return {Kind::install, "Install\u2026", available, "See what's new in " + v + " and install it"};
    case PhaseKind::downloading:
    case PhaseKind::installing: return {Kind::capsule, "", available && updates.canCheck(), capsuleHelp(updates)};
    case PhaseKind::readyToInstall:
        return {Kind::restart, "Restart to update", available, "Install now and reopen Qelvane"};
    case PhaseKind::checking: return {Kind::check, "Checking\u2026", false, "Check for a newer Qelvane now"};
    case PhaseKind::failed:
    case PhaseKind::idle:
    case PhaseKind::upToDate: break;
    }
    return {Kind::check, "Check now", available && updates.canCheck(), "Check for a newer Qelvane now"};
}

std::optional<double> UpdateActionControl::capsuleProgress(const UpdateStatus& updates)
{
    if (updates.phase().is(PhaseKind::installing))
        return 1.0;
    return updates.progress();
}

std::string UpdateActionControl::capsuleLabel(const UpdateStatus& updates)
{
    if (updates.phase().is(PhaseKind::installing))
        return "Installing\u2026";
    const std::optional<double> progress = updates.progress();
    if (!progress)
        return "Downloading\u2026";
    if (*progress == 1.0)
        return "Verifying\u2026";
    return "";
}

std::optional<int> UpdateActionControl::capsulePercent(const UpdateStatus& updates)
{
    const std::optional<double> progress = updates.progress();
    if (!updates.phase().is(PhaseKind::downloading) || !progress || !std::isfinite(*progress))
        return std::nullopt;
    return static_cast<int>(std::floor(std::clamp(*progress, 0.0, 1.0) * 100));
}

std::string UpdateActionControl::capsuleHelp(const UpdateStatus& updates)
{
    const std::optional<std::string> p = updates.pendingVersion();
    if (!p)
        return "";
    if (updates.phase().is(PhaseKind::installing))
        return "Installing Qelvane " + *p + ". It reopens by itself";
    if (updates.isAvailable() && updates.canCheck())
        return "Qelvane " + *p + " is on its way. Click to see it in the updater's window";
    return "Qelvane " + *p + " is downloading in the background";
}

void UpdateActionControl::act(const UpdateStatus& updates)
{
    if (const std::shared_ptr<UpdateDriving> driver = updates.driver())
        driver->checkForUpdates();
}

View UpdateActionControl::body(Ctx& cx) const
{
    if (!updates)
        return View();
    const Look shown = look(*updates);
    const UpdateStatus* status = updates;
    const Action<> action = [status] { act(*status); };
    const MetricColor& cpu = Theme::Palette::cpu();
    View control;
    Transition transition = Transition::opacity();
    switch (shown.kind) {
    case Kind::capsule: {
        View capsule = UpdateProgressCapsule{.progress = capsuleProgress(*updates),
                                             .label = capsuleLabel(*updates),
                                             .percent = capsulePercent(*updates),
                                             .width = capsuleWidth,
                                             .height = capsuleHeight};
        if (shown.enabled)
            capsule = capsule.contentShape(Shape::rect()).onTapGesture([action] { action(); });
        if (!shown.help.empty())
            capsule = capsule.help(shown.help);
        control = capsule;
        transition = Transition::scale(0.96).combined(Transition::opacity());
        break;
    }
    case Kind::install:
    case Kind::restart:
        control = View(FormButton{
                           .variant = FormButton::Variant::primary(cpu), .label = Text(shown.title), .action = action})
                      .environment<IsEnabledKey>(shown.enabled)
                      .help(shown.help);
        if (shown.kind == Kind::restart)
            transition = Transition::scale(1.04).combined(Transition::opacity());
        break;
    case Kind::check:
        control = View(FormButton{
                           .variant = FormButton::Variant::secondary(), .label = Text(shown.title), .action = action})
                      .environment<IsEnabledKey>(shown.enabled)
                      .help(shown.help);
        break;
    }
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const Animation animation = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                             : Theme::Motion::bouncy());
    const int key = static_cast<int>(shown.kind);
    return ZStack({control.transition(transition).id(Key(std::to_string(key)))}).fixedSize().animation(animation, key);
}

double UpdateProgressCapsule::barWidth(double fraction, double width, double height)
{
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return std::max(width * f, height * 0.6);
}

std::string UpdateProgressCapsule::spokenLabel(const std::string& label)
{
    return label.empty() ? "Downloading" : label;
}

std::string UpdateProgressCapsule::spokenValue(std::optional<int> percent)
{
    return percent ? std::to_string(*percent) + " percent" : "";
}

namespace {

// The bar drawn in the capsule's rounded rectangle: the CPU gradient leading to trailing with a light
// rim on its upper edge.
View capsuleFill(double radius)
{
    const MetricColor& cpu = Theme::Palette::cpu();
    const Shape shape = Shape::roundedRect(radius);
    const std::vector<views::ColorPair> colors = cpu.gradient.empty()
        ? std::vector<views::ColorPair>{cpu.base, cpu.base}
        : cpu.gradient;
    return shape.fill(LinearGradient{evenStops(colors), UnitPoint::leading(), UnitPoint::trailing()})
        .overlay(shape.strokeBorder(LinearGradient{{{gfx::Color{1, 1, 1, 0.45}, 0}, {gfx::Color{1, 1, 1, 0}, 0.5}},
                                                   UnitPoint::top(),
                                                   UnitPoint::bottom()},
                                    0.5));
}

} // namespace

View UpdateProgressCapsule::body(Ctx& cx, Local& local) const
{
    const double r = cornerRadius(height);
    const Shape shape = Shape::roundedRect(r);
    const bool live = animatesLive(cx);
    std::optional<double> f;
    if (progress)
        f = std::isfinite(*progress) ? std::clamp(*progress, 0.0, 1.0) : 0.0;

    Children labelParts;
    if (!label.empty())
        labelParts.add(Text(label));
    if (percent)
        labelParts.add(
            Text(std::to_string(*percent) + "%").monospacedDigit().contentTransition(ContentTransition::numericText()));
    auto labels = [&](Style color) {
        return HStack(VAlign::center, 4, labelParts)
            .font(height >= 30 ? Theme::Typography::bodyEmphasis() : Theme::Typography::pill())
            .lineLimit(1)
            .foregroundStyle(std::move(color))
            .frame(width, height);
    };
    const Animation springy = Animation::spring(0.4, 1);

    Children layers;
    layers.add(shape.fill(Theme::Surface::controlFill()).overlay(shape.strokeBorder(Theme::Surface::hairline(), 0.5)));
    if (f) {
        const double bar = barWidth(*f, width, height);
        layers.add(capsuleFill(r).frame(bar, height).animation(springy, bar));
        layers.add(labels(Hierarchy::primary));
        layers.add(
            labels(gfx::Color{1, 1, 1, 1}).frame(bar, height, Alignment::leading()).clipped().animation(springy, bar));
    } else {
        const bool sweep = local.sweep.get() && live;
        layers.add(capsuleFill(r)
                       .frame(width * 0.38, height)
                       .offset(sweep ? width * 0.62 : 0, 0)
                       .opacity(0.85)
                       .frame(width * 0.38, height)
                       .clipShape(shape));
        layers.add(labels(Hierarchy::primary));
    }
    Observable<bool>* sweeping = &local.sweep;
    const bool indeterminate = !f;
    return ZStack(Alignment::leading(), std::move(layers))
        .frame(width, height)
        .clipShape(shape)
        .accessibilityElement()
        .accessibilityLabel(spokenLabel(label))
        .accessibilityValue(spokenValue(percent))
        .onAppear([sweeping, indeterminate, live] {
            if (indeterminate && live)
                withAnimation(Animation::easeInOut(1.05).repeatForever(true), [&] { sweeping->set(true); });
        });
}

} // namespace qelvane
