#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/PathGeometry.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/AreaCoverage.h"
#include "UI/DesignSystem/Components/ChartPainter.h"
#include "UI/DesignSystem/Components/HistoryChartDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

namespace qelvane {
namespace area_coverage_test {

using gfx::AreaCoverage;

// The share of the pixel (px, py) inside the rectangle.
double overlap(const gfx::Rect& r, int px, int py)
{
    const double w = std::min(r.maxX(), px + 1.0) - std::max(r.minX(), double(px));
    const double h = std::min(r.maxY(), py + 1.0) - std::max(r.minY(), double(py));
    return std::max(w, 0.0) * std::max(h, 0.0);
}

std::vector<gfx::Point> corners(const gfx::Rect& r, bool clockwise)
{
    std::vector<gfx::Point> p{{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
    if (!clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

double shoelace(const std::vector<gfx::Point>& p)
{
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const gfx::Point& u = p[i];
        const gfx::Point& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
}

// Is the point inside the polygon (non-zero winding)?
bool inside(const std::vector<gfx::Point>& p, double x, double y)
{
    int winding = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const gfx::Point& a = p[i];
        const gfx::Point& b = p[(i + 1) % p.size()];
        const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (a.y <= y && b.y > y && side > 0)
            ++winding;
        else if (a.y > y && b.y <= y && side < 0)
            --winding;
    }
    return winding != 0;
}

// A sampled series' area: a zigzag top over a straight base, as a chart of a busy machine draws.
std::vector<gfx::Point> zigzag(double left, double right, double low, double high, double base, int teeth)
{
    std::vector<gfx::Point> p;
    for (int i = 0; i <= teeth; ++i)
        p.push_back({left + (right - left) * i / teeth, i % 2 ? high : low + 0.37 * (i % 3)});
    p.push_back({right, base});
    p.push_back({left, base});
    return p;
}

} // namespace area_coverage_test

using namespace area_coverage_test;

// A rectangle covers each pixel by exactly the area they share, whichever way its outline runs.
TEST(AreaCoverage, RectanglesCoverEachPixelByTheAreaShared)
{
    const std::vector<gfx::Rect> rects{
        {2, 3, 5, 4}, // on whole pixels
        {1.25, 2.5, 6.5, 3.2}, // fractional edges
        {3.3, 3.1, 0.4, 0.5}, // inside one pixel
        {0.6, 0.2, 11.1, 0.9}, // a thin band across columns
    };
    for (const gfx::Rect& r : rects)
        for (bool clockwise : {true, false}) {
            SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height
                                            << (clockwise ? " clockwise" : " counter-clockwise"));
            AreaCoverage coverage(12, 9);
            coverage.addPolygon(corners(r, clockwise));
            coverage.resolve();
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x)
                    EXPECT_NEAR(coverage.row(y)[std::size_t(x)], overlap(r, x, y), 1e-5) << x << "," << y;
        }
}

// Slanted and zigzagging outlines: the coverage adds up to the polygon's area, and every pixel agrees with
// a fine sampling of it.
TEST(AreaCoverage, SlantedOutlinesMatchTheirAreaAndASampling)
{
    const std::vector<std::vector<gfx::Point>> polygons{
        {{1.2, 1.5}, {17.6, 4.3}, {6.1, 13.7}}, // a triangle
        zigzag(0.5, 19.5, 2.2, 12.8, 14.6, 18), // steep teeth, one per column
        zigzag(1, 19, 6.1, 6.9, 9.4, 5), // shallow teeth
    };
    constexpr int n = 16; // samples per pixel side
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "polygon " << k);
        const std::vector<gfx::Point>& polygon = polygons[k];
        AreaCoverage coverage(20, 16);
        coverage.addPolygon(polygon);
        coverage.resolve();
        double total = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                const double c = coverage.row(y)[std::size_t(x)];
                total += c;
                int hits = 0;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx)
                        hits += inside(polygon, x + (sx + 0.5) / n, y + (sy + 0.5) / n);
                EXPECT_NEAR(c, double(hits) / (n * n), 0.07) << x << "," << y;
            }
        EXPECT_NEAR(total, shoelace(polygon), 1e-3);
    }
}

