#include "Toolkit/Graphics/TurnedImageBlit.h"

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <memory>
#include <optional>
#include <span>

namespace turned_image_blit_test {

using namespace qelvane::gfx;

namespace {

// SplitMix64, so the pictures are the same on every run.
struct Dice {
    std::uint64_t state;
    std::uint32_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return std::uint32_t((z ^ (z >> 31)) >> 16);
    }
};

std::uint32_t premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
}

// A card's bitmap: a transparent margin, an opaque body with a gradient and speckles, a translucent band
// and a soft shadow-like rim.
QImage card(int w, int h, std::uint64_t seed)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    Dice dice{seed};
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            const bool rim = x < 5 || y < 5 || x >= w - 5 || y >= h - 5;
            const bool band = y > h / 2 && y < h / 2 + 6;
            const std::uint32_t a = rim ? 20 + dice.next() % 60 : band ? 90 + dice.next() % 100 : 255;
            const std::uint32_t speckle = dice.next() % 7 == 0 ? dice.next() % 256 : 0;
            img.setPixel(x, y,
                         premultiplied(a, (x * 255 / w + speckle) % 256, (y * 255 / h) % 256, (speckle + 128) % 256));
        }
    return img;
}

// What the card lands on: every pixel different, some translucent.
QImage backdrop(int w, int h, std::uint64_t seed)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    Dice dice{seed};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = dice.next() % 3 == 0 ? dice.next() % 256 : 255;
            img.setPixel(x, y, premultiplied(a, dice.next() % 256, dice.next() % 256, dice.next() % 256));
        }
    return img;
}

QTransform turn(double degrees, double scale, double tx, double ty, QSizeF size)
{
    QTransform t;
    t.translate(tx + size.width() * scale / 2, ty + size.height() * scale / 2);
    t.rotate(degrees);
    t.scale(scale, scale);
    t.translate(-size.width() / 2, -size.height() / 2);
    return t;
}

// Qt's own drawing of the same: antialiased, smooth, clipped by a path as the canvas clips.
QImage byQtUnder(const QImage& below, const QImage& source, const QTransform& map, const QPainterPath& clip,
                 double opacity = 1)
{
    QImage out = below.copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setClipPath(clip);
    p.setOpacity(opacity);
    p.setWorldTransform(map);
    p.drawImage(QRectF(0, 0, source.width(), source.height()), source);
    p.end();
    return out;
}

QImage byQt(const QImage& below, const QImage& source, const QTransform& map, const QRect& clip, double opacity)
{
    QPainterPath c;
    c.addRect(QRectF(clip));
    return byQtUnder(below, source, map, c, opacity);
}

struct Difference {
    int largest = 0;
    int pixels = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int m = std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                    std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, m);
            if (m > 0)
                ++d.pixels;
        }
    return d;
}

} // namespace

struct TurnCase {
    double degrees;
    double scale;
    double tx, ty;
    double opacity;
    QRect clip;
};

const TurnCase turnCases[] = {
    {1.0984, 1, 20, 15, 1, QRect(0, 0, 200, 160)},    {-1.5758, 2, 10.25, 8.5, 1, QRect(0, 0, 340, 250)},
    {0.31, 2, 12.5, 9.75, 1, QRect(40, 30, 150, 90)}, // a damage rectangle inside the card
    {-0.05, 1, 25, 20, 1, QRect(0, 0, 200, 160)}, // barely turned
    {7.5, 1, 20, 22, 0.5, QRect(0, 0, 200, 160)}, // half faded, turned further
    {-12, 1.5, 30, 40, 1, QRect(10, 0, 150, 250)},
};

int qtAlpha(double opacity) { return (255 * int(std::lround(opacity * 256))) >> 8; }

