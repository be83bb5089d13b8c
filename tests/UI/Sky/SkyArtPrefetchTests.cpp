#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "UI/Sky/SkyArtPrefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace sky_art_prefetch_test {

using namespace qelvane;

namespace {

// Background jobs kept until the test runs them, on a thread of its own or not at all.
struct KeptJobs {
    std::vector<std::function<void()>> jobs;
    bool accept = true;
    KeptJobs()
    {
        RasterLock::setBackgroundThreads([this](std::function<void()> job) {
            if (!accept)
                return false;
            jobs.push_back(std::move(job));
            return true;
        });
    }
    ~KeptJobs() { RasterLock::setBackgroundThreads({}); }
    std::thread runOnThread() { return std::thread(jobs.at(0)); }
};

// Requests of different sizes, each filling its image with a shade of its own; `drawn` counts the drawings.
std::vector<SkyRaster::Request> requests(int count, std::atomic<int>& drawn,
                                         std::chrono::microseconds pause = std::chrono::microseconds(0))
{
    std::vector<SkyRaster::Request> out;
    for (int i = 0; i < count; ++i)
        out.push_back({{10.0 + i, 6}, {0, 0}, [i, &drawn, pause](gfx::Canvas& canvas) {
                           std::this_thread::sleep_for(pause);
                           canvas.fillRect({0, 0, 40, 6}, gfx::Color{0.1 * (i % 10), 0.5, 0.2, 1});
                           ++drawn;
                       }});
    return out;
}

void expectDrawnInOrder(const SkyRaster::Art& art, int count)
{
    ASSERT_EQ(art.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(art[i].size, (gfx::Size{10.0 + i, 6}));
        ASSERT_TRUE(art[i].image.has_value());
        EXPECT_EQ(art[i].image->widthPx(), 2 * (10 + i));
        EXPECT_NEAR(art[i].image->pixel(3, 3).r, 0.1 * (i % 10), 0.01);
    }
}

} // namespace

TEST(SkyArtPrefetch, ArtDrawnAheadIsTakenAndWhatWasNotIsDrawnByTheTaker)
{
    for (const bool ranAhead : {true, false}) {
        SCOPED_TRACE(ranAhead);
        KeptJobs background;
        std::atomic<int> drawn = 0;
        const auto prefetch = SkyArtPrefetch::start(requests(5, drawn));
        ASSERT_NE(prefetch, nullptr);
        ASSERT_EQ(background.jobs.size(), 1u);
        if (ranAhead)
            background.runOnThread().join();
        expectDrawnInOrder(prefetch->take(), 5);
        EXPECT_EQ(prefetch->drawnAhead(), ranAhead ? 5u : 0u);
        EXPECT_EQ(drawn, 5) << "each image drawn once";
        EXPECT_TRUE(prefetch->take().empty()) << "taken once";
        // The job coming late finds nothing left to draw.
        if (!ranAhead)
            background.runOnThread().join();
        EXPECT_EQ(drawn, 5);
    }
}

TEST(SkyArtPrefetch, ATakerRacingTheBackgroundThreadGetsEveryImageDrawnOnce)
{
    for (int round = 0; round < 20; ++round) {
        KeptJobs background;
        std::atomic<int> drawn = 0;
        const auto prefetch = SkyArtPrefetch::start(requests(12, drawn, std::chrono::microseconds(200)));
        ASSERT_NE(prefetch, nullptr);
        std::thread ahead = background.runOnThread();
        std::this_thread::sleep_for(std::chrono::microseconds(100 * round));
        const SkyRaster::Art art = prefetch->take();
        ahead.join();
        expectDrawnInOrder(art, 12);
        EXPECT_EQ(drawn, 12);
    }
}

TEST(SkyArtPrefetch, ACancelledPrefetchDrawsNothingMoreAndNoBackgroundMeansNone)
{
    KeptJobs background;
    std::atomic<int> drawn = 0;
    const auto prefetch = SkyArtPrefetch::start(requests(4, drawn));
    ASSERT_NE(prefetch, nullptr);
    prefetch->cancel();
    background.runOnThread().join();
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(prefetch->take().empty());

    background.accept = false;
    EXPECT_EQ(SkyArtPrefetch::start(requests(4, drawn)), nullptr);
    RasterLock::setBackgroundThreads({});
    EXPECT_EQ(SkyArtPrefetch::start(requests(4, drawn)), nullptr);
}

TEST(SkyArtPrefetch, StartedAfterThisTurnTheDrawingWaitsForTheLoopAndATakerBeforeItDrawsAll)
{
    // The turn that asks (a panel building its views) may need the raster lock itself: the background
    // drawing, which holds it image by image, is handed over only once that turn is over.
    for (const bool takenFirst : {false, true}) {
        SCOPED_TRACE(takenFirst ? "taken in the same turn" : "taken after the loop ran");
        KeptJobs background;
        VirtualMainLoop loop;
        std::atomic<int> drawn = 0;
        const auto prefetch = SkyArtPrefetch::startAfterThisTurn(requests(4, drawn), loop);
        ASSERT_NE(prefetch, nullptr);
        EXPECT_TRUE(background.jobs.empty()) << "nothing handed over within the turn";
        if (takenFirst) {
            expectDrawnInOrder(prefetch->take(), 4);
            loop.runUntilIdle();
            EXPECT_TRUE(background.jobs.empty()) << "taken: nothing left to hand over";
            EXPECT_EQ(drawn, 4);
            continue;
        }
        loop.runUntilIdle();
        ASSERT_EQ(background.jobs.size(), 1u);
        background.runOnThread().join();
        expectDrawnInOrder(prefetch->take(), 4);
        EXPECT_EQ(prefetch->drawnAhead(), 4u);
        EXPECT_EQ(drawn, 4);
    }

    // No background thread when the turn ends: the taker draws it all.
    KeptJobs refusing;
    refusing.accept = false;
    VirtualMainLoop loop;
    std::atomic<int> drawn = 0;
    const auto prefetch = SkyArtPrefetch::startAfterThisTurn(requests(3, drawn), loop);
    loop.runUntilIdle();
    expectDrawnInOrder(prefetch->take(), 3);
    EXPECT_EQ(prefetch->drawnAhead(), 0u);
}

} // namespace sky_art_prefetch_test
