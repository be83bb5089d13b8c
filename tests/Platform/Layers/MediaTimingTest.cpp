#include "Platform/Layers/MediaTiming.h"

#include <gtest/gtest.h>

namespace qelvane::layers {
namespace {

TEST(MediaTimingTest, Placeholder)
{
    MediaTiming t;
    t.duration = 2;
    EXPECT_DOUBLE_EQ(t.sample(1)->fraction, 0.5);
}

} // namespace
} // namespace qelvane::layers