// Qt mixes a turned bitmap's pixels in sixteenths of a pixel along most of a span and in 256ths near its
// ends, where its spans start depends on its rasteriser; the blit takes sixteenths throughout. So a few
// pixels differ, by at most a 32nd of the contrast between neighbours (the speckles have it all).
TEST(TurnedImageBlitTest, MatchesQtsSmoothTurnToWithinItsRounding)
{
    ensureGuiApplication();
    const QImage source = card(150, 110, 7);
    for (const TurnCase& t : turnCases) {
        SCOPED_TRACE(testing::Message() << t.degrees << " degrees at " << t.scale);
        const QImage below = backdrop(t.clip.right() + 20, t.clip.bottom() + 20, 3);
        const QTransform map = turn(t.degrees, t.scale, t.tx, t.ty, QSizeF(source.size()));
        const QImage expected = byQt(below, source, map, t.clip, t.opacity);
        QImage ours = below.copy();
        ASSERT_TRUE(TurnedImageBlit::draw(ours, source, map, t.clip, qtAlpha(t.opacity)));
        const Difference d = compare(ours, expected);
        EXPECT_LE(d.largest, 8);
        EXPECT_LE(d.pixels, t.clip.width() * t.clip.height() / 50);
        // Outside the clip nothing changes at all.
        for (int y = 0; y < below.height(); ++y)
            for (int x = 0; x < below.width(); ++x)
                if (!t.clip.contains(x, y) && ours.pixel(x, y) != below.pixel(x, y)) {
                    ADD_FAILURE() << "changed outside the clip at " << x << ", " << y;
                    return;
                }
    }
}

TEST(TurnedImageBlitTest, VectorRunsGiveThePortableLoopsPixels)
{
    const QImage source = card(150, 110, 11);
    for (const TurnCase& t : turnCases) {
        SCOPED_TRACE(testing::Message() << t.degrees << " degrees at " << t.scale);
        const QImage below = backdrop(t.clip.right() + 20, t.clip.bottom() + 20, 5);
        const QTransform map = turn(t.degrees, t.scale, t.tx, t.ty, QSizeF(source.size()));
        QImage fast = below.copy(), plain = below.copy();
        TurnedImageBlit::draw(fast, source, map, t.clip, qtAlpha(t.opacity), TurnedImageBlit::Path::fastest);
        TurnedImageBlit::draw(plain, source, map, t.clip, qtAlpha(t.opacity), TurnedImageBlit::Path::portable);
        EXPECT_EQ(compare(fast, plain).pixels, 0);
    }
}

TEST(TurnedImageBlitTest, RefusesOtherPixelFormats)
{
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    const QImage source = card(10, 10, 1);
    EXPECT_FALSE(TurnedImageBlit::draw(target, source, turn(3, 1, 2, 2, QSizeF(10, 10)), target.rect(), 255));
    EXPECT_EQ(target.pixel(10, 10), QColor(Qt::white).rgb());
}

