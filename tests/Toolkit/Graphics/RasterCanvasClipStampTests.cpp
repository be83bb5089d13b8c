// The painter is saved only when a clip follows a save, so each restore must still lift exactly the clips
// made since its save; and a bitmap stamped on whole device pixels (a drawing cache's) keeps its own pixels.

#include "Toolkit/Graphics/DrawingCaches.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/WideVectors.h"

#include "RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace raster_canvas_clip_stamp_test {

using namespace qelvane::gfx;

namespace {

Image blankImage(int w, int h, double scale = 1) { return *Image::create(w, h, scale); }

std::vector<Rgba8> pixelsOf(const Image& img)
{
    std::vector<Rgba8> out;
    for (int y = 0; y < img.heightPx(); ++y)
        for (int x = 0; x < img.widthPx(); ++x)
            out.push_back(img.premultipliedPixel(x, y));
    return out;
}

} // namespace

TEST(RasterCanvasClipStampTest, RestoreLiftsExactlyTheClipsMadeSinceItsSave)
{
    qelvane::gfx::ensureGuiApplication();
    // Each script runs on a 20 x 20 canvas and then fills it all; the count is how many pixels that fill reached.
    struct Case {
        std::string name;
        std::function<void(RasterCanvas&)> script;
        int filled;
    };
    const Rect inner{5, 5, 10, 10};
    const Path rounded = Path::roundedRect({4, 4, 12, 12}, 3);
    const std::vector<Case> cases = {
        {"clip then restore",
         [&](RasterCanvas& c) {
             c.save();
             c.clipToRect(inner);
             c.restore();
         },
         400},
        {"a path clip then restore",
         [&](RasterCanvas& c) {
             c.save();
             c.clip(rounded);
             c.restore();
         },
         400},
        {"clip under an inner save outlives its restore",
         [&](RasterCanvas& c) {
             c.save();
             c.clipToRect(inner);
             c.save();
             c.translate(1, 1);
             c.restore();
         },
         100},
        {"clip after an inner save ends with it",
         [&](RasterCanvas& c) {
             c.save();
             c.save();
             c.clipToRect(inner);
             c.restore();
         },
         400},
        {"two clips, inner one lifted",
         [&](RasterCanvas& c) {
             c.save();
             c.clipToRect({0, 0, 10, 20});
             c.save();
             c.clipToRect({0, 0, 20, 10});
             c.restore();
         },
         200},
        {"both lifted",
         [&](RasterCanvas& c) {
             c.save();
             c.clipToRect({0, 0, 10, 20});
             c.save();
             c.clipToRect({0, 0, 20, 10});
             c.restore();
             c.restore();
         },
         400},
        {"a clip inside a layer ends with the layer",
         [&](RasterCanvas& c) {
             c.save();
             c.beginTransparencyLayer();
             c.clipToRect(inner);
             c.endTransparencyLayer();
             c.restore();
         },
         400},
        {"a save and clip inside a layer, restored there",
         [&](RasterCanvas& c) {
             c.beginTransparencyLayer();
             c.save();
             c.clipToRect(inner);
             c.restore();
             c.fillRect({0, 0, 20, 20}, Color{1, 0, 0, 1});
             c.endTransparencyLayer();
         },
         400},
        {"an outer clip holds through a layer",
         [&](RasterCanvas& c) {
             c.save();
             c.clipToRect(inner);
             c.beginTransparencyLayer();
             c.save();
             c.restore();
             c.endTransparencyLayer();
         },
         100},
        {"an unmatched restore keeps the clip",
         [&](RasterCanvas& c) {
             c.clipToRect(inner);
             c.restore();
         },
         100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Image img = blankImage(20, 20);
        {
            RasterCanvas c(img, CanvasOrientation::yDown);
            k.script(c);
            c.setBlendMode(BlendMode::copy);
            c.fillRect({0, 0, 20, 20}, Color{0, 0, 1, 1});
        }
        int filled = 0;
        for (const Rgba8& p : pixelsOf(img))
            filled += p == Rgba8{0, 0, 255, 255};
        EXPECT_EQ(filled, k.filled);
    }
}

TEST(RasterCanvasClipStampTest, TheClipsBoxComesBackIntoEachUserSpace)
{
    // A clip made in one user space, asked for in another: the box is the clip's corners carried through both.
    struct Case {
        std::string name;
        CanvasOrientation orientation;
        double scale;
        AffineTransform clipSpace, askSpace;
    };
    const std::vector<Case> cases = {
        {"plain", CanvasOrientation::yDown, 1, {}, {}},
        {"y up at 2x, moved", CanvasOrientation::yUp, 2, AffineTransform::translation(1.5, 2),
         AffineTransform::translation(-3, 0.25)},
        {"y down at 2x, scaled",
         CanvasOrientation::yDown,
         2,
         {},
         AffineTransform::scaling(3, 0.5).then(AffineTransform::translation(2, 1))},
        {"mirrored across x",
         CanvasOrientation::yDown,
         2,
         {},
         AffineTransform::scaling(-1, 1).then(AffineTransform::translation(18, 0))},
        {"flipped in y up", CanvasOrientation::yUp, 1,
         AffineTransform::scaling(1, -1).then(AffineTransform::translation(0, 30)), AffineTransform::scaling(2, -2)},
        {"turned",
         CanvasOrientation::yDown,
         2,
         {},
         AffineTransform::rotation(0.3).then(AffineTransform::translation(5, 1))},
    };
    const Rect clip{2, 3, 7, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img = blankImage(60, 60, c.scale);
        RasterCanvas canvas(img, c.orientation);
        canvas.concat(c.clipSpace);
        canvas.clipToRect(clip);
        canvas.concat(c.askSpace);
        // The ask space inside the clip space: a point p of the ask space is clipSpace(askSpace(p)).
        const Rect want = c.askSpace.inverted()->mapRect(clip);
        const Rect got = canvas.clipBoundingBox();
        EXPECT_NEAR(got.minX(), want.minX(), 1e-9);
        EXPECT_NEAR(got.minY(), want.minY(), 1e-9);
        EXPECT_NEAR(got.maxX(), want.maxX(), 1e-9);
        EXPECT_NEAR(got.maxY(), want.maxY(), 1e-9);
    }
}

TEST(RasterCanvasClipStampTest, ABitmapOnWholeDevicePixelsIsCopiedAndOneOffThemIsResampled)
{
    qelvane::gfx::ensureGuiApplication();
    // A 2x bitmap of stripes one pixel wide, each column its own colour.
    constexpr int w = 8, h = 6;
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = x % 2 ? 255 : 128;
            bytes.insert(bytes.end(), {std::uint8_t(x * 30 * a / 255), std::uint8_t(y * 40 * a / 255), 0, a});
        }
    const Image stripes = *Image::fromPremultipliedRGBA(w, h, bytes, 2);
    struct Case {
        std::string name;
        Point at; // in points, on a 2x canvas
        double alpha;
        bool clipped;
        bool copied; // each pixel is the bitmap's own
    };
    const std::vector<Case> cases = {
        {"on whole pixels", {3, 2}, 1, false, true},
        {"on whole pixels under a clip", {3, 2}, 1, true, true},
        {"on whole pixels at half alpha", {3.5, 2.5}, 0.5, true, true},
        {"half a pixel off", {3.25, 2}, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image canvasImage = blankImage(40, 30, 2);
        {
            RasterCanvas canvas(canvasImage, CanvasOrientation::yDown);
            if (c.clipped)
                canvas.clipToRect({0.25, 0.75, 19, 13.5});
            canvas.setAlpha(c.alpha);
            canvas.drawImage(stripes, {c.at.x, c.at.y, w / 2.0, h / 2.0});
        }
        const int x0 = int(c.at.x * 2), y0 = int(c.at.y * 2);
        int same = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba8 got = canvasImage.premultipliedPixel(x0 + x, 30 - 1 - (y0 + y));
                const Rgba8 want = stripes.premultipliedPixel(x, h - 1 - y);
                const auto near = [&](int a, int b) { return std::abs(a - int(std::lround(b * c.alpha))) <= 1; };
                same += near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && near(got.a, want.a);
            }
        if (c.copied)
            EXPECT_EQ(same, w * h);
        else
            EXPECT_LT(same, w * h / 2); // blended with the neighbouring column, as a resampling does
    }
}