// Turns that overlap count once; parts left of the grid count as on its left edge, rows above and below it
// are dropped.
TEST(AreaCoverage, OverlapsCountOnceAndTheGridEdgesHold)
{
    AreaCoverage twice(8, 8);
    twice.addPolygon(corners({1, 1, 4, 4}, true));
    twice.addPolygon(corners({3, 3, 4, 4}, true));
    twice.resolve();
    EXPECT_FLOAT_EQ(twice.row(3)[3], 1.0f);
    EXPECT_FLOAT_EQ(twice.row(1)[1], 1.0f);
    EXPECT_FLOAT_EQ(twice.row(6)[1], 0.0f);

    const gfx::Rect beyond{-5, -2, 8.5, 20};
    AreaCoverage cut(6, 5);
    cut.addPolygon(corners(beyond, true));
    cut.resolve();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_NEAR(cut.row(y)[std::size_t(x)], overlap(beyond, x, y), 1e-5) << x << "," << y;
    EXPECT_TRUE(cut.row(5).empty());
    EXPECT_TRUE(cut.row(-1).empty());
}

// A grid whose sides cut through slanted edges (a damaged strip of a chart repainted on its own) covers
// each of its pixels as a grid holding the whole outline does.
TEST(AreaCoverage, AGridCutThroughSlantedEdgesCoversAsTheWholeGridDoes)
{
    const std::vector<std::vector<gfx::Point>> outlines{
        zigzag(0.4, 39.3, 3.2, 13.7, 18.6, 23),
        {{2.5, 17.5}, {21.3, 0.4}, {38.8, 16.1}}, // steep and shallow sides across every cut
        {{0.5, 2.5}, {39.5, 3.5}, {38.5, 18.5}, {1.5, 17.5}},
    };
    const struct {
        int left, width;
    } cuts[] = {{7, 9}, {13, 1}, {0, 11}, {24, 16}, {5, 30}};
    for (std::size_t o = 0; o < outlines.size(); ++o) {
        AreaCoverage whole(40, 20);
        whole.addPolygon(outlines[o]);
        whole.resolve();
        for (const auto& cut : cuts) {
            std::vector<gfx::Point> moved = outlines[o];
            for (gfx::Point& p : moved)
                p.x -= cut.left;
            AreaCoverage part(cut.width, 20);
            part.addPolygon(moved);
            part.resolve();
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < cut.width; ++x)
                    ASSERT_NEAR(part.row(y)[std::size_t(x)], whole.row(y)[std::size_t(x + cut.left)], 1e-5)
                        << "outline " << o << ", cut at " << cut.left << ", pixel " << x << "," << y;
        }
    }
}

