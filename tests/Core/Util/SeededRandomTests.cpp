#include "Core/Util/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace qelvane;

TEST(SeededRandom, MatchesSplitMix64ReferenceValues)
{
    struct Case {
        std::uint64_t seed;
        std::uint64_t first, second, third;
    };
    const Case cases[] = {
        {0, 0x6E789E6AA1B965F4ull, 0x06C45D188009454Full, 0xF88BB8A8724C81ECull},
        {42, 0x28EFE333B266F103ull, 0x47526757130F9F52ull, 0x581CE1FF0E4AE394ull},
        {0xFFFFFFFFFFFFFFFFull, 0xE99FF867DBF682C9ull, 0x382FF84CB27281E9ull, 0x6D1DB36CCBA982D2ull},
    };
    for (const Case& c : cases) {
        SeededRandom random(c.seed);
        EXPECT_EQ(random.next(), c.first) << c.seed;
        EXPECT_EQ(random.next(), c.second) << c.seed;
        EXPECT_EQ(random.next(), c.third) << c.seed;
    }
}

TEST(SeededRandom, SeedZeroStartsOneStepAhead)
{
    SeededRandom random(0);
    EXPECT_EQ(random.state, 0x9E3779B97F4A7C15ull);
    EXPECT_EQ(random.next(), SeededRandom::mix(0x3C6EF372FE94F82Aull));
    EXPECT_EQ(random.state, 0x3C6EF372FE94F82Aull);
}

TEST(SeededRandom, CopiesContinueTheSameSequenceIndependently)
{
    SeededRandom a(99);
    a.next();
    SeededRandom b = a;
    const std::uint64_t fromA[] = {a.next(), a.next()};
    const std::uint64_t fromB[] = {b.next(), b.next()};
    EXPECT_EQ(fromA[0], fromB[0]);
    EXPECT_EQ(fromA[1], fromB[1]);
    EXPECT_EQ(SeededRandom(5).next(), SeededRandom(5).next());
}

TEST(SeededRandom, DrawsUseTheirDefinedBitsAndOneValueEach)
{
    SeededRandom random(7);
    EXPECT_DOUBLE_EQ(random.unit(), 0.01678829452815611);

    // Each single-value draw consumes exactly one next().
    for (int draw = 0; draw < 5; ++draw) {
        SeededRandom drawn(11);
        SeededRandom reference(11);
        const std::uint64_t x = reference.next();
        const double unit = static_cast<double>(x >> 11) * 0x1.0p-53;
        switch (draw) {
        case 0: EXPECT_EQ(drawn.inRange(2.0, 6.0), 2.0 + unit * 4.0); break;
        case 1: EXPECT_EQ(drawn.jitter(3.0), (unit - 0.5) * 3.0); break;
        case 2: EXPECT_EQ(drawn.chance(0.5), unit < 0.5); break;
        case 3: EXPECT_EQ(drawn.pickIndex(7), x % 7); break;
        case 4: EXPECT_EQ(drawn.pick(std::vector<int>{10, 20, 30}), std::vector<int>({10, 20, 30})[x % 3]); break;
        }
        EXPECT_EQ(drawn, reference) << draw;
    }
}

TEST(SeededRandom, UnitNeverReachesOne)
{
    // All 53 bits set is the largest value the draw can make.
    EXPECT_EQ(static_cast<double>(0xFFFFFFFFFFFFFFFFull >> 11) * 0x1.0p-53, 1.0 - 0x1.0p-53);
    SeededRandom random(0);
    for (int i = 0; i < 10000; ++i)
        EXPECT_LT(random.unit(), 1.0);
}

TEST(SeededRandom, BoundedDrawsAndShuffleMatchWorkedValues)
{
    SeededRandom random(7);
    std::vector<std::uint64_t> draws;
    for (int i = 0; i < 5; ++i)
        draws.push_back(random.below(10));
    EXPECT_EQ(draws, (std::vector<std::uint64_t>{0, 9, 5, 4, 2}));

    SeededRandom shuffler(123);
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    shuffler.shuffle(items);
    EXPECT_EQ(items, (std::vector<int>{9, 8, 7, 2, 1, 0, 3, 4, 6, 5}));
}

TEST(SeededRandom, BoundedDrawRejectsTheBiasedZone)
{
    // With n = 2^63 + 1 about half of all values are rejected, so the draw must redraw.
    const std::uint64_t n = (1ull << 63) + 1;
    SeededRandom random(3);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(random.below(n), n);
    SeededRandom one(3);
    EXPECT_EQ(one.below(1), 0u);
}

TEST(SeededRandom, ShufflingZeroOrOneElementDrawsNothing)
{
    for (std::size_t size : {0u, 1u}) {
        SeededRandom random(1);
        std::vector<int> items(size, 4);
        random.shuffle(items);
        EXPECT_EQ(random, SeededRandom(1));
    }
}

TEST(SeededRandom, WorksWithLibraryDistributions)
{
    SeededRandom random(8);
    std::uniform_int_distribution<int> dice(1, 6);
    for (int i = 0; i < 100; ++i) {
        const int roll = dice(random);
        EXPECT_GE(roll, 1);
        EXPECT_LE(roll, 6);
    }
}
