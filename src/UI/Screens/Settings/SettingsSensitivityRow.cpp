#include "UI/Screens/Settings/SettingsSensitivityRow.h"

#include "Model/AppModel.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Views/AnimatableCanvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/Components/FormSlider.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Settings/SettingBindings.h"
#include "UI/Screens/Settings/SettingsRules.h"

namespace qelvane {

using namespace views;

void SettingsSensitivityRow::drawCurve(gfx::Canvas& canvas, Size size, double s, double load, ColorScheme scheme)
{
    const double w = size.width;
    const double h = size.height;
    const MetricColor& cpu = Theme::Palette::cpu();
    const gfx::Color base = cpu.base.resolve(scheme);

    gfx::Path line;
    const std::vector<SettingsRules::CurvePoint> points = SettingsRules::curvePoints(s, w, h);
    line.moveTo({points.front().x, points.front().y});
    for (std::size_t i = 1; i < points.size(); ++i)
        line.lineTo({points[i].x, points[i].y});

    gfx::Path area = line;
    area.lineTo({w, h});
    area.lineTo({0, h});
    area.close();
    canvas.fillPath(
        area,
        gfx::LinearGradient{gfx::Gradient::twoColors(base.scaledAlpha(0.25), base.scaledAlpha(0)), {0, 0}, {0, h}});

    std::vector<gfx::GradientStop> stops;
    for (std::size_t i = 0; i < cpu.gradient.size(); ++i)
        stops.push_back(
            {cpu.gradient.size() > 1 ? static_cast<double>(i) / static_cast<double>(cpu.gradient.size() - 1) : 0,
             cpu.gradient[i].resolve(scheme)});
    if (stops.empty())
        stops.push_back({0, base});
    gfx::StrokeStyle stroke;
    stroke.width = 1.8;
    stroke.cap = gfx::LineCap::round;
    stroke.join = gfx::LineJoin::miter;
    stroke.miterLimit = 10;
    canvas.strokePath(line, gfx::LinearGradient{gfx::Gradient{stops}, {0, 0}, {w, 0}}, stroke);

    const SettingsRules::CurvePoint dot = SettingsRules::loadMarker(load, s, w, h);
    canvas.fillPath(gfx::Path::circle({dot.x, dot.y}, 4), base.scaledAlpha(0.25));
    canvas.fillPath(gfx::Path::circle({dot.x, dot.y}, 2.5), base);
}

View SettingsSensitivityRow::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const double s = sensitivity.get();
    // Read under observation, so the dot follows the live load.
    const double load = model ? model->mascot().state().load : 0;
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    const Shape box = Shape::roundedRect(6);

    View curve = AnimatableCanvas(AnimatableVector{{s, load}, 2},
                                  [scheme](gfx::Canvas& canvas, Size size, const AnimatableVector& v) {
                                      drawCurve(canvas, size, v.v[0], v.v[1], scheme);
                                  })
                     .animation(FrozenAnimation::whileCapturing(Theme::Motion::smooth()), s)
                     .frame(curveWidth, curveHeight)
                     .clipShape(box)
                     .background(box.fill(Theme::Surface::controlFill()))
                     .accessibilityHidden();

    return VStack(
               HAlign::leading, 6,
               {
                   HStack(
                       VAlign::center, 10,
                       {
                           FormGlyph{"dial.medium"},
                           VStack(
                               HAlign::leading, 1,
                               {Text("Sensitivity").font(Theme::Typography::body()).foregroundStyle(Hierarchy::primary),
                                Text(SettingsRules::sensitivitySubtitle(s))
                                    .font(Theme::Typography::micro())
                                    .foregroundStyle(Hierarchy::secondary)})
                               .layoutPriority(1),
                           Spacer(),
                           curve,
                       }),
                   View(FormSlider{.value = bindSensitivityPosition(sensitivity),
                                   .lower = 0,
                                   .upper = 1,
                                   .detents = {0.5},
                                   .accent = &Theme::Palette::cpu(),
                                   .minLabel = "Calm",
                                   .maxLabel = "Hyper",
                                   .accessibilityLabel = "Sensitivity"})
                       .padding(EdgeInsets{0, sliderIndent, 0, 0}),
               })
        .padding(EdgeInsets{8, 12, 8, 12});
}

} // namespace qelvane
