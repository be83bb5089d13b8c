#include "Platform/Shell/TrayIconSquare.h"

#include <gtest/gtest.h>

#include <vector>

namespace qelvane {
namespace {

// A 60 x 36 frame, blank but for an opaque block over the columns [left, right) and the lower rows.
QImage frame(int left, int right)
{
    QImage image(60, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 12; y < 36; ++y)
        for (int x = left; x < right; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
    return image;
}

// The ink's bounds in a square: left, top, right, bottom (inclusive); all -1 without ink.
std::array<int, 4> inkBounds(const QImage& square)
{
    std::array<int, 4> b{square.width(), square.height(), -1, -1};
    for (int y = 0; y < square.height(); ++y)
        for (int x = 0; x < square.width(); ++x)
            if (qAlpha(square.pixel(x, y)) >= 128)
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b[2] < 0 ? std::array<int, 4>{-1, -1, -1, -1} : b;
}

TEST(TrayIconSquareTest, TheInkFillsTheSquareAndTheWidestInkSeenSetsTheScale)
{
    EXPECT_EQ(TrayIconSquare::inkColumns(frame(20, 40)), std::make_pair(20, 40));
    EXPECT_FALSE(TrayIconSquare::inkColumns(frame(0, 0)));

    TrayIconSquare icon;
    EXPECT_EQ(inkBounds(icon.square(22)), (std::array<int, 4>{-1, -1, -1, -1})); // no frame yet

    // A narrow mascot: the frame's height maps to the square's; the ink sits centred across, on the
    // frame's ground.
    icon.setFrame(frame(20, 40));
    auto b = inkBounds(icon.square(22));
    EXPECT_EQ(b[3], 21); // the ground is the square's bottom
    EXPECT_LE(b[1], 8); // 24 of 36 rows: two thirds of the height
    EXPECT_NEAR(b[0] + b[2], 21, 1); // centred
    EXPECT_GE(b[2] - b[0] + 1, 11);

    // A leg reaching to the left widens the ink for good: the mascot shrinks once and stays.
    icon.setFrame(frame(0, 40));
    const auto wide = inkBounds(icon.square(22));
    icon.setFrame(frame(20, 40));
    const auto again = inkBounds(icon.square(22));
    EXPECT_LT(again[2] - again[0], b[2] - b[0]); // narrower than before, at the wider ink's scale
    EXPECT_EQ(wide[2], again[2]); // the right edge stays where it was
    EXPECT_GE(wide[0], 0);
    EXPECT_LE(wide[2], 21);

    // Frames of another size (another mascot) start over.
    QImage other(40, 36, QImage::Format_ARGB32_Premultiplied);
    other.fill(qRgba(255, 255, 255, 255));
    icon.setFrame(other);
    EXPECT_EQ(inkBounds(icon.square(44)), (std::array<int, 4>{0, 2, 43, 41}));
}

// A stride repeats its frames: each frame's ink is scanned once and each square scaled once per side,
// whichever copy of the icon asks.
TEST(TrayIconSquareTest, EachFrameIsScannedOnceAndScaledOncePerSide)
{
    // Three poses over the same columns, so the ink stays put from the first.
    std::vector<QImage> poses;
    for (const int top : {4, 12, 20}) {
        QImage pose(60, 36, QImage::Format_ARGB32_Premultiplied);
        pose.fill(Qt::transparent);
        for (int y = top; y < 36; ++y)
            for (int x = 20; x < 40; ++x)
                pose.setPixel(x, y, qRgba(255, 255, 255, 255));
        poses.push_back(pose);
    }
    TrayIconSquare icon;
    for (int stride = 0; stride < 5; ++stride)
        for (const QImage& pose : poses) {
            icon.setFrame(pose);
            TrayIconSquare engineCopy = icon; // as the tray's icon engine holds it
            const QImage small = engineCopy.square(22);
            const QImage large = icon.square(44);
            TrayIconSquare fresh;
            fresh.setFrame(pose);
            EXPECT_EQ(small, fresh.square(22));
            EXPECT_EQ(large, fresh.square(44));
        }
    EXPECT_EQ(icon.framesScanned(), 3);
    EXPECT_EQ(icon.squaresMade(), 6);
}

TEST(TrayIconSquareTest, TheShownSideIsTheTraysShorterSideInPixelsAndNoneBeforeTheTraySizedIt)
{
    struct Case {
        QSize logical;
        double dpr;
        int side;
    };
    for (const Case& c : {Case{{24, 24}, 1, 24}, Case{{22, 22}, 2, 44}, Case{{30, 24}, 1.5, 36}, Case{{0, 0}, 1, 0},
                          Case{{24, 24}, 0, 0}}) {
        EXPECT_EQ(TrayIconSquare::shownSide(c.logical, c.dpr), c.side)
            << c.logical.width() << "x" << c.logical.height() << " at " << c.dpr;
    }
}

} // namespace
} // namespace qelvane
