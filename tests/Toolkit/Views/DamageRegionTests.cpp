#include "Toolkit/Views/DamageRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace damage_region_test {

using namespace qelvane::views;

namespace {

std::vector<Rect> sorted(std::span<const Rect> rects)
{
    std::vector<Rect> out(rects.begin(), rects.end());
    std::ranges::sort(out, {}, [](const Rect& r) { return std::tuple(r.x, r.y, r.width, r.height); });
    return out;
}

std::string describe(std::span<const Rect> rects)
{
    std::string s;
    for (const Rect& r : rects)
        s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
            std::to_string(r.height) + "} ";
    return s;
}

std::vector<Rect> row(int count, double step, double y = 0)
{
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i)
        out.push_back({i * step, y, 10, 10});
    return out;
}

struct Case {
    const char* name;
    std::vector<Rect> added;
    std::vector<Rect> expected; // in any order
};

std::vector<Case> cases()
{
    std::vector<Case> out = {
        {"nothing", {}, {}},
        {"empty and null rectangles add nothing", {Rect::null(), {0, 0, 0, 10}, {5, 5, 10, 0}, {1, 1, -3, 4}}, {}},
        {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"touching edges join", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"touching corners join", {{0, 0, 10, 10}, {10, 10, 10, 10}}, {{0, 0, 20, 20}}},
        {"within the gap join", {{0, 0, 10, 10}, {11.5, 0, 5, 10}}, {{0, 0, 16.5, 10}}},
        {"at the gap stay apart", {{0, 0, 10, 10}, {12, 0, 5, 10}}, {{0, 0, 10, 10}, {12, 0, 5, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {"contained adds nothing", {{0, 0, 20, 20}, {5, 5, 2, 2}}, {{0, 0, 20, 20}}},
        {"the same again adds nothing", {{3, 4, 5, 6}, {3, 4, 5, 6}}, {{3, 4, 5, 6}}},
        {"containing swallows", {{5, 5, 2, 2}, {30, 5, 2, 2}, {0, 0, 40, 20}}, {{0, 0, 40, 20}}},
        {"a bridge joins both sides", {{0, 0, 5, 5}, {20, 0, 5, 5}, {4, 0, 17, 5}}, {{0, 0, 25, 5}}},
        // The union reaches a rectangle the added one alone does not.
        {"the union swallows further", {{0, 0, 10, 30}, {13, 20, 5, 5}, {9, 0, 3, 3}}, {{0, 0, 18, 30}}},
        {"at the cap all stay", row(12, 20), row(12, 20)},
    };
    // One past the cap: the pair whose union grows least is joined (the last two, five apart).
    {
        Case c{"past the cap the closest pair joins", row(12, 30), {}};
        c.added.push_back({345, 0, 10, 10});
        c.expected = row(11, 30);
        c.expected.push_back({330, 0, 25, 10});
        out.push_back(c);
    }
    // All pairs grow alike: the first pair found is joined.
    {
        Case c{"past the cap with equal pairs the first joins", row(13, 20), {}};
        c.expected = {{0, 0, 30, 10}};
        for (int i = 2; i < 13; ++i)
            c.expected.push_back({i * 20.0, 0, 10, 10});
        out.push_back(c);
    }
    return out;
}

} // namespace

TEST(DamageRegion, MergesAsTheTableSays)
{
    for (const Case& c : cases()) {
        DamageRegion region;
        for (const Rect& r : c.added)
            region.add(r);
        EXPECT_EQ(sorted(region.rects()), sorted(c.expected))
            << c.name << ": got " << describe(region.rects()) << "wanted " << describe(c.expected);
        EXPECT_LE(region.rects().size(), DamageRegion::kMaxRects) << c.name;
        EXPECT_EQ(region.empty(), c.expected.empty()) << c.name;
    }
}

TEST(DamageRegion, AsksAndTakes)
{
    DamageRegion region;
    EXPECT_TRUE(region.empty());
    EXPECT_TRUE(region.bounds().isNull());
    EXPECT_FALSE(region.intersects({0, 0, 100, 100}));
    EXPECT_FALSE(region.holds({0, 0, 1, 1}));

    region.add({0, 0, 10, 10});
    region.add({50, 20, 10, 10});
    EXPECT_EQ(region.bounds(), (Rect{0, 0, 60, 30}));
    // Between the rectangles, or only touching one, is not in the region.
    EXPECT_FALSE(region.intersects({20, 0, 10, 10}));
    EXPECT_FALSE(region.intersects({10, 0, 5, 5}));
    EXPECT_TRUE(region.intersects({55, 25, 20, 20}));
    EXPECT_TRUE(region.holds({2, 2, 8, 8}));
    EXPECT_TRUE(region.holds({0, 0, 10, 10}));
    EXPECT_FALSE(region.holds({5, 5, 50, 20})); // across both: no one rectangle holds it
    EXPECT_FALSE(region.holds(Rect::null()));

    const DamageRegion moved = region.translated(5, -5);
    EXPECT_EQ(sorted(moved.rects()), sorted(std::vector<Rect>{{5, -5, 10, 10}, {55, 15, 10, 10}}));
    EXPECT_EQ(region.bounds(), (Rect{0, 0, 60, 30})); // the original stays

    DamageRegion other;
    other.add({10, 0, 40, 22}); // bridges the two
    other.add({200, 200, 5, 5});
    const DamageRegion both = region.united(other);
    EXPECT_EQ(sorted(both.rects()), sorted(std::vector<Rect>{{0, 0, 60, 30}, {200, 200, 5, 5}}));
    region.unite(region); // with itself: the same
    EXPECT_EQ(region.rects().size(), 2u);

    const std::vector<Rect> taken = region.take();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_TRUE(region.empty());
    region.add({1, 1, 1, 1});
    region.clear();
    EXPECT_TRUE(region.empty());
}

namespace {
// How the host merged its damage rectangles before the region had a type of its own, kept as it was:
// the region must give the same rectangles in the same order.
void referenceMerge(std::vector<Rect>& damage, Rect r)
{
    for (const Rect& d : damage)
        if (d.minX() <= r.minX() && d.minY() <= r.minY() && d.maxX() >= r.maxX() && d.maxY() >= r.maxY())
            return;
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = damage.begin(); it != damage.end(); ++it)
            if (intersects(it->insetBy(-2, -2), r)) {
                r = r.united(*it);
                damage.erase(it);
                merged = true;
                break;
            }
    }
    damage.push_back(r);
    const auto area = [](const Rect& q) { return q.isEmpty() ? 0 : q.width * q.height; };
    while (damage.size() > 12) {
        std::size_t bi = 0, bj = 1;
        double best = kInfinity;
        for (std::size_t i = 0; i < damage.size(); ++i)
            for (std::size_t j = i + 1; j < damage.size(); ++j) {
                const double growth = area(damage[i].united(damage[j])) - area(damage[i]) - area(damage[j]);
                if (growth < best)
                    best = growth, bi = i, bj = j;
            }
        const Rect joined = damage[bi].united(damage[bj]);
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bj));
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bi));
        referenceMerge(damage, joined);
    }
}
} // namespace

TEST(DamageRegion, SameRectanglesAsTheHostsOldMerge)
{
    std::mt19937 random(20261228);
    std::uniform_real_distribution<double> place(0, 600), size(0.5, 80), big(100, 400);
    std::uniform_int_distribution<int> count(1, 60), kind(0, 9);
    for (int round = 0; round < 2000; ++round) {
        DamageRegion region;
        std::vector<Rect> reference;
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const int k = kind(random);
            Rect r{place(random), place(random), k == 0 ? big(random) : size(random), k == 1 ? big(random) : size(random)};
            if (k == 2) // on whole points, as most views stand: edges meet exactly
                r = {std::floor(r.x / 10) * 10, std::floor(r.y / 10) * 10, std::ceil(r.width / 10) * 10, 10};
            region.add(r);
            referenceMerge(reference, r);
            ASSERT_EQ(std::vector<Rect>(region.rects().begin(), region.rects().end()), reference)
                << "round " << round << ", rectangle " << i;
        }
    }
}

} // namespace damage_region_test
