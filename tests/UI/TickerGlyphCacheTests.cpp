#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"
#include "UI/DesignSystem/Components/TickerLayout.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

// Starts every test from an empty cache with a renderer that counts and makes entries of a chosen size.
class TickerGlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TickerGlyphCache::purge();
        // The lambda holds this fixture's address while the renderer is static, so TearDown has to
        // replace it before the fixture is destroyed.
        TickerGlyphCache::setRenderer([this](const TickerGlyph& g, int phase, const gfx::Color&, double scale) {
            rendered.push_back({g.glyph, phase, scale});
            if (g.glyph == kSpace)
                return TickerGlyphCache::Entry{};
            // No image is attached, yet such an entry still weighs 16 KiB in the byte totals
            // below: the cache goes by width and height, not by real pixels.
            return TickerGlyphCache::Entry{std::nullopt, 0, 0, entryWidth, 64};
        });
    }
    void TearDown() override { TickerGlyphCache::setRenderer({}); }

    struct Rendered {
        std::uint16_t glyph;
        int phase;
        double scale;
        bool operator==(const Rendered&) const = default;
    };
    static constexpr std::uint16_t kSpace = 3;
    static TickerGlyph glyph(std::uint16_t index, double x = 0)
    {
        return {gfx::GlyphFont(), "Inter Regular@24.0", index, x};
    }
    static const std::vector<double>& black()
    {
        static const std::vector<double> key{0, 0, 0, 1};
        return key;
    }
    // Looks a glyph up as drawing would: x becomes a whole pixel and a quarter phase, and the
    // phase goes to the cache. The colour passed is black throughout, so when `key` differs it is
    // the components alone that separate two entries.
    TickerGlyphCache::Entry at(std::uint16_t index, double x, double scale, const std::vector<double>& key = black())
    {
        const auto p = TickerLayerDrawing::pixelPhase(x, scale);
        return TickerGlyphCache::lookup(glyph(index, x), p.phase, gfx::Color::black(), key, scale);
    }

    std::vector<Rendered> rendered;
    int entryWidth = 64; // 64 × 64 × 4 = 16 KiB an entry
};

TEST_F(TickerGlyphCacheTest, QuarterPixelPhasesKeyTheBitmaps)
{
    struct Case {
        double x, scale;
        double pixel;
        int phase;
    };
    // x times scale splits into its floor and a quarter, rounded down. 10.3 × 2 = 20.6 gives pixel
    // 20 and phase 2; 10.49 stays in phase 1 because 0.49 × 4 = 1.96. Below zero the floor still
    // rounds down: -0.2 is pixel -1 plus 0.8, so phase 3.
    const Case cases[] = {
        {10.0, 2, 20, 0},   {10.3, 2, 20, 2},  {10.1, 2, 20, 0},
        {10.125, 2, 20, 1}, {10.49, 1, 10, 1}, {std::nextafter(1.0, 0.0), 1, 0, 3},
        {-0.1, 2, -1, 3},
    };
    for (const Case& c : cases) {
        const auto p = TickerLayerDrawing::pixelPhase(c.x, c.scale);
        EXPECT_EQ(p.pixel, c.pixel) << c.x;
        EXPECT_EQ(p.phase, c.phase) << c.x;
    }

    const auto hits = TickerGlyphCache::hits();
    const auto misses = TickerGlyphCache::misses();
    // 10.0 and 10.1 both land in phase 0 at scale 2 and share a bitmap, while 10.3 lands in phase
    // 2: two misses, then one hit.
    at(20, 10.0, 2);
    at(20, 10.3, 2);
    at(20, 10.1, 2);
    EXPECT_EQ(TickerGlyphCache::count(), 2u);
    EXPECT_EQ(TickerGlyphCache::misses() - misses, 2u);
    EXPECT_EQ(TickerGlyphCache::hits() - hits, 1u);
    EXPECT_EQ(rendered, (std::vector<Rendered>{{20, 0, 2}, {20, 2, 2}}));
}