// A band of rows takes the edges in the whole grid's pixels and sweeps exactly what the whole grid sweeps in
// those rows: outlines that start above the grid, end below it, cross its left side, cross a band's border
// mid-pixel or lie wholly in one band; a path's curves, cut into edges once, sweep as the path added whole.
TEST(AreaCoverage, ABandOfRowsSweepsExactlyWhatTheWholeGridSweepsThere)
{
    constexpr int kW = 40, kH = 30;
    gfx::Path rounded = gfx::Path::roundedRect({1.3, -2.6, 36.2, 31.1}, 7.5);
    rounded.addEllipse({12.4, 9.7, 9.1, 11.3}); // a second turn over the first
    const std::vector<std::vector<gfx::Point>> outlines{
        zigzag(-1.5, 39.3, 3.2, 25.7, 28.6, 31),
        {{2.5, -4.5}, {21.3, 33.4}, {38.8, 6.1}}, // steep and shallow sides from above to below the grid
        {{-6.5, 2.5}, {39.5, 14.5}, {-3.5, 29.5}}, // across the left side
        {{4.25, 11.5}, {20.75, 11.5}, {20.75, 12.5}, {4.25, 12.5}}, // within one band
    };
    // (first row, rows): bands of one row, on and off the outlines' corners, and the grid's last row.
    const std::pair<int, int> bands[] = {{0, 7}, {7, 5}, {12, 1}, {13, 16}, {29, 1}, {0, 30}};
    const auto same = [&](const AreaCoverage& whole, const AreaCoverage& band, int first, const std::string& what) {
        for (int y = 0; y < band.height(); ++y) {
            const std::span<const float> a = whole.sweeps(first + y), b = band.sweeps(y);
            ASSERT_EQ(b.size(), a.size());
            for (std::size_t x = 0; x < a.size(); ++x)
                ASSERT_EQ(b[x], a[x]) << what << ", row " << first + y << ", pixel " << x;
            for (int run = 0; run * AreaCoverage::kRun < kW; ++run)
                ASSERT_EQ(band.swept(run, y), whole.swept(run, first + y)) << what << ", row " << first + y;
        }
    };
    for (std::size_t o = 0; o < outlines.size(); ++o) {
        AreaCoverage whole(kW, kH);
        whole.addPolygon(outlines[o]);
        for (const auto& [first, rows] : bands) {
            AreaCoverage band(kW, rows, first);
            band.addPolygon(outlines[o]);
            same(whole, band, first, "outline " + std::to_string(o));
        }
    }
    AreaCoverage whole(kW, kH);
    whole.addPath(rounded, 1.5, {-0.7, 0.4}, 0.05);
    std::vector<AreaCoverage::Edge> edges;
    AreaCoverage::pathEdges(rounded, 1.5, {-0.7, 0.4}, 0.05, edges);
    ASSERT_GT(edges.size(), 20u);
    for (const auto& [first, rows] : bands) {
        AreaCoverage band(kW, rows, first);
        for (const AreaCoverage::Edge& e : edges)
            band.addEdge(e.from, e.to);
        same(whole, band, first, "path");
    }
}

// A fill taller than a band (the panel's background is) is drawn band by band: no row differs at a band's
// border, the partly covered first and last rows keep their share, and the corners round as one shape.
TEST(AreaCoverage, AFillTallerThanABandHasNoSeamAtTheBandsBorders)
{
    gfx::ensureGuiApplication();
    constexpr int kW = 40, kH = 3500;
    const int band = AreaCoverage::bandRows(kW);
    ASSERT_LT(band, kH / 2) << "the fill must span at least three bands";
    auto image = gfx::Image::createForPoints({kW, kH}, 1);
    ASSERT_TRUE(image);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.fillPath(gfx::Path::rect({3.25, 0.5, 27.25, kH - 1.25}), gfx::Color{0.8, 0.1, 0.2, 1});
    }
    const auto row = [&](int y) { // y down
        std::vector<int> alphas;
        for (int x = 0; x < kW; ++x)
            alphas.push_back(image->premultipliedPixel(x, kH - 1 - y).a);
        return alphas;
    };
    const std::vector<int> inner = row(1);
    EXPECT_EQ(inner[2], 0);
    EXPECT_EQ(inner[3], 191); // three quarters of the pixel
    EXPECT_EQ(inner[10], 255);
    EXPECT_EQ(inner[30], 128); // half
    EXPECT_EQ(inner[31], 0);
    for (int y = 1; y < kH - 1; ++y)
        ASSERT_EQ(row(y), inner) << "row " << y << " (bands of " << band << " rows)";
    EXPECT_EQ(row(0)[10], 128);
    EXPECT_EQ(row(kH - 1)[10], 64); // a quarter

    // A rounded shape whose corners lie in the first and last bands: the same as a shape of one band,
    // moved, where it matters (the corners).
    auto tall = gfx::Image::createForPoints({kW, kH}, 1);
    auto shortOne = gfx::Image::createForPoints({kW, 60}, 1);
    ASSERT_TRUE(tall && shortOne);
    {
        gfx::RasterCanvas canvas(*tall, gfx::CanvasOrientation::yDown);
        canvas.fillPath(gfx::Path::roundedRect({2.5, 1.5, 35, kH - 3.0}, 12), gfx::Color{0.1, 0.5, 0.9, 0.8});
        gfx::RasterCanvas small(*shortOne, gfx::CanvasOrientation::yDown);
        small.fillPath(gfx::Path::roundedRect({2.5, 1.5, 35, 57}, 12), gfx::Color{0.1, 0.5, 0.9, 0.8});
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < kW; ++x) {
            const gfx::Rgba8 a = tall->premultipliedPixel(x, kH - 1 - y), b = shortOne->premultipliedPixel(x, 59 - y);
            ASSERT_EQ(a.a, b.a) << "top corner " << x << "," << y;
            const gfx::Rgba8 c = tall->premultipliedPixel(x, y), d = shortOne->premultipliedPixel(x, y);
            ASSERT_EQ(c.a, d.a) << "bottom corner " << x << "," << y;
        }
}

