#include "Mascot/Kit/Rigs/GeometryMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qelvane {
namespace {

// A memo of texts built from numbers, counting the builds.
struct CountingMemo {
    explicit CountingMemo(std::size_t capacity) : memo(capacity) {}

    std::shared_ptr<const std::string> get(double key)
    {
        return memo.get(key, [&] {
            ++builds;
            return std::to_string(key);
        });
    }

    GeometryMemo<double, std::string> memo;
    int builds = 0;
};

TEST(GeometryMemoTest, KeepsValuesAndDropsTheLeastRecentlyUsedFirst)
{
    CountingMemo m(2);
    const auto one = m.get(1);
    m.get(2);
    EXPECT_EQ(m.get(1), one); // the same value, not rebuilt; 1 is now the most recent
    EXPECT_EQ(m.builds, 2);
    m.get(3); // drops 2
    EXPECT_EQ(m.memo.size(), 2u);
    EXPECT_EQ(m.get(1), one);
    EXPECT_EQ(m.builds, 3);
    EXPECT_EQ(*m.get(2), "2.000000");
    EXPECT_EQ(m.builds, 4);
}

TEST(GeometryMemoTest, KeysThatCannotBeFoundAgainAreNeverKept)
{
    struct Case {
        const char* name;
        std::size_t capacity;
        double key;
    };
    const Case cases[] = {
        {"no room", 0, 1.0},
        {"NaN key", 4, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingMemo m(c.capacity);
        m.get(c.key);
        m.get(c.key);
        EXPECT_EQ(m.builds, 2);
        EXPECT_EQ(m.memo.size(), 0u);
    }
}

TEST(GeometryMemoTest, AValueDroppedWhileInUseStaysValid)
{
    CountingMemo m(1);
    const auto held = m.get(1);
    m.get(2);
    m.memo.clear();
    EXPECT_EQ(*held, "1.000000");
    EXPECT_EQ(m.memo.size(), 0u);
}

} // namespace
} // namespace qelvane
