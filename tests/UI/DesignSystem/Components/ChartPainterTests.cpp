#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/DesignSystem/Components/ChartPainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

// Grid rules are filled as their rectangles: the pixels a butt-capped stroke of the snapped line leaves,
// under the plot's rounded clip, at 1x and 2x, for widths under, at and over a device pixel.
TEST(ChartPainterStroke, RulesLeaveTheStrokesPixels)
{
    gfx::ensureGuiApplication();
    chart::Scales s;
    s.plot = {3.3, 2.6, 40.2, 30.1};
    s.values = {0, 100};
    for (double scale : {1.0, 2.0}) {
        for (double width : {0.5, 1.0, 1.5}) {
            for (double value : {0.0, 37.0, 100.0}) {
                SCOPED_TRACE(testing::Message() << scale << "x, width " << width << ", value " << value);
                auto ruled = gfx::Image::createForPoints({50, 40}, scale);
                auto stroked = gfx::Image::createForPoints({50, 40}, scale);
                {
                    gfx::RasterCanvas a(*ruled, gfx::CanvasOrientation::yDown);
                    chart::clipToPlot(a, s, 6);
                    chart::ruleAtValue(a, s, value, gfx::Color::black(), width);
                    chart::ruleAtTime(a, s, -value * 0.6, gfx::Color::black(), width);
                    // The reference: the same snapped lines stroked.
                    gfx::RasterCanvas b(*stroked, gfx::CanvasOrientation::yDown);
                    chart::clipToPlot(b, s, 6);
                    const auto line = [&](gfx::Point from, gfx::Point to) {
                        gfx::Path path;
                        path.moveTo(from);
                        path.lineTo(to);
                        gfx::StrokeStyle style;
                        style.width = width;
                        b.strokePath(path, gfx::Color::black(), style);
                    };
                    const double px = std::max(1.0, std::round(width * scale));
                    const auto snap = [&](double v) {
                        const double d = v * scale;
                        return (int(px) % 2 == 1 ? std::floor(d) + 0.5 : std::round(d)) / scale;
                    };
                    const double y = snap(s.y(value)), x = snap(s.x(-value * 0.6));
                    line({s.plot.x, y}, {s.plot.maxX(), y});
                    line({x, s.plot.y}, {x, s.plot.maxY()});
                }
                double worst = 0;
                int inked = 0;
                for (int y = 0; y < ruled->heightPx(); ++y)
                    for (int x = 0; x < ruled->widthPx(); ++x) {
                        inked += stroked->pixel(x, y).a > 0.2;
                        worst = std::max(worst, std::abs(ruled->pixel(x, y).a - stroked->pixel(x, y).a));
                    }
                EXPECT_GT(inked, 20);
                EXPECT_LT(worst, 0.1);
            }
        }
    }
}

} // namespace
} // namespace qelvane