// Summing a row's sweeps on the way along it gives the coverage `resolve` gives, for outlines in either
// direction, overlapping turns and zigzags.
TEST(AreaCoverage, SweepsSumToTheResolvedCoverage)
{
    const std::vector<std::vector<gfx::Point>> outlines{
        corners({1.2, 0.5, 5.1, 3.7}, true), corners({1.2, 0.5, 5.1, 3.7}, false), zigzag(0.3, 15.6, 1.1, 7.4, 9.5, 23),
        zigzag(-2, 14, 0.2, 3.3, 8.8, 9)};
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        AreaCoverage summed(16, 10), resolved(16, 10);
        for (AreaCoverage* c : {&summed, &resolved}) {
            c->addPolygon(outlines[i]);
            if (i == 0)
                c->addPolygon(corners({2, 1, 2, 2}, true)); // an overlapping turn
        }
        resolved.resolve();
        for (int y = 0; y < 10; ++y) {
            float sum = 0;
            const std::span<const float> sweeps = summed.sweeps(y);
            ASSERT_EQ(sweeps.size(), 16u);
            for (std::size_t x = 0; x < sweeps.size(); ++x) {
                sum += sweeps[x];
                EXPECT_EQ(std::min(std::abs(sum), 1.0f), resolved.row(y)[x]) << i << ": " << x << "," << y;
            }
        }
    }
}

// A grid's cells are scratch the thread lends again: whatever a grid before it did (shaded a zigzag across many
// runs, resolved every cell, was dropped with its edges unread, or is still in use beside it), a new grid of
// another size starts from nothing.
TEST(AreaCoverage, AGridStartsEmptyWhateverTheGridsBeforeItDid)
{
    const gfx::Rect r{2.25, 1.5, 9.5, 5.75};
    const std::vector<gfx::Point> teeth = zigzag(-3, 61.5, 0.3, 17.2, 19.4, 27);
    const std::vector<std::function<void(const std::function<void()>&)>> before{
        [&](const std::function<void()>& next) {
            ASSERT_TRUE(AreaCoverage::shade(std::span(&teeth, 1), 62, 20, 1, [](int) {
                return std::array<float, 4>{255, 255, 255, 255};
            }));
            next();
        },
        [&](const std::function<void()>& next) {
            {
                AreaCoverage resolved(40, 30);
                resolved.addPolygon(teeth);
                resolved.resolve();
            }
            next();
        },
        [&](const std::function<void()>& next) {
            {
                AreaCoverage unread(33, 21);
                unread.addPolygon(teeth);
            }
            next();
        },
        [&](const std::function<void()>& next) {
            AreaCoverage alive(64, 24);
            alive.addPolygon(teeth);
            next();
            alive.resolve();
            EXPECT_FLOAT_EQ(alive.row(10)[20], 1.0f);
        },
    };
    for (std::size_t i = 0; i < before.size(); ++i)
        for (int round = 0; round < 2; ++round)
            before[i]([&] {
                AreaCoverage coverage(13, 9);
                coverage.addPolygon(corners(r, round == 0));
                coverage.resolve();
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < 13; ++x)
                        ASSERT_NEAR(coverage.row(y)[std::size_t(x)], overlap(r, x, y), 1e-5)
                            << i << "/" << round << ": " << x << "," << y;
            });
}