TEST(RasterCanvasClipStampTest, ABitmapOnWholeDevicePixelsAtItsOwnScaleReachesQtAsAPlainCopy)
{
    qelvane::gfx::ensureGuiApplication();
    // A 2x bitmap of 8 x 6 pixels; the canvas is 2x, on a painter that is itself at 1x (an image's) or at 2x
    // (a window's at that pixel ratio, which scales its units to pixels by itself).
    const Image bitmap = blankImage(8, 6, 2);
    struct Case {
        std::string name;
        int painterRatio;
        CanvasOrientation orientation;
        Rect rect; // in points
        double alpha;
        bool clipped;
        bool copy;
    };
    const std::vector<Case> cases = {
        {"image at 2x", 1, CanvasOrientation::yDown, {3, 2, 4, 3}, 1, false, true},
        {"window at 2x", 2, CanvasOrientation::yDown, {3, 2, 4, 3}, 1, false, true},
        {"window at 2x, half a point", 2, CanvasOrientation::yDown, {3.5, 2.5, 4, 3}, 1, false, true},
        {"window at 2x, clipped, at half alpha", 2, CanvasOrientation::yDown, {3, 2, 4, 3}, 0.5, true, true},
        {"image at 2x, y up", 1, CanvasOrientation::yUp, {3, 2, 4, 3}, 1, false, true},
        {"window at 2x, y up", 2, CanvasOrientation::yUp, {3, 2, 4, 3}, 1, true, true},
        {"a quarter point off", 2, CanvasOrientation::yDown, {3.25, 2, 4, 3}, 1, false, false},
        {"stretched to twice its size", 2, CanvasOrientation::yDown, {3, 2, 8, 6}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paint_recording::RecordingPaintDevice device(40 / c.painterRatio, 40 / c.painterRatio, c.painterRatio);
        {
            QPainter painter(&device);
            const auto canvas = qt::makePainterCanvas(painter, 40, 40, 2, c.orientation);
            if (c.clipped)
                canvas->clipToRect({0.25, 0.75, 15, 15});
            canvas->setAlpha(c.alpha);
            canvas->drawImage(bitmap, c.rect);
        }
        ASSERT_EQ(device.images().size(), 1u);
        const paint_recording::RecordedImage& drawn = device.images().front();
        EXPECT_EQ(drawn.isPlainCopy(), c.copy);
        // Wherever it goes, its corner lands where the rect says, in device pixels.
        const double top = c.orientation == CanvasOrientation::yUp ? 40 - 2 * c.rect.maxY() : 2 * c.rect.y;
        const QPointF corner = drawn.matrix.map(drawn.target.topLeft());
        EXPECT_NEAR(corner.x(), 2 * c.rect.x, 1e-9);
        EXPECT_NEAR(corner.y(), top, 1e-9);
    }
}

TEST(RasterCanvasClipStampTest, ACanvasOverAPainterAtAPixelRatioDrawsAPointAsThatManyPixels)
{
    qelvane::gfx::ensureGuiApplication();
    // A window's backing store at 2x: its painter takes its units as points already.
    QImage store(40, 40, QImage::Format_ARGB32_Premultiplied);
    store.setDevicePixelRatio(2);
    store.fill(Qt::transparent);
    constexpr int w = 8, h = 6;
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bytes.insert(bytes.end(), {std::uint8_t(x * 30), std::uint8_t(y * 40), 0, 255});
    const Image stripes = *Image::fromPremultipliedRGBA(w, h, bytes, 2);
    Rect bounds;
    {
        QPainter painter(&store);
        const auto canvas = qt::makePainterCanvas(painter, 40, 40, 2);
        bounds = canvas->deviceBounds();
        canvas->fillRect({0, 0, 5, 5}, Color::black());
        canvas->drawImage(stripes, {10, 10, w / 2.0, h / 2.0});
    }
    EXPECT_EQ(bounds, (Rect{0, 0, 20, 20}));
    int black = 0; // in the top left quarter, away from the stripes
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            black += store.pixel(x, y) == qRgba(0, 0, 0, 255);
    EXPECT_EQ(black, 10 * 10);
    int same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            same += store.pixel(20 + x, 20 + y) == qRgba(x * 30, y * 40, 0, 255);
    EXPECT_EQ(same, w * h);
}

TEST(RasterCanvasClipStampTest, ABitmapAtHalfItsSizeOnWholePixelsIsCopiedFromAHalfWithQtsPixels)
{
    qelvane::gfx::ensureGuiApplication();
    // A 2x bitmap of noise on a 1x canvas over noise (a 2x sky on a 1x screen): each pixel what Qt's smooth
    // resampling leaves, and Qt is handed a bitmap of half the size to copy.
    std::uint32_t seed = 7;
    const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    const auto noise = [&](int w, int h) {
        QImage q(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = int(next());
                q.setPixel(x, y, qRgba(int(next()) % (a + 1), int(next()) % (a + 1), int(next()) % (a + 1), a));
            }
        return q;
    };
    const QImage bitmapPixels = noise(40, 30), below = noise(40, 30);
    Image bitmap = qt::fromQImage(bitmapPixels);
    bitmap.setScale(2);
    struct Case {
        std::string name;
        Point at;
        double alpha;
    };
    const std::vector<Case> cases = {
        {"opaque", {6, 3}, 1},
        {"at half alpha", {2, 9}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage ours = below.copy(), qts = below.copy();
        for (int frame = 0; frame < 2; ++frame) { // halved the second time it is drawn so
            ours = below.copy();
            QPainter painter(&ours);
            const auto canvas = qt::makePainterCanvas(painter, 40, 30, 1);
            canvas->setAlpha(c.alpha);
            canvas->drawImage(bitmap, {c.at.x, c.at.y, 20, 15});
        }
        {
            QPainter painter(&qts);
            painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            painter.setOpacity(c.alpha);
            painter.drawImage(QRectF(c.at.x, c.at.y, 20, 15), bitmapPixels);
        }
        int differ = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                differ += ours.pixel(x, y) != qts.pixel(x, y);
        if (wideVectors()) { // elsewhere Qt's own loops round their own way
            EXPECT_EQ(differ, 0);
        }
        paint_recording::RecordingPaintDevice device(40, 30, 1);
        {
            QPainter painter(&device);
            const auto canvas = qt::makePainterCanvas(painter, 40, 30, 1);
            canvas->drawImage(bitmap, {c.at.x, c.at.y, 20, 15});
        }
        ASSERT_EQ(device.images().size(), 1u);
        EXPECT_EQ(device.images().front().isPlainCopy(), wideVectors());
        EXPECT_EQ(device.images().front().imageSize, wideVectors() ? QSize(20, 15) : QSize(40, 30));
        // Drawn once only (a bitmap made anew every frame), it is left to Qt.
        const Image once = qt::fromQImage(bitmapPixels.copy());
        Image onceAt2x = once;
        onceAt2x.setScale(2);
        paint_recording::RecordingPaintDevice other(40, 30, 1);
        {
            QPainter painter(&other);
            const auto canvas = qt::makePainterCanvas(painter, 40, 30, 1);
            canvas->drawImage(onceAt2x, {c.at.x, c.at.y, 20, 15});
        }
        ASSERT_EQ(other.images().size(), 1u);
        EXPECT_FALSE(other.images().front().isPlainCopy());
    }
}

TEST(RasterCanvasClipStampTest, ABitmapDrawnAtAThirdOfItsSizeEveryFrameIsShrunkOnceAndLooksTheSame)
{
    // A layer's contents made for a larger scale, drawn small on every frame: its area-averaged copy is kept
    // from the second frame on, and each frame looks as the first.
    releaseReducedImages();
    QImage pixels(90, 60, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            pixels.setPixel(x, y, qRgba((x * 7) % 200, (y * 5) % 200, (x + y) % 200, 200 + (x % 3) * 20));
    const Image bitmap = qt::fromQImage(pixels);
    const auto frame = [&] {
        QImage out(40, 30, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        const auto canvas = qt::makePainterCanvas(painter, 40, 30, 1);
        canvas->setInterpolationQuality(InterpolationQuality::high);
        canvas->drawImage(bitmap, {5, 5, 30, 20});
        return out;
    };
    const QImage first = frame();
    EXPECT_EQ(keptReducedImageBytes(), 0u) << "drawn once: nothing kept";
    const QImage second = frame();
    EXPECT_EQ(keptReducedImageBytes(), 30u * 20u * 4u);
    const QImage third = frame();
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    releaseReducedImages();
    EXPECT_EQ(keptReducedImageBytes(), 0u);
}

} // namespace raster_canvas_clip_stamp_test
