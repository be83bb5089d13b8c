#include "Debug/BlankCheck.h"
#include "SnapshotTestSupport.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(BlankCheckTest, OneOpaquePixelAnywhereInAWideStripIsNotBlank)
{
    // Scaling 1000 px down to 256 before looking would drop most lone pixels; the scan is full size.
    const std::pair<int, int> dots[] = {{0, 0}, {999, 19}, {1, 0}, {502, 10}, {997, 3}, {333, 19}};
    for (const auto& dot : dots)
        EXPECT_FALSE(isBlank(test::imageWithDot(1000, 20, dot))) << dot.first << "," << dot.second;
}

TEST(BlankCheckTest, OnlyAFullyTransparentImageIsBlank)
{
    EXPECT_TRUE(isBlank(test::imageWithDot(1000, 20, std::nullopt)));
    EXPECT_TRUE(isBlank(test::imageWithDot(1, 1, std::nullopt)));
    EXPECT_TRUE(isBlank(gfx::Image()));
    EXPECT_FALSE(isBlank(test::opaqueImage(640, 480))); // one colour, but visible

    // The faintest alpha counts.
    gfx::Image faint = *gfx::Image::create(300, 300);
    faint.fill(gfx::Color::black().withAlpha(1.0 / 255.0));
    EXPECT_FALSE(isBlank(faint));
}

} // namespace
} // namespace qelvane