// Shading fills the runs of a row that no edge reached with one word: every pixel must still come out as the
// coverage summed pixel by pixel gives it, whether edges end just before, on or just past a run's border, an
// outline's side stands alone in a run, or a zigzag crosses many runs.
TEST(AreaCoverage, ShadedPixelsAreTheirSummedCoverage)
{
    constexpr int kW = 70, kH = 12;
    const std::vector<std::vector<gfx::Point>> outlines{
        corners({15.5, 1, 16.5, 7}, true), // across the first border
        corners({16, 2, 32, 9}, false), // sides on the borders
        corners({3.2, 0.5, 64.9, 11.3}, true), // long rows inside, sides alone in their runs
        zigzag(-4, 69.7, 0.4, 6.8, 11.6, 31), // starting left of the grid
        zigzag(0.3, 47.5, 2.2, 9.1, 12, 5), // long slanted teeth
        corners({31.999, 3, 48.001, 5.5}, true)};
    const std::array<float, 4> colour{200, 120, 40, 230};
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<gfx::Image> shaded = AreaCoverage::shade(std::span(&outlines[i], 1), kW, kH, 1, [&](int y) {
            return std::array<float, 4>{colour[0] - float(y), colour[1], colour[2], colour[3]};
        });
        ASSERT_TRUE(shaded);
        AreaCoverage resolved(kW, kH);
        resolved.addPolygon(outlines[i]);
        resolved.resolve();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float c = resolved.row(y)[std::size_t(x)];
                const std::array<float, 4> shade{colour[0] - float(y), colour[1], colour[2], colour[3]};
                std::array<int, 4> want{};
                for (std::size_t k = 0; k < 4; ++k)
                    want[k] = c >= 1 ? int(shade[k] + 0.5f) : c > 0 ? int(shade[k] * c + 0.5f) : 0;
                const gfx::Rgba8 got = shaded->premultipliedPixel(x, kH - 1 - y);
                ASSERT_EQ((std::array<int, 4>{got.r, got.g, got.b, got.a}), want) << x << "," << y;
            }
    }
}

// A path's edges added straight from its curves, cut into as few pieces as keep within the tolerance, cover each
// pixel as its finely flattened outline does, within what moving an edge by the tolerance changes; mapped by
// the scale and offset, each subpath closed whether or not it says so.
TEST(AreaCoverage, APathsCurvesCoverAsTheirFineOutline)
{
    gfx::Path bends; // sharp bends and flat stretches, as a busy sample window draws
    gfx::Point last{-1, 14};
    bends.moveTo(last);
    for (int i = 1; i <= 12; ++i) {
        const gfx::Point next{-1 + 2.1 * i, i % 4 == 0 ? 13.0 : 1 + 11 * std::abs(std::sin(i * 1.3))};
        bends.cubicTo({last.x + 0.7, last.y - 6}, {next.x - 0.7, next.y + 6}, next);
        last = next;
    }
    bends.lineTo({last.x, 15});
    bends.lineTo({-1, 15});
    bends.close();
    gfx::Path quads; // quadratic arches; the first subpath left open, a line after a close
    quads.moveTo({1, 12});
    quads.quadTo({5, -8}, {9, 12});
    quads.quadTo({12, 2}, {15, 12});
    quads.moveTo({16, 3});
    quads.lineTo({24, 3});
    quads.quadTo({27, 8}, {24, 13});
    quads.close();
    quads.lineTo({19, 14});
    quads.lineTo({17, 9});
    const struct {
        const char* name;
        const gfx::Path& path;
        double scale;
        gfx::Point offset;
    } cases[] = {{"bends at 1x", bends, 1, {0.5, 0}},
                 {"bends at 2x, shifted", bends, 2, {3.3, 0.7}},
                 {"quads at 2x", quads, 2, {1.25, 1.5}},
                 {"quads at 1x", quads, 1, {0, 0}}};
    constexpr double tolerance = 0.05;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = int(30 * c.scale), h = int(17 * c.scale);
        AreaCoverage pieces(w, h), fine(w, h);
        pieces.addPath(c.path, c.scale, c.offset, tolerance);
        for (std::vector<gfx::Point> polygon : gfx::pathgeom::flatten(c.path, 1e-4)) {
            for (gfx::Point& p : polygon)
                p = {p.x * c.scale + c.offset.x, p.y * c.scale + c.offset.y};
            fine.addPolygon(polygon);
        }
        pieces.resolve();
        fine.resolve();
        double covered = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // An edge within the tolerance of its curve crosses a pixel along at most its diagonal.
                EXPECT_NEAR(pieces.row(y)[std::size_t(x)], fine.row(y)[std::size_t(x)], tolerance * 1.5)
                    << x << "," << y;
                covered += fine.row(y)[std::size_t(x)];
            }
        EXPECT_GT(covered, w * h / 6.0);
    }
}