TEST_F(TickerGlyphCacheTest, ScaleAndColourComponentsAreKeys)
{
    // Both calls have phase 0 (pixels 10 and 20), so the scale is all that tells them apart.
    at(20, 10, 1);
    at(20, 10, 2);
    EXPECT_EQ(rendered, (std::vector<Rendered>{{20, 0, 1}, {20, 0, 2}}));
    const std::vector<double> half{0, 0, 0, 0.5};
    at(20, 10, 2, half);
    // Equal components are one colour, whatever made them.
    const std::vector<double> same{0, 0, 0, 0.5};
    at(20, 10, 2, same);
    EXPECT_EQ(TickerGlyphCache::count(), 3u);
    EXPECT_EQ(rendered.size(), 3u);
}

TEST_F(TickerGlyphCacheTest, ASpaceIsAnEmptyEntryMissedOnceThenHit)
{
    const auto misses = TickerGlyphCache::misses();
    const auto hits = TickerGlyphCache::hits();
    const auto first = at(kSpace, 5, 2);
    EXPECT_FALSE(first.image);
    EXPECT_EQ(first.width, 0);
    // An empty entry weighs nothing but is still counted, which is what spares the renderer a
    // second call for the same space.
    EXPECT_EQ(TickerGlyphCache::bytes(), 0u);
    at(kSpace, 5, 2);
    at(kSpace, 5, 2);
    EXPECT_EQ(TickerGlyphCache::misses() - misses, 1u);
    EXPECT_EQ(TickerGlyphCache::hits() - hits, 2u);
    EXPECT_EQ(TickerGlyphCache::count(), 1u);
}

TEST_F(TickerGlyphCacheTest, EvictsOldestFirstOncePastOneAndAHalfMebibytes)
{
    // 96 entries of 16 KiB are exactly 1.5 MiB: no eviction.
    for (std::uint16_t i = 0; i < 96; ++i)
        at(100 + i, 0, 2);
    EXPECT_EQ(TickerGlyphCache::bytes(), 1'572'864u);
    const auto evictions = TickerGlyphCache::evictions();
    EXPECT_EQ(TickerGlyphCache::count(), 96u);
    // Using the first entry again makes it the newest.
    at(100, 0, 2);
    // The next entry evicts the oldest until at most 1.125 MiB are left: 25 of them.
    at(500, 0, 2);
    // The 97th entry brings the total to 1,589,248 bytes. Dropping 25 × 16,384 = 409,600 leaves
    // 1,179,648, which is 72 entries. Trimming well below the limit means the next few misses
    // don't each evict again.
    EXPECT_EQ(TickerGlyphCache::bytes(), 1'179'648u);
    EXPECT_EQ(TickerGlyphCache::evictions() - evictions, 25u);
    EXPECT_EQ(TickerGlyphCache::count(), 72u);

    // After the trim the dropped glyphs are 101 to 125. Drawing 101 again makes 73 entries, far
    // from the limit, so the lookups after it are not disturbed by another eviction.
    rendered.clear();
    at(101, 0, 2); // the oldest went first
    at(126, 0, 2); // the 26th oldest stayed
    at(100, 0, 2); // stamped again before the trim: kept
    at(500, 0, 2); // the newest: kept
    EXPECT_EQ(rendered, (std::vector<Rendered>{{101, 0, 2}}));
}

