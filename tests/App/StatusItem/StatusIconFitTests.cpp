#include "App/StatusItem/StatusIconFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

TEST(StatusIconFitTest, TheFrameFillsTheSquareCentredOnWholePixels)
{
    struct Case {
        const char* name;
        double width;
        double height;
        int side;
        IconPixelRect expected;
    };
    const Case cases[] = {
        {"a frame as tall as wide fills it", 18, 18, 22, {0, 0, 22, 22}},
        {"a narrow frame: its height is the square's", 12, 18, 22, {3, 0, 15, 22}},
        {"a wide frame is narrowed to the square's width", 24, 18, 22, {0, 2, 22, 17}},
        {"a wider frame sits lower in the middle", 30, 18, 22, {0, 4, 22, 13}},
        {"at the double size", 24, 18, 44, {0, 5, 44, 33}},
        {"a hairline keeps a pixel", 200, 1, 22, {0, 10, 22, 1}},
        {"an empty frame", 0, 18, 22, {}},
        {"an empty square", 24, 18, 0, {}},
        {"not a number", std::nan(""), 18, 22, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitIconFrame(c.width, c.height, c.side), c.expected) << c.name;
}

} // namespace
} // namespace qelvane