// The history chart's area drawn through the coverage leaves the pixels Qt's fill of the same outline and
// gradient leaves, within rounding, at 1x and 2x and at fractional positions; a canvas that turns gets the
// fill itself.
// A sparkline's area, curves flattened, shaded down a gradient as its bitmap is made: the pixels Qt's filler
// gives the same path and gradient, within a few levels at the edges.
TEST(AreaCoverage, AShadedCurvedAreaMatchesTheFilledPath)
{
    gfx::ensureGuiApplication();
    gfx::Path area;
    gfx::Point last{-3, 20};
    area.moveTo(last);
    for (int i = 1; i <= 30; ++i) {
        const gfx::Point next{-3 + 2.4 * i, 4 + 14 * std::abs(std::sin(i * 0.9))};
        area.cubicTo({last.x + 0.8, last.y}, {next.x - 0.8, next.y}, next);
        last = next;
    }
    area.lineTo({last.x, 30});
    area.lineTo({-3, 30});
    area.close();
    gfx::LinearGradient paint;
    paint.gradient = gfx::Gradient::twoColors(gfx::Color{0.9, 0.3, 0.5, 0.35}, gfx::Color{0.9, 0.3, 0.5, 0.0});
    paint.start = {0, 0};
    paint.end = {0, 30};
    const double left = 3; // the plot's x = 0 lies this far into the bitmap
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const int width = int(std::ceil(72 * scale)), height = int(std::ceil(30 * scale));
        std::vector<std::vector<gfx::Point>> outline = gfx::pathgeom::flatten(area, 0.1 / scale);
        for (auto& polygon : outline)
            for (gfx::Point& p : polygon)
                p = {(p.x + left) * scale, p.y * scale};
        const AreaCoverage::GradientColours colours(paint.gradient);
        const std::optional<gfx::Image> shaded = AreaCoverage::shade(outline, width, height, scale, [&](int y) {
            return colours.at(std::clamp((y + 0.5) / (30 * scale), 0.0, 1.0));
        });
        ASSERT_TRUE(shaded);
        // The same outline shaded from the path's curves, as the sparklines shade it.
        const std::optional<gfx::Image> fromPath = AreaCoverage::shade(
            area, {left * scale, 0}, 0.05, width, height, scale,
            [&](int y) { return colours.at(std::clamp((y + 0.5) / (30 * scale), 0.0, 1.0)); });
        ASSERT_TRUE(fromPath);
        auto filled = gfx::Image::createForPoints({72, 30}, scale);
        {
            gfx::RasterCanvas canvas(*filled, gfx::CanvasOrientation::yDown);
            canvas.translate(left, 0);
            canvas.fillPath(area, paint);
        }
        ASSERT_EQ(shaded->widthPx(), filled->widthPx());
        ASSERT_EQ(shaded->heightPx(), filled->heightPx());
        for (const gfx::Image* image : {&*shaded, &*fromPath}) {
            int worst = 0, covered = 0, total = 0;
            for (int y = 0; y < filled->heightPx(); ++y)
                for (int x = 0; x < filled->widthPx(); ++x) {
                    const gfx::Rgba8 p = image->premultipliedPixel(x, y), q = filled->premultipliedPixel(x, y);
                    worst = std::max({worst, std::abs(int(p.r) - int(q.r)), std::abs(int(p.g) - int(q.g)),
                                      std::abs(int(p.b) - int(q.b)), std::abs(int(p.a) - int(q.a))});
                    covered += q.a > 0;
                    total += std::abs(int(p.a) - int(q.a));
                }
            // Qt flattens curves more coarsely (half a pixel against a tenth), which moves an edge pixel's
            // coverage by up to a tenth; inside, the rows' colours are the gradient's.
            EXPECT_LE(worst, 12);
            EXPECT_LT(double(total) / covered, 0.5);
            EXPECT_GT(covered, filled->widthPx() * filled->heightPx() / 3);
        }
    }
}

