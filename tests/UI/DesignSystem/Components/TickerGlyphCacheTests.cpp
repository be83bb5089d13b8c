#include "Toolkit/Graphics/GlyphRun.h"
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
        TickerGlyphCache::setRenderer([this](const TickerGlyph& g, int phase, const gfx::Color&, double scale) {
            rendered.push_back({g.glyph, phase, scale});
            if (g.glyph == kSpace)
                return TickerGlyphCache::Entry{};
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
    // As text drawing takes a pen: cut to 1/64 pixel, and within 1/64 below a quarter it is on it.
    const Case cases[] = {
        {10.0, 2, 20, 0},    {10.3, 2, 20, 2},     {10.1, 2, 20, 0},
        {10.125, 2, 20, 1},  {10.48, 1, 10, 1},    {10.49, 1, 10, 2},
        {30.74375, 2, 61, 2}, {30.7343, 2, 61, 1}, {std::nextafter(1.0, 0.0), 1, 1, 0},
        {-0.1, 2, -1, 3},    {-0.5, 1, -1, 2},
    };
    for (const Case& c : cases) {
        const auto p = TickerLayerDrawing::pixelPhase(c.x, c.scale);
        EXPECT_EQ(p.pixel, c.pixel) << c.x;
        EXPECT_EQ(p.phase, c.phase) << c.x;
    }

    const auto hits = TickerGlyphCache::hits();
    const auto misses = TickerGlyphCache::misses();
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
    EXPECT_EQ(TickerGlyphCache::bytes(), 1'179'648u);
    EXPECT_EQ(TickerGlyphCache::evictions() - evictions, 25u);
    EXPECT_EQ(TickerGlyphCache::count(), 72u);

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

// A glyph drawn on its own into a large clear image with its origin at `origin` (device pixels, y down).
gfx::Image drawnAlone(const TickerGlyph& g, gfx::Point origin, double scale, const gfx::Color& color)
{
    gfx::Image image = *gfx::Image::create(256, 256, scale);
    EXPECT_TRUE(gfx::Glyphs::draw(image, g.font, g.glyph, origin, scale, color));
    return image;
}

// The bitmap is the glyph's ink as the glyph draws it at its phase, placed where it draws it, and a clear
// margin of one device pixel: the face's ink box (whole points) is no bound on what it holds.
TEST(TickerGlyphRenderTest, KeepsExactlyTheDrawnInkWithAOnePixelMargin)
{
    TickerGlyphCache::setRenderer({});
    struct Case {
        FormatParts parts;
        Ticker ticker;
    };
    const Case cases[] = {
        {{"8", "", 8}, Ticker{.size = 24, .weight = gfx::FontWeight::semibold, .design = gfx::FontDesign::rounded}},
        {{"21%", "", 21}, Ticker{.size = 11, .weight = gfx::FontWeight::semibold, .tracking = 0}},
        {{"12.4", "GB", 12.4}, Ticker{.size = 40, .weight = gfx::FontWeight::semibold, .design = gfx::FontDesign::rounded}},
        {{"1,250", "", 1250}, Ticker{.size = 13, .weight = gfx::FontWeight::semibold, .design = gfx::FontDesign::rounded}},
    };
    const gfx::Color red{1, 0, 0, 1};
    constexpr int ox = 64, baseline = 160; // where each glyph's origin sits in the picture it is drawn alone in
    for (const Case& c : cases) {
        TickerLayout layout = TickerLayout::make(c.parts, c.ticker.style());
        std::vector<TickerGlyph> glyphs = layout.number;
        glyphs.insert(glyphs.end(), layout.unit.begin(), layout.unit.end());
        for (const TickerGlyph& g : glyphs)
            for (double scale : {1.0, 2.0})
                for (int phase = 0; phase < 4; ++phase) {
                    const std::string what = g.fontID + " glyph " + std::to_string(g.glyph) + " at " +
                        std::to_string(scale) + "x, phase " + std::to_string(phase);
                    const auto e = TickerGlyphCache::render(g, phase, red, scale);
                    ASSERT_TRUE(e.image) << what;
                    ASSERT_EQ(e.width, e.image->widthPx()) << what;
                    ASSERT_EQ(e.height, e.image->heightPx()) << what;
                    const gfx::Image alone = drawnAlone(g, {ox + phase / 4.0, double(baseline)}, scale, red);
                    // The bitmap's box in that picture, rows from the top.
                    const int x0 = ox + e.left, y0 = baseline - e.bottom - e.height;
                    int differing = 0, lost = 0;
                    for (int y = 0; y < 256; ++y)
                        for (int x = 0; x < 256; ++x) {
                            const auto want = alone.premultipliedPixel(x, 255 - y);
                            const bool inside = x >= x0 && x < x0 + e.width && y >= y0 && y < y0 + e.height;
                            if (!inside) {
                                lost += want.a != 0;
                                continue;
                            }
                            const auto got = e.image->premultipliedPixel(x - x0, e.height - 1 - (y - y0));
                            differing += got.r != want.r || got.g != want.g || got.b != want.b || got.a != want.a;
                        }
                    EXPECT_EQ(lost, 0) << what;
                    EXPECT_EQ(differing, 0) << what;
                    // The margin is clear and the ink reaches it on every side.
                    const auto alpha = [&](int x, int yFromTop) {
                        return e.image->premultipliedPixel(x, e.height - 1 - yFromTop).a;
                    };
                    bool marginClear = true, left = false, right = false, top = false, bottom = false;
                    for (int y = 0; y < e.height; ++y)
                        for (int x = 0; x < e.width; ++x) {
                            const bool ink = alpha(x, y) != 0;
                            if (x == 0 || y == 0 || x == e.width - 1 || y == e.height - 1)
                                marginClear = marginClear && !ink;
                            left = left || (x == 1 && ink);
                            right = right || (x == e.width - 2 && ink);
                            top = top || (y == 1 && ink);
                            bottom = bottom || (y == e.height - 2 && ink);
                        }
                    EXPECT_TRUE(marginClear) << what;
                    EXPECT_TRUE(left && right && top && bottom) << what << ": " << e.width << " x " << e.height;
                }
    }
    // A space has no ink.
    const TickerLayout space = TickerLayout::make({" ", "", 0}, Ticker{.size = 24}.style());
    ASSERT_EQ(space.number.size(), 1u);
    EXPECT_FALSE(TickerGlyphCache::render(space.number[0], 0, gfx::Color::black(), 2).image);
}

} // namespace
} // namespace qelvane