// What was asked of the cache shows even when it stays within its budget by dropping glyphs.
TEST_F(TickerGlyphCacheTest, DrawnBytesCountWhatWasAskedKeptOrDropped)
{
    const std::uint64_t before = TickerGlyphCache::drawnBytes();
    for (std::uint16_t i = 0; i < 120; ++i) // 120 × 16 KiB = 1.875 MiB asked
        at(100 + i, 0, 2);
    // The 97th glyph trims the cache to 72 entries and the last 23 bring it to 95, or 1,556,480
    // bytes.
    EXPECT_LE(TickerGlyphCache::bytes(), TickerGlyphCache::kHighWater);
    EXPECT_EQ(TickerGlyphCache::drawnBytes() - before, 120u * 16'384);
    at(219, 0, 2); // a hit draws nothing
    EXPECT_EQ(TickerGlyphCache::drawnBytes() - before, 120u * 16'384);
    at(100, 0, 2); // dropped, so drawn again
    EXPECT_EQ(TickerGlyphCache::drawnBytes() - before, 121u * 16'384);
}

TEST_F(TickerGlyphCacheTest, PurgeEmptiesBitmapsAndLayoutsButKeepsCounters)
{
    TickerLayout::make({"42", "MB", 42}, Ticker{.size = 24}.style());
    at(20, 10, 2);
    at(20, 10, 2);
    const auto hits = TickerGlyphCache::hits();
    const auto misses = TickerGlyphCache::misses();
    TickerGlyphCache::purge();
    EXPECT_EQ(TickerGlyphCache::bytes(), 0u);
    EXPECT_EQ(TickerGlyphCache::count(), 0u);
    EXPECT_EQ(TickerLayout::cacheCount(), 0u);
    EXPECT_EQ(TickerLayout::fontCount(), 0u);
    EXPECT_EQ(TickerGlyphCache::hits(), hits);
    EXPECT_EQ(TickerGlyphCache::misses(), misses);
    at(20, 10, 2);
    EXPECT_EQ(TickerGlyphCache::misses(), misses + 1);
}

TEST(TickerGlyphRenderTest, DrawsTheInkWithAOnePixelMarginAtItsPhase)
{
    // There is no fixture here, so the test itself clears any replacement renderer before it draws
    // real glyphs.
    TickerGlyphCache::setRenderer({});
    const TickerLayout layout = TickerLayout::make({"8", "", 8}, Ticker{.size = 24}.style());
    ASSERT_EQ(layout.number.size(), 1u);
    const TickerGlyph& eight = layout.number[0];
    const gfx::Rect ink = eight.font.inkRect(eight.glyph);
    for (double scale : {1.0, 2.0}) {
        for (int phase = 0; phase < 4; ++phase) {
            const auto e = TickerGlyphCache::render(eight, phase, gfx::Color{1, 0, 0, 1}, scale);
            ASSERT_TRUE(e.image);
            const double off = phase / 4.0;
            // With scale 2, phase 3 and ink from 1.3 to 11.3, the left ink edge is 0.75 + 2.6 =
            // 3.35, so left is 3 - 1 = 2. The right edge is 23.35, so the width is 24 + 1 - 2 =
            // 23. The phase shifts x alone; bottom does not depend on it.
            EXPECT_EQ(e.left, int(std::floor(off + scale * ink.x)) - 1);
            EXPECT_EQ(e.bottom, int(std::floor(scale * ink.y)) - 1);
            EXPECT_EQ(e.width, e.image->widthPx());
            EXPECT_EQ(e.height, e.image->heightPx());
            EXPECT_EQ(e.width, int(std::ceil(off + scale * (ink.x + ink.width))) + 1 - e.left);
            // Ink inside, the margin clear, in the colour asked for.
            int inked = 0;
            for (int y = 0; y < e.height; ++y)
                for (int x = 0; x < e.width; ++x) {
                    const auto px = e.image->premultipliedPixel(x, y);
                    if (px.a == 0)
                        continue;
                    ++inked;
                    EXPECT_TRUE(x > 0 && y > 0 && x < e.width - 1 && y < e.height - 1) << x << "," << y;
                    EXPECT_EQ(px.g, 0);
                    // Pure red premultiplied by alpha has red equal to alpha, also on the soft
                    // edges of the glyph.
                    EXPECT_EQ(px.r, px.a);
                }
            // Clear pixels are skipped above, so without this count a blank image would pass.
            EXPECT_GT(inked, 20);
        }
    }
    // A space has no ink.
    const TickerLayout space = TickerLayout::make({" ", "", 0}, Ticker{.size = 24}.style());
    ASSERT_EQ(space.number.size(), 1u);
    EXPECT_FALSE(TickerGlyphCache::render(space.number[0], 0, gfx::Color::black(), 2).image);
}

} // namespace
} // namespace qelvane
