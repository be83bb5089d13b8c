#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/HostWidget.h"
#include "Toolkit/Views/PaintPieces.h"
#include "Toolkit/Views/ProbeWindow.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainterPath>
#include <QRegion>

#include <gtest/gtest.h>

namespace paint_pieces_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A rounded window's corner cuts the top of a changed area into a band per row.
std::vector<Rect> cornerBands()
{
    return {{14, 0, 348, 1}, {11, 1, 354, 1}, {8, 2, 360, 1}, {5, 3, 366, 2}, {3, 5, 370, 3}, {0, 8, 376, 120}};
}

} // namespace

TEST(PaintPieces, TouchingBandsBecomeOneAndApartAreasStayApart)
{
    struct Case {
        const char* name;
        std::vector<Rect> asked;
        std::vector<Rect> pieces;
    };
    std::vector<Rect> bandsAndGauge = cornerBands();
    bandsAndGauge.push_back({203, 211, 54, 66});
    std::vector<Rect> bandsGaugeAndText = bandsAndGauge;
    bandsGaugeAndText.push_back({23, 488, 150, 21});
    const Case cases[] = {
        {"one rectangle", {{4, 5, 10, 10}}, {{4, 5, 10, 10}}},
        {"a corner's bands", cornerBands(), {{0, 0, 376, 128}}},
        {"the bands and a gauge below", bandsAndGauge, {{0, 0, 376, 128}, {203, 211, 54, 66}}},
        {"and a text further down", bandsGaugeAndText, {{0, 0, 376, 128}, {203, 211, 54, 66}, {23, 488, 150, 21}}},
        {"sharing an edge", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"a pixel apart", {{0, 0, 10, 10}, {11, 0, 10, 10}}, {{0, 0, 10, 10}, {11, 0, 10, 10}}},
        // Joining the first two makes a box that reaches the third.
        {"a box that grows into another", {{0, 0, 10, 10}, {9, 9, 10, 10}, {15, 0, 4, 4}}, {{0, 0, 19, 19}}},
        {"empty ones are left out", {{0, 0, 0, 10}, {5, 5, 2, 2}}, {{5, 5, 2, 2}}},
        {"too many apart become their bounds",
         {{0, 0, 2, 2}, {4, 0, 2, 2}, {8, 0, 2, 2}, {12, 0, 2, 2}},
         {{0, 0, 14, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> got = paintPieces(c.asked, 3);
        ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
        for (const Rect& want : c.pieces)
            EXPECT_NE(std::find(got.begin(), got.end(), want), got.end())
                << c.name << ": no piece " << want.x << "," << want.y << " " << want.width << "x" << want.height;
    }
}

TEST(PaintPieces, AShapedWindowRepaintsTwoChangesApartWithoutWhatLiesBetween)
{
    ASSERT_TRUE(ensureWidgetApplication());
    Observable<int> top{0}, bottom{0};
    struct Swatch {
        const Observable<int>* shade;
        bool operator==(const Swatch&) const = default;
        View body(Ctx&) const
        {
            const double s = shade->get() ? 1 : 0;
            return Shape::rect().fill(gfx::Color{s, 0.3, 1 - s, 1}).frame(200, 40);
        }
    };
    // A tall middle of many views that a repaint of either swatch has no business drawing.
    Children middle;
    for (int i = 0; i < 20; ++i)
        middle.add(Shape::rect().fill(gfx::Color::grey(0.1 * (i % 10), 1)).frame(200, 10));
    HostWidget widget(
        VStack(HAlign::leading, 0,
               {View(Swatch{&top}), VStack(HAlign::leading, 0, std::move(middle)), View(Swatch{&bottom})}));
    widget.resize(200, 280);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 200, 280), 16, 16);
    widget.setMask(QRegion(shape.toFillPolygon().toPolygon()));
    widget.show();
    spin(60);

    int middleDraws = 0;
    widget.host().setWorkProbe(
        [&](Host::Work work, const Node& node) {
            // Those next to a swatch may be touched by its edge.
            if (work == Host::Work::draw && node.frame().height == 10 && node.frame().y >= 10 && node.frame().y <= 180)
                ++middleDraws;
        },
        true);
    top.set(1);
    bottom.set(1);
    spin(60);
    widget.host().setWorkProbe(nullptr);
    EXPECT_EQ(middleDraws, 0);
    const QImage shot = widget.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(100, 20)), QColor(255, 77, 0));
    EXPECT_EQ(QColor(shot.pixel(100, 260)), QColor(255, 77, 0));
}

} // namespace paint_pieces_test