// The canvas hands a turned bitmap to the blit only where the blit gives Qt's picture: a whole-pixel
// rectangular clip straight on its own image; under any other clip Qt draws it.
TEST(TurnedImageBlitTest, CanvasTurnsBitmapsItselfOnlyUnderPixelRectangles)
{
    ensureGuiApplication();
    const QImage card0 = card(120, 80, 21);
    const std::optional<Image> bitmap = Image::fromPremultipliedRGBA(
        120, 80,
        std::span<const std::uint8_t>(card0.convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits(),
                                      120 * 80 * 4),
        2);
    ASSERT_TRUE(bitmap);
    const QImage below = backdrop(160, 120, 9);
    const auto drawn = [&](const Path& clip) {
        std::optional<Image> target = Image::fromPremultipliedRGBA(
            160, 120,
            std::span<const std::uint8_t>(below.convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits(),
                                          160 * 120 * 4),
            2);
        {
            RasterCanvas c(*target, CanvasOrientation::yDown);
            c.clip(clip);
            c.translate(40, 30);
            c.rotate(1.2 * std::numbers::pi / 180);
            c.translate(-30, -20);
            c.drawImage(*bitmap, {0, 0, 60, 40});
        }
        return target->impl().image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    // The same draw in device pixels: the canvas's points are two pixels each.
    QTransform map;
    map.scale(2, 2);
    map.translate(40, 30);
    map.rotate(1.2);
    map.translate(-30, -20);
    map = QTransform::fromScale(0.5, 0.5) * map;
    const QImage source = bitmap->impl().image;

    QImage blitted = below.copy();
    TurnedImageBlit::draw(blitted, source, map, QRect(10, 6, 120, 100), 255);
    EXPECT_EQ(compare(drawn(Path::rect({5, 3, 60, 50})), blitted).pixels, 0);

    const QPainterPath round = QTransform::fromScale(2, 2).map(qt::toQPainterPath(Path::ellipse({5, 3, 60, 50})));
    const QImage byPainter = byQtUnder(below, source, map, round);
    const QImage underEllipse = drawn(Path::ellipse({5, 3, 60, 50}));
    // Qt's picture (the canvas composes its map in doubles of its own, so a weight may land a step apart),
    // and nothing where the ellipse cuts the card off within its bounding box.
    const Difference d = compare(underEllipse, byPainter);
    EXPECT_LE(d.pixels, 4);
    EXPECT_LE(d.largest, 8);
    for (const QPoint corner : {QPoint(128, 30), QPoint(128, 85), QPoint(126, 28), QPoint(125, 90)})
        EXPECT_EQ(underEllipse.pixel(corner), below.pixel(corner)) << corner.x() << ", " << corner.y();
}

// Behind a caller's painter (a widget's, on its window's backing store) the canvas reaches the image through
// the painter's device transform (here the pixel ratio) and keeps to the system clip, the area being repainted.
TEST(TurnedImageBlitTest, CallersPainterIsFollowedToItsImageAndSystemClip)
{
    ensureGuiApplication();
    const QImage source = card(60, 40, 31); // a point a pixel, on a window of two pixels a point
    const QImage below = backdrop(200, 160, 13);
    const QRegion system(QRect(30, 20, 150, 60));
    const auto paint = [&](bool viaCanvas) {
        QImage out = below.copy();
        out.setDevicePixelRatio(2);
        out.paintEngine()->setSystemClip(system);
        QPainter p(&out);
        if (viaCanvas) {
            const std::unique_ptr<Canvas> c = qt::makePainterCanvas(p, 376, 304, 2, CanvasOrientation::yDown);
            std::optional<Image> bitmap = Image::fromPremultipliedRGBA(
                60, 40,
                std::span<const std::uint8_t>(source.convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits(),
                                              60 * 40 * 4),
                1);
            c->clip(Path::rect({2, 3, 80, 60}));
            c->translate(45, 35);
            c->rotate(-1.4 * std::numbers::pi / 180);
            c->translate(-30, -20);
            c->drawImage(*bitmap, {0, 0, 60, 40});
        } else {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setClipRect(QRectF(2, 3, 80, 60));
            p.translate(45, 35);
            p.rotate(-1.4);
            p.translate(-30, -20);
            p.drawImage(QRectF(0, 0, 60, 40), source);
        }
        p.end();
        out.setDevicePixelRatio(1);
        return out;
    };
    const QImage ours = paint(true), expected = paint(false);
    const Difference d = compare(ours, expected);
    EXPECT_GT(compare(ours, below).pixels, 4000); // the card was drawn
    EXPECT_LE(d.largest, 8);
    EXPECT_LE(d.pixels, 150 * 60 / 50);
    // Outside the system clip (the rows below y = 80, the columns left of x = 30) and the canvas's own clip
    // (right of x = 164) nothing changed.
    for (const QPoint q : {QPoint(100, 85), QPoint(60, 100), QPoint(28, 50), QPoint(168, 50)})
        EXPECT_EQ(ours.pixel(q), below.pixel(q)) << q.x() << ", " << q.y();
}

} // namespace turned_image_blit_test
