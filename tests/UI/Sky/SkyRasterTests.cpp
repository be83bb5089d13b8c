/*
 * Checks the rasteriser that turns a drawing callback into an image, with two pixels for each
 * point. Image requests go through shared static modes: recording notes a request and returns
 * none, replay hands out saved images, and capturing keeps what was returned. The staged build
 * combines them: one recording run of the build function lists the images, the main loop then
 * renders them one per turn, and a second run replays them. Since these modes outlive a test, each
 * test holds a guard that clears them at both ends.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Sky/SkyRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qelvane;

namespace {

// Restores the rasteriser's modes whatever a test leaves behind.
struct RasterModes {
    // Clearing on entry as well gives the test a resting start even if earlier code left a mode
    // on. The counters replayMisses and lastStagedStepsMs are not cleared, so a test has to read
    // or set them itself before comparing.
    RasterModes() { reset(); }
    ~RasterModes() { reset(); }
    static void reset()
    {
        SkyRaster::recording.reset();
        SkyRaster::replay.reset();
        SkyRaster::captured.reset();
    }
};

// The rectangle runs from -1000 to 3000 on both axes, so it covers the small images here whatever
// their origin. The colour is captured by value because the callback is used after this function
// returns.
SkyRaster::Draw fill(gfx::Color colour)
{
    return [colour](gfx::Canvas& canvas) { canvas.fillRect({-1000, -1000, 4000, 4000}, colour); };
}

gfx::Image solid(int w, int h, gfx::Color colour)
{
    // The size is in pixels at scale 2, so solid(20, 8) stands for a 10 by 4 point image. The
    // result of create is dereferenced unchecked, so callers must pass a size it accepts.
    gfx::Image image = *gfx::Image::create(w, h, 2);
    image.fill(colour);
    return image;
}

} // namespace

TEST(SkyRaster, RefusesSizesItCannotDraw)
{
    gfx::ensureGuiApplication();
    RasterModes modes;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(SkyRaster::image({0.5, 10}, {}, fill(gfx::Color::white())));
    SkyRaster::recording.emplace();
    EXPECT_FALSE(SkyRaster::image({10, 0.5}, {}, fill(gfx::Color::white())));
    // A recording request returns none in any case, so only the empty list shows that the size was
    // refused before it was noted.
    EXPECT_TRUE(SkyRaster::recording->empty());
    SkyRaster::recording.reset();
    for (gfx::Size size : {gfx::Size{nan, 10}, gfx::Size{10, nan}, gfx::Size{1e9, 10}, gfx::Size{10, 8193}}) {
        EXPECT_FALSE(SkyRaster::image(size, {}, fill(gfx::Color::white()))) << size.width << " " << size.height;
        EXPECT_FALSE(SkyRaster::cg(size, fill(gfx::Color::white()))) << size.width << " " << size.height;
    }
    // A sprite may be smaller than a point: 0.3 points are 0.6 pixels, which come out as one whole
    // pixel, whereas image refuses a side of 0.5.
    const auto dot = SkyRaster::cg({0.3, 0.3}, fill(gfx::Color::white()));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->widthPx(), 1);
    EXPECT_EQ(dot->heightPx(), 1);
    EXPECT_FALSE(SkyRaster::cg({0, 0}, fill(gfx::Color::white())));
    const auto largest = SkyRaster::cg({8192, 1}, fill(gfx::Color::white()));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->widthPx(), 16384);
}

TEST(SkyRaster, ImagesAreTheRectangleAtTheirOriginUpright)
{
    gfx::ensureGuiApplication();
    RasterModes modes;
    // Red above y = 20, blue below, in the drawing's own points.
    const SkyRaster::Draw halves = [](gfx::Canvas& canvas) {
        canvas.fillRect({0, 0, 100, 20}, gfx::Color::hex(0xFF0000));
        canvas.fillRect({0, 20, 100, 80}, gfx::Color::hex(0x0000FF));
    };
    // The 10 point square starts at y 15 and ends at 25, so the colour edge at y 20 falls halfway,
    // leaving 10 red pixel rows above 10 blue ones.
    const auto image = SkyRaster::image({10, 10}, {5, 15}, halves);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->widthPx(), 20);
    EXPECT_EQ(image->scale(), 2);
    // Pixel rows count from the bottom: the top rows are the red of y 15...20.
    EXPECT_EQ(image->pixel(5, 19).r, 1);
    EXPECT_EQ(image->pixel(5, 0).b, 1);
    // A sprite is drawn in its own points from the top left.
    const auto sprite = SkyRaster::cg({4, 4}, [](gfx::Canvas& canvas) {
        canvas.fillRect({0, 0, 4, 1}, gfx::Color::white());
    });
    ASSERT_TRUE(sprite);
    // One point of white at the top covers rows 7 and 6 of the 8, so row 0 stays transparent.
    EXPECT_EQ(sprite->pixel(3, 7).a, 1);
    EXPECT_EQ(sprite->pixel(3, 0).a, 0);
}

TEST(SkyRaster, RecordingKeepsOrderAndOrigins)
{
    gfx::ensureGuiApplication();
    RasterModes modes;
    SkyRaster::recording.emplace();
    SkyRaster::captured.emplace();
    EXPECT_FALSE(SkyRaster::image({10, 4}, {1, 2}, fill(gfx::Color::white())));
    EXPECT_FALSE(SkyRaster::image({20, 8}, {3, 4}, fill(gfx::Color::black())));
    ASSERT_EQ(SkyRaster::recording->size(), 2u);
    EXPECT_EQ((*SkyRaster::recording)[0].size, (gfx::Size{10, 4}));
    EXPECT_EQ((*SkyRaster::recording)[0].origin, (gfx::Point{1, 2}));
    EXPECT_EQ((*SkyRaster::recording)[1].size, (gfx::Size{20, 8}));
    EXPECT_EQ((*SkyRaster::recording)[1].origin, (gfx::Point{3, 4}));
    EXPECT_TRUE(SkyRaster::captured->empty()); // recording wins over capturing
}

TEST(SkyRaster, ReplayHandsOutSavedImagesInOrderAndCountsMisses)
{
    gfx::ensureGuiApplication();
    RasterModes modes;
    const gfx::Image red = solid(20, 8, gfx::Color::hex(0xFF0000));
    // The second entry has a size but no image, which replay must tell apart from having no entry
    // at all.
    SkyRaster::replay = SkyRaster::Replay{{{{10, 4}, red}, {{6, 6}, std::nullopt}}, 0};
    SkyRaster::captured.emplace();
    const std::uint64_t misses = SkyRaster::replayMisses;

    // A size that differs from the entry at `next` misses, renders and leaves `next` alone.
    const auto drawn = SkyRaster::image({6, 6}, {}, fill(gfx::Color::hex(0x00FF00)));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixel(1, 1).g, 1);
    EXPECT_EQ(SkyRaster::replayMisses, misses + 1);
    EXPECT_EQ(SkyRaster::replay->next, 0u);
    // The saved size takes its entry.
    const auto saved = SkyRaster::image({10, 4}, {}, fill(gfx::Color::hex(0x00FF00)));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->pixelsEqual(red));
    // An absent saved image is handed out as absent, without a miss.
    EXPECT_FALSE(SkyRaster::image({6, 6}, {}, fill(gfx::Color::white())));
    EXPECT_EQ(SkyRaster::replayMisses, misses + 1);
    EXPECT_EQ(SkyRaster::replay->next, 2u);
    // Used up: every request misses.
    EXPECT_TRUE(SkyRaster::image({10, 4}, {}, fill(gfx::Color::white())));
    EXPECT_EQ(SkyRaster::replayMisses, misses + 2);

    // Captured: rendered, replayed and absent images alike, with their sizes.
    ASSERT_EQ(SkyRaster::captured->size(), 4u);
    // The indices follow the requests above: 0 the rendered miss, 1 the saved red, 2 the absent
    // entry, 3 the render after the entries ran out.
    EXPECT_EQ((*SkyRaster::captured)[0].size, (gfx::Size{6, 6}));
    EXPECT_TRUE((*SkyRaster::captured)[1].image->pixelsEqual(red));
    EXPECT_FALSE((*SkyRaster::captured)[2].image);
    EXPECT_TRUE((*SkyRaster::captured)[3].image);
}

TEST(SkyRaster, StagedBuildRendersOneImagePerTurn)
{
    gfx::ensureGuiApplication();
    RasterModes modes;
    VirtualMainLoop loop;
    int runs = 0;
    const std::function<std::vector<std::optional<gfx::Image>>()> build = [&runs] {
        ++runs;
        std::vector<std::optional<gfx::Image>> images;
        images.push_back(SkyRaster::image({4, 4}, {}, fill(gfx::Color::hex(0xFF0000))));
        images.push_back(SkyRaster::image({8, 2}, {}, fill(gfx::Color::hex(0x00FF00))));
        images.push_back(SkyRaster::image({2, 2}, {1, 1}, fill(gfx::Color::hex(0x0000FF))));
        return images;
    };
    // The synchronous build, for comparison.
    const auto direct = build();
    runs = 0;

    // The outer optional tells whether the callback ran, the next whether the build finished or
    // was cancelled, and the innermost whether a request got an image.
    std::optional<std::optional<std::vector<std::optional<gfx::Image>>>> result;
    const std::uint64_t misses = SkyRaster::replayMisses;
    auto handle = SkyRaster::staged<std::vector<std::optional<gfx::Image>>>(
        loop, build, [&](std::optional<std::vector<std::optional<gfx::Image>>> r) { result = std::move(r); });
    EXPECT_EQ(runs, 1); // the record pass
    EXPECT_FALSE(SkyRaster::recording);
    int sleeps = 0;
    while (!result && sleeps < 20) {
        loop.advanceBy(std::chrono::milliseconds(1));
        ++sleeps;
        EXPECT_FALSE(SkyRaster::recording || SkyRaster::replay); // at rest between turns
    }
    // Each of the three images takes one turn and the replaying run one more, giving 4 sleeps; the
    // steps number 5 because the record pass runs before the first sleep.
    EXPECT_EQ(sleeps, 3 + 1);
    EXPECT_EQ(runs, 2);
    ASSERT_TRUE(result && *result);
    ASSERT_EQ((*result)->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE((**result)[i]->pixelsEqual(*direct[i])) << i;
    EXPECT_EQ(SkyRaster::lastStagedStepsMs.size(), 3u + 2);
    EXPECT_EQ(SkyRaster::replayMisses, misses);
    EXPECT_TRUE(handle->isFinished());

    // No image requests: one sleep and two steps.
    std::optional<std::optional<int>> empty;
    SkyRaster::staged<int>(
        loop, [] { return 7; }, [&](std::optional<int> r) { empty = r; });
    loop.advanceBy(std::chrono::milliseconds(1));
    ASSERT_TRUE(empty && *empty);
    EXPECT_EQ(**empty, 7);
    EXPECT_EQ(SkyRaster::lastStagedStepsMs.size(), 2u);
}

TEST(SkyRaster, CancelledStagedBuildReturnsNoneAndKeepsTheLastSteps)
{
    gfx::ensureGuiApplication();
    RasterModes modes;
    VirtualMainLoop loop;
    // Marker values: a cancelled build must leave the timings of the last finished one in place.
    SkyRaster::lastStagedStepsMs = {1, 2, 3};
    int runs = 0;
    const std::function<int()> build = [&runs] {
        ++runs;
        (void)SkyRaster::image({4, 4}, {}, fill(gfx::Color::white()));
        (void)SkyRaster::image({4, 4}, {}, fill(gfx::Color::white()));
        return 1;
    };
    std::optional<std::optional<int>> result;
    auto handle = SkyRaster::staged<int>(loop, build, [&](std::optional<int> r) { result = r; });
    // One turn passes before the cancel, so the build is stopped partway with the replaying run
    // still to come; runs therefore stays at 1.
    loop.advanceBy(std::chrono::milliseconds(1));
    handle->cancel();
    loop.advanceBy(std::chrono::milliseconds(5));
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(SkyRaster::lastStagedStepsMs, (std::vector<double>{1, 2, 3}));

    // Cancelled before it starts: the record pass runs, then none at the first step.
    auto early = std::make_shared<SkyRaster::Staged>();
    early->cancel();
    result.reset();
    runs = 0;
    SkyRaster::staged<int>(
        loop, build, [&](std::optional<int> r) { result = r; }, early);
    EXPECT_EQ(runs, 1);
    loop.advanceBy(std::chrono::milliseconds(1));
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
}