TEST(AreaCoverage, TheChartAreaMatchesTheFilledOutline)
{
    gfx::ensureGuiApplication();
    chart::Scales s;
    s.plot = {3.3, 2.6, 60.4, 30.1};
    s.timeFrom = -60;
    s.values = {-1, 1};
    struct Case {
        const char* name;
        std::vector<chart::SeriesSample> run;
        bool fromBottom;
    };
    std::vector<chart::SeriesSample> busy, stacked, mirrored, beyond;
    for (int i = 0; i <= 40; ++i) {
        const double t = -60 + 1.5 * i;
        busy.push_back({t, i % 2 ? 0.9 : 0.15, 0});
        stacked.push_back({t, 0.3 + 0.2 * std::sin(i * 0.7) + (i % 2) * 0.3, 0.25 + 0.1 * std::sin(i * 0.7)});
        mirrored.push_back({t, -(i % 3) * 0.3 - 0.1, 0});
        beyond.push_back({t - 30, i % 2 ? 40.0 : 0.5, -3}); // past the plot above, below and to the left
    }
    const std::vector<Case> cases{{"busy", busy, false},
                                  {"stacked", stacked, false},
                                  {"mirrored", mirrored, true},
                                  {"beyond the plot", beyond, false}};
    const gfx::Gradient gradient = gfx::Gradient::twoColors(gfx::Color{0.35, 0.4, 0.95, 0.55},
                                                            gfx::Color{0.35, 0.4, 0.95, 0.3});
    for (const Case& c : cases)
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale << "x");
            auto fast = gfx::Image::createForPoints({70, 36}, scale);
            auto filled = gfx::Image::createForPoints({70, 36}, scale);
            fast->fill(gfx::Color::white());
            filled->fill(gfx::Color::white());
            {
                gfx::RasterCanvas a(*fast, gfx::CanvasOrientation::yDown);
                chart::clipToPlot(a, s, 6);
                drawHistoryChartArea(a, s, c.run, gradient, c.fromBottom);
                gfx::RasterCanvas b(*filled, gfx::CanvasOrientation::yDown);
                chart::clipToPlot(b, s, 6);
                chart::areaMark(b, s, c.run, gradient, c.fromBottom);
            }
            int worst = 0, covered = 0;
            for (int y = 0; y < fast->heightPx(); ++y)
                for (int x = 0; x < fast->widthPx(); ++x) {
                    const gfx::Rgba8 p = fast->premultipliedPixel(x, y), q = filled->premultipliedPixel(x, y);
                    worst = std::max({worst, std::abs(int(p.r) - int(q.r)), std::abs(int(p.g) - int(q.g)),
                                      std::abs(int(p.b) - int(q.b)), std::abs(int(p.a) - int(q.a))});
                    covered += q.r != 255;
                }
            EXPECT_LE(worst, 3);
            EXPECT_GT(covered, fast->widthPx() * fast->heightPx() / 20); // the area was drawn at all
        }

    // Turned a quarter: the same pixels as the fill, exactly.
    auto fast = gfx::Image::createForPoints({70, 70}, 2);
    auto filled = gfx::Image::createForPoints({70, 70}, 2);
    {
        gfx::RasterCanvas a(*fast, gfx::CanvasOrientation::yDown);
        a.translate(70, 0);
        a.rotate(std::numbers::pi / 2);
        drawHistoryChartArea(a, s, busy, gradient, false);
        gfx::RasterCanvas b(*filled, gfx::CanvasOrientation::yDown);
        b.translate(70, 0);
        b.rotate(std::numbers::pi / 2);
        chart::areaMark(b, s, busy, gradient, false);
    }
    EXPECT_TRUE(fast->pixelsEqual(*filled));
}

} // namespace qelvane
