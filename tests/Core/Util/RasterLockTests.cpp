#include "Core/Util/RasterLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace qelvane;
using namespace std::chrono_literals;

TEST(RasterLock, NestsOnOneThreadAndReturnsTheBodysResult)
{
    EXPECT_EQ(RasterLock::depth(), 0);
    const int result = RasterLock::run([] {
        EXPECT_EQ(RasterLock::depth(), 1);
        const int inner = RasterLock::run([] { return RasterLock::depth() * 10; });
        EXPECT_EQ(RasterLock::depth(), 1); // the outer section still holds the lock
        return inner + 1;
    });
    EXPECT_EQ(result, 21);
    EXPECT_EQ(RasterLock::depth(), 0);
}

TEST(RasterLock, ExcludesAnotherThreadUntilTheOuterSectionEnds)
{
    std::atomic<bool> otherEntered{false};
    std::thread other;
    RasterLock::run([&] {
        RasterLock::run([&] {
            other = std::thread([&] { RasterLock::run([&] { otherEntered = true; }); });
            std::this_thread::sleep_for(50ms);
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(otherEntered.load()); // the inner section ending must not release the lock
    });
    other.join();
    EXPECT_TRUE(otherEntered.load());
}

TEST(RasterLock, ReleasesWhenTheBodyThrows)
{
    EXPECT_THROW(RasterLock::run([]() -> int { throw std::runtime_error("draw failed"); }), std::runtime_error);
    EXPECT_EQ(RasterLock::depth(), 0);
    std::thread other([] { RasterLock::run([] {}); });
    other.join(); // would hang if the lock had been kept
}

TEST(RasterLock, SerialisesSectionsOfManyThreads)
{
    int inside = 0;
    int maxInside = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 200; ++k)
                RasterLock::run([&] {
                    maxInside = std::max(maxInside, ++inside);
                    --inside;
                });
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(maxInside, 1);
}

namespace {

// A drawing thread for the tests: one worker that runs each job it is handed while the caller waits.
class TestDrawingThread {
public:
    TestDrawingThread()
    {
        RasterLock::setDrawingThread([this](const std::function<void()>& job) {
            std::thread worker([&] {
                workerId = std::this_thread::get_id();
                job();
            });
            worker.join();
            ++handOvers;
        });
    }
    ~TestDrawingThread() { RasterLock::setDrawingThread({}); }

    std::thread::id workerId;
    int handOvers = 0;
};

} // namespace

TEST(RasterLock, DrawRunsOnTheDrawingThreadUnderTheCallersLock)
{
    TestDrawingThread drawing;
    std::thread::id ranOn;
    int depthInside = -1;
    std::atomic<bool> otherEntered{false};
    std::thread other;
    const int result = RasterLock::draw([&] {
        ranOn = std::this_thread::get_id();
        depthInside = RasterLock::depth();
        // Sections nested in the body run in place: the lock is already held for it.
        const int nested = RasterLock::run([] { return RasterLock::depth(); });
        other = std::thread([&] { RasterLock::run([&] { otherEntered = true; }); });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(otherEntered.load()); // still excluded while the drawing thread works
        return nested;
    });
    other.join();
    EXPECT_EQ(ranOn, drawing.workerId);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(RasterLock::depth(), 0);
    EXPECT_TRUE(otherEntered.load());
}

TEST(RasterLock, DrawRunsInPlaceInsideASectionOrWithoutADrawingThread)
{
    EXPECT_EQ(RasterLock::draw([] { return std::this_thread::get_id(); }), std::this_thread::get_id());
    TestDrawingThread drawing;
    const auto inner = RasterLock::run([] { return RasterLock::draw([] { return std::this_thread::get_id(); }); });
    EXPECT_EQ(inner, std::this_thread::get_id());
    EXPECT_EQ(drawing.handOvers, 0);
    RasterLock::draw([] {});
    EXPECT_EQ(drawing.handOvers, 1);
}

TEST(RasterLock, DrawPassesExceptionsBackAndReleases)
{
    TestDrawingThread drawing;
    EXPECT_THROW(RasterLock::draw([]() -> int { throw std::runtime_error("draw failed"); }), std::runtime_error);
    EXPECT_EQ(RasterLock::depth(), 0);
    std::thread other([] { RasterLock::run([] {}); });
    other.join(); // would hang if the lock had been kept
}
