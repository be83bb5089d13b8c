#include "Mascot/Render/MascotRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace qelvane {
namespace {

// Distance in points from C = (15, 8) to the nearest and farthest corner of a pixel of a 30 x 18 picture.
struct PixelReach {
    double nearest;
    double farthest;
};

PixelReach reach(int x, int y)
{
    const double scale = 2;
    const double x0 = x / scale - 15, x1 = (x + 1) / scale - 15;
    const double y0 = y / scale - 8, y1 = (y + 1) / scale - 8;
    const double nx = std::max({x0, 0.0, -x1}), ny = std::max({y0, 0.0, -y1});
    const double fx = std::max(std::abs(x0), std::abs(x1)), fy = std::max(std::abs(y0), std::abs(y1));
    return {std::hypot(nx, ny), std::hypot(fx, fy)};
}

TEST(PoofFramesTest, SizesAreTheCeilingOfPointsTimesScale)
{
    const auto regular = MascotRasterizer::poof(0, {30, 18}, 2);
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->widthPx(), 60);
    EXPECT_EQ(regular->heightPx(), 36);
    const auto odd = MascotRasterizer::poof(0, {22.3, 18}, 2);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->widthPx(), 45);
    for (const gfx::Size bad : {gfx::Size{0, 18}, gfx::Size{30, -1}, gfx::Size{NAN, 18}, gfx::Size{1e300, 18}})
        EXPECT_FALSE(MascotRasterizer::poof(0, bad, 2)) << bad.width << " x " << bad.height;
}

TEST(PoofFramesTest, TheFirstRingLeavesItsCentreAndOutsideClear)
{
    const auto image = MascotRasterizer::poof(0, {30, 18}, 2);
    ASSERT_TRUE(image);
    int inked = 0;
    for (int y = 0; y < image->heightPx(); ++y)
        for (int x = 0; x < image->widthPx(); ++x) {
            const auto alpha = image->premultipliedPixel(x, y).a;
            const PixelReach r = reach(x, y);
            if (r.nearest > 4 || r.farthest < 2.4) {
                EXPECT_EQ(alpha, 0) << x << "," << y;
            }
            inked += alpha > 0;
        }
    EXPECT_GT(inked, 20);
    // The ring passes 3.2 points right of C: pixel (36, 16) from the lower left is covered.
    EXPECT_GT(image->premultipliedPixel(36, 16).a, 128);
}

TEST(PoofFramesTest, IndicesBeyondTheCloudDrawTheLastPuffsAndRepeatExactly)
{
    const auto last = MascotRasterizer::poof(3, {30, 18}, 2);
    ASSERT_TRUE(last);
    for (int frame : {4, 7, -1})
        EXPECT_TRUE(MascotRasterizer::poof(frame, {30, 18}, 2)->pixelsEqual(*last)) << frame;
    EXPECT_TRUE(MascotRasterizer::poof(1, {30, 18}, 2)->pixelsEqual(*MascotRasterizer::poof(1, {30, 18}, 2)));
    EXPECT_FALSE(MascotRasterizer::poof(2, {30, 18}, 2)->pixelsEqual(*last));
}

TEST(PoofFramesTest, TheRosetteStaysApartFromItsRing)
{
    const auto image = MascotRasterizer::poof(1, {30, 18}, 2);
    ASSERT_TRUE(image);
    for (int y = 0; y < image->heightPx(); ++y)
        for (int x = 0; x < image->widthPx(); ++x) {
            const PixelReach r = reach(x, y);
            if (r.nearest >= 4.6 && r.farthest <= 5.7) {
                EXPECT_EQ(image->premultipliedPixel(x, y).a, 0) << x << "," << y;
            }
        }
}

TEST(PoofFramesTest, WritesTheFourFramesForViewing)
{
    const std::filesystem::path folder = std::filesystem::path(QELVANE_BUILD_DIR) / "test-out" / "mascot" / "poof";
    std::filesystem::create_directories(folder);
    for (int frame = 0; frame < 4; ++frame) {
        const auto image = MascotRasterizer::poof(frame, {30, 18}, 2);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePng(folder / ("poof-" + std::to_string(frame) + ".png")));
    }
}

} // namespace
} // namespace qelvane
