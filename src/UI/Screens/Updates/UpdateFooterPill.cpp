#include "UI/Screens/Updates/UpdateFooterPill.h"

#include "Model/AppModel.h"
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
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"

#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;

std::string UpdateFooterPill::downloadTitle(std::optional<double> progress)
{
    if (!progress)
        return "Downloading";
    const double clamped = std::isfinite(*progress) ? std::clamp(*progress, 0.0, 1.0) : 0.0;
    return std::to_string(static_cast<int>(std::floor(clamped * 100))) + "%";
}

std::optional<UpdateFooterPill::Look> UpdateFooterPill::look(const UpdateStatus& updates)
{
    if (!updates.isAvailable())
        return std::nullopt;
    const std::optional<std::string> pending = updates.pendingVersion();
    if (!pending)
        return std::nullopt;
    const std::string& v = *pending;
    using K = UpdateStatus::Phase::Kind;
    switch (updates.phase().kind) {
    case K::downloading: return Look{Icon::ring, "", downloadTitle(updates.progress()), "Downloading Qelvane " + v};
    case K::readyToInstall:
        return Look{Icon::install, "arrow.clockwise.circle.fill", "Install " + v,
                    "Qelvane " + v + " is ready: install now and reopen"};
    case K::installing:
        return Look{Icon::installing, "arrow.triangle.2.circlepath.circle.fill", "Installing",
                    "Installing Qelvane " + v};
    default:
        // The offer, and a check while an earlier offer is remembered.
        return Look{Icon::offer, "arrow.down.circle.fill", "Update " + v,
                    "Qelvane " + v + " is available: see what's new"};
    }
}

double UpdateFooterPill::ringRotation(std::optional<double> progress, bool spin)
{
    constexpr double pi = std::numbers::pi;
    return !progress && spin ? 1.5 * pi : -0.5 * pi;
}

void UpdateFooterPill::click(const UpdateStatus& updates)
{
    if (const std::shared_ptr<UpdateDriving> driver = updates.driver())
        driver->checkForUpdates();
}

View UpdateFooterPill::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const UpdateStatus& updates = model->updates();
    const std::optional<Look> shown = look(updates);
    if (!shown)
        return View();
    const MetricColor& cpu = Theme::Palette::cpu();

    View icon;
    if (shown->icon == Icon::ring) {
        icon = UpdateProgressRing{.progress = updates.progress()};
    } else {
        icon = Symbol(shown->symbol).font(Theme::Typography::symbol(13, gfx::FontWeight::semibold));
        // The offer's arrow stands in full ink on a paler disc.
        if (shown->icon == Icon::offer)
            icon = icon.symbolRenderingMode(SymbolRenderingMode::hierarchical);
    }
    const bool hovered = local.hovered.get();
    const Shape capsule = Shape::capsule();
    Observable<bool>* hover = &local.hovered;
    UpdateStatus* status = &model->updates();
    return HStack(VAlign::center, 4,
                  {icon,
                   Text(shown->title)
                       .font(Theme::Typography::pill())
                       .monospacedDigit()
                       .contentTransition(ContentTransition::numericText())})
        .foregroundStyle(cpu.ink)
        .padding(EdgeInsets{0, 5, 0, 8})
        .frame(std::nullopt, height)
        .background(capsule.fill(Style(cpu.soft).opacity(hovered ? 1.4 : 1)))
        .overlay(capsule.strokeBorder(cpu.base.opacity(0.28), 0.5))
        .contentShape(capsule)
        .onTapGesture([status] { click(*status); })
        .onHover([hover](bool inside) {
            withAnimation(inside ? Theme::Motion::hover() : Theme::Motion::hoverOut(), [&] { hover->set(inside); });
        })
        .help(shown->help)
        .accessibilityElement()
        .accessibilityLabel(shown->help)
        .accessibilityAddTraits(AccessibilityTraits::isButton)
        .transition(Transition::scale(0.7, UnitPoint::trailing()).combined(Transition::opacity()));
}

View UpdateProgressRing::body(Ctx& cx, Local& local) const
{
    const MetricColor& cpu = Theme::Palette::cpu();
    const bool live = animatesLive(cx);
    const bool spin = local.spin.get() && live;
    const double fraction = progress ? std::clamp(*progress, 0.0, 1.0) : UpdateFooterPill::indeterminateArc;
    const double side = UpdateFooterPill::ringSide;
    View arc = Shape::circle()
                   .trim(0, fraction)
                   .stroke(cpu.base, gfx::StrokeStyle::rounded(UpdateFooterPill::ringLine))
                   .frame(side, side)
                   .animation(Animation::spring(0.4, 1), fraction)
                   .rotationEffect(UpdateFooterPill::ringRotation(progress, spin));
    Observable<bool>* spinning = &local.spin;
    const bool indeterminate = !progress;
    return ZStack({Shape::circle().stroke(cpu.base.opacity(0.25), UpdateFooterPill::ringLine).frame(side, side), arc})
        .padding(UpdateFooterPill::ringPadding)
        .onAppear([spinning, indeterminate, live] {
            if (indeterminate && live)
                withAnimation(Animation::linear(1).repeatForever(false), [&] { spinning->set(true); });
        });
}

} // namespace qelvane
