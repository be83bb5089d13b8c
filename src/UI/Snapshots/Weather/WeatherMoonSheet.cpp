#include "UI/Snapshots/Weather/WeatherSnapshots.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Sky/SkyPainter.h"
#include "Weather/Model/WeatherMoon.h"

namespace qelvane {

const std::vector<double>& WeatherSnapshots::moonPhases()
{
    static const std::vector<double> phases{0, 0.07, 0.18, 0.25, 0.36, 0.5, 0.64, 0.75, 0.86, 0.95};
    return phases;
}

std::string WeatherSnapshots::moonLabel(double phase) { return Format::fixed(phase, 2); }

std::string WeatherSnapshots::moonFooter()
{
    const double phase = WeatherMoon::phase(MetricsFixtures::referenceDate());
    return std::string(WeatherMoon::name(phase)) + " on the fixture day (" + Format::fixed(phase, 2) + ")";
}

SnapshotScene WeatherSnapshots::moonSheet()
{
    using namespace views;
    return SnapshotScene::view(
        "weather-moon-phases", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
        [](SnapshotAppearance) {
            const gfx::Color white = gfx::Color::rgb8(255, 255, 255);
            Children stack;
            stack.add(Text("Moon phases (northern sky; southern mirrored below)")
                          .font(Theme::Typography::label())
                          .foregroundStyle(white.scaledAlpha(0.8)));
            for (bool southern : {false, true}) {
                Children cells;
                for (double phase : moonPhases()) {
                    View moon =
                        CanvasView([phase, southern](gfx::Canvas& canvas, Size size) {
                            SkyPainter::paintMoon(canvas, {size.width / 2, size.height / 2}, 12, phase, southern, 1);
                        }).frame(34, 34);
                    cells.add(VStack(HAlign::center, 4,
                                     {moon,
                                      Text(moonLabel(phase))
                                          .font(Theme::Typography::micro())
                                          .foregroundStyle(white.scaledAlpha(0.7))})
                                  .frame(View::Flex{.maxWidth = kInfinity}));
                }
                stack.add(HStack(VAlign::center, 0, std::move(cells)));
            }
            stack.add(Text(moonFooter()).font(Theme::Typography::micro()).foregroundStyle(white.scaledAlpha(0.7)));
            const LinearGradient sky{{{gfx::Color::rgb8(26, 29, 69), 0}, {gfx::Color::rgb8(44, 47, 107), 1}}};
            return VStack(HAlign::leading, 10, std::move(stack))
                .padding(16)
                .frame(376, std::nullopt)
                .background(Shape::rect().fill(sky));
        });
}

} // namespace qelvane
