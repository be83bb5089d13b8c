#include "Platform/Graphics/HeadlessGui.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/RasterCanvas.h"
#include "UI/DesignSystem/Components/ChartPainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

// The band filled by roundStroke covers what a round-capped, round-joined stroke covers.
TEST(ChartPainterStroke, TheFilledBandMatchesARoundStroke)
{
    gfx::ensureGuiApplication();
    const std::vector<std::vector<gfx::Point>> lines{
        {{5, 20}, {15, 21}, {25, 19}, {35, 22}, {45, 20}},        // a gentle wiggle
        {{5, 30}, {15, 5}, {25, 30}, {35, 5}},                   // sharp peaks
        {{5, 20}, {6, 20.5}, {7, 20}, {30, 20.2}, {31, 5}, {45, 5}}, // short pieces and a step
        {{10, 10}, {30, 30}},                                    // one piece: both caps
    };
    for (double width : {2.0, 5.0}) {
        for (const auto& points : lines) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", " << points.size() << " points");
            gfx::Path polyline;
            polyline.moveTo(points.front());
            for (std::size_t i = 1; i < points.size(); ++i)
                polyline.lineTo(points[i]);
            auto stroked = gfx::Image::createForPoints({50, 40}, 2);
            auto filled = gfx::Image::createForPoints({50, 40}, 2);
            {
                gfx::RasterCanvas a(*stroked, gfx::CanvasOrientation::yDown);
                a.strokePath(polyline, gfx::Color::black(), gfx::StrokeStyle::rounded(width));
                gfx::RasterCanvas b(*filled, gfx::CanvasOrientation::yDown);
                b.fillPath(chart::roundStroke(polyline, width, 2), gfx::Color::black());
            }
            double worst = 0, total = 0;
            for (int y = 0; y < stroked->heightPx(); ++y)
                for (int x = 0; x < stroked->widthPx(); ++x) {
                    const double d = std::abs(stroked->pixel(x, y).a - filled->pixel(x, y).a);
                    worst = std::max(worst, d);
                    total += d;
                }
            // Edge pixels may differ by antialiasing; no pixel is missing or extra.
            EXPECT_LT(worst, 0.5);
            EXPECT_LT(total / (stroked->widthPx() * stroked->heightPx()), 0.01);
        }
    }
}

} // namespace
} // namespace qelvane
