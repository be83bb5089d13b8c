#include "Core/Runtime/ThreadLoan.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Graphics/HeadlessGui.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace frame_hand_off_test {

using namespace qelvane;
using namespace std::chrono_literals;

bool frameHandOffOnPool() { return QThreadPool::globalInstance()->contains(QThread::currentThread()); }

TEST(FrameHandOffTest, TheDrawingRunsOnAPoolThreadActingForTheLoopThreadWhileItWaits)
{
    ASSERT_TRUE(gfx::ensureGuiApplication());
    VirtualMainLoop loop;
    bool onPool = false;
    bool loopThread = false;
    std::vector<std::thread::id> firedOn;
    gfx::FrameHandOff::run([&] {
        onPool = frameHandOffOnPool();
        loopThread = loop.isLoopThread();
        loop.postAfter(10ms, [&] { firedOn.push_back(std::this_thread::get_id()); });
        QThread::msleep(5); // the caller waits for the whole drawing
    });
    EXPECT_TRUE(onPool);
    EXPECT_TRUE(loopThread);
    EXPECT_TRUE(loop.isLoopThread());
    // Pool threads live on: the one that drew acts for no one now.
    bool laterOnPool = true;
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        laterOnPool = loop.isLoopThread();
        done.release();
    });
    done.acquire();
    EXPECT_FALSE(laterOnPool);
    loop.advanceBy(10ms);
    EXPECT_EQ(firedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST(FrameHandOffTest, TheDrawingRunsInPlaceWhereItCouldNotBeHandedOver)
{
    ASSERT_TRUE(gfx::ensureGuiApplication());
    // Holding the raster lock, the pool thread would wait for it; a pool thread fills in place already;
    // a busy pool has no thread to give.
    const std::vector<std::pair<std::string, std::function<void(const std::function<void()>&)>>> callers = {
        {"raster lock held", [](const std::function<void()>& call) { RasterLock::run(call); }},
        {"pool thread",
         [](const std::function<void()>& call) {
             QSemaphore done;
             QThreadPool* pool = QThreadPool::globalInstance();
             const int before = pool->activeThreadCount();
             pool->start([&] {
                 call();
                 done.release();
             });
             done.acquire();
             // Until the task has ended, its thread counts as busy: the next case must not find it free later.
             const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             while (pool->activeThreadCount() > before && std::chrono::steady_clock::now() < deadline)
                 QThread::yieldCurrentThread();
         }},
        {"frame thread and pool busy",
         [](const std::function<void()>& call) {
             // Another caller's frame holds the frame thread, and the pool has no other thread to give.
             QSemaphore started;
             QSemaphore release;
             std::thread other([&] {
                 gfx::FrameHandOff::run([&] {
                     started.release();
                     release.acquire();
                 });
             });
             started.acquire();
             QThreadPool* pool = QThreadPool::globalInstance();
             const int threads = pool->maxThreadCount();
             pool->setMaxThreadCount(pool->activeThreadCount());
             call();
             pool->setMaxThreadCount(threads);
             release.release();
             other.join();
         }},
    };
    for (const auto& [name, caller] : callers) {
        QThread* callerThread = nullptr;
        QThread* drewOn = nullptr;
        caller([&] {
            callerThread = QThread::currentThread();
            gfx::FrameHandOff::run([&] { drewOn = QThread::currentThread(); });
        });
        EXPECT_EQ(drewOn, callerThread) << name;
    }
}

TEST(FrameHandOffTest, FramesLandOnTheThreadKeptForThemWhateverElseThePoolRan)
{
    ASSERT_TRUE(gfx::ensureGuiApplication());
    QThreadPool* pool = QThreadPool::globalInstance();
    std::vector<std::thread::id> drewOn;
    for (int frame = 0; frame < 6; ++frame) {
        gfx::FrameHandOff::run([&] { drewOn.push_back(std::this_thread::get_id()); });
        // Other work spread over the pool between frames leaves several of its threads waiting.
        QSemaphore done;
        for (int task = 0; task < 3; ++task)
            pool->start([&] {
                QThread::msleep(2);
                done.release();
            });
        done.acquire(3);
    }
    ASSERT_NE(gfx::FrameHandOff::frameThread(), std::thread::id{});
    EXPECT_EQ(drewOn, std::vector<std::thread::id>(6, gfx::FrameHandOff::frameThread()));
    EXPECT_NE(gfx::FrameHandOff::frameThread(), std::this_thread::get_id());
}

TEST(FrameHandOffTest, ThePoolStillRunsAsManyTasksAtOnceBesideTheFrameThread)
{
    ASSERT_TRUE(gfx::ensureGuiApplication());
    gfx::FrameHandOff::run([] {});
    ASSERT_NE(gfx::FrameHandOff::frameThread(), std::thread::id{});
    // Qt's split fills and the raster lock's background work wait for tasks that must all run at once.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int tasks = QThread::idealThreadCount();
    QSemaphore arrived;
    QSemaphore leave;
    QSemaphore left;
    std::atomic<bool> allMet = true;
    for (int task = 0; task < tasks; ++task)
        pool->start([&] {
            arrived.release();
            if (!leave.tryAcquire(1, 5000))
                allMet = false;
            left.release();
        });
    EXPECT_TRUE(arrived.tryAcquire(tasks, 5000)) << "only " << arrived.available() << " of " << tasks << " ran";
    leave.release(tasks);
    left.acquire(tasks);
    EXPECT_TRUE(allMet);
    // And the frame thread is still there for the next frame.
    std::thread::id drewOn;
    gfx::FrameHandOff::run([&] { drewOn = std::this_thread::get_id(); });
    EXPECT_EQ(drewOn, gfx::FrameHandOff::frameThread());
}

TEST(FrameHandOffTest, TheFrameThreadLeavesWhenFramesStopAsLongAsAnIdlePoolThreadLivesAndComesBackWithThem)
{
    ASSERT_TRUE(gfx::ensureGuiApplication());
    QThreadPool* pool = QThreadPool::globalInstance();
    const int expiry = pool->expiryTimeout();
    const int threads = pool->maxThreadCount();
    pool->setExpiryTimeout(50);
    std::thread::id first;
    gfx::FrameHandOff::run([&] { first = std::this_thread::get_id(); });
    EXPECT_EQ(first, gfx::FrameHandOff::frameThread());
    // Its caches end with the thread: it must not stay for a panel that closed.
    for (int wait = 0; wait < 200 && gfx::FrameHandOff::frameThread() != std::thread::id{}; ++wait)
        QThread::msleep(10);
    EXPECT_EQ(gfx::FrameHandOff::frameThread(), std::thread::id{});
    EXPECT_EQ(pool->maxThreadCount(), threads - 1) << "the slot given for it is given back";
    std::thread::id next;
    gfx::FrameHandOff::run([&] { next = std::this_thread::get_id(); });
    EXPECT_NE(next, std::this_thread::get_id());
    EXPECT_EQ(next, gfx::FrameHandOff::frameThread());
    EXPECT_EQ(pool->maxThreadCount(), threads);
    pool->setExpiryTimeout(expiry);
}

TEST(FrameHandOffTest, WorkPreparedAheadRunsOnTheFrameThreadWithoutTheCallerAndTheNextFrameFollowsIt)
{
    ASSERT_TRUE(gfx::ensureGuiApplication());
    QSemaphore release;
    std::atomic<bool> aheadDone = false;
    std::thread::id aheadOn;
    ASSERT_TRUE(gfx::FrameHandOff::prepareAhead([&] {
        aheadOn = std::this_thread::get_id();
        release.acquire(); // held until the caller has gone on
        aheadDone = true;
    }));
    EXPECT_FALSE(gfx::FrameHandOff::prepareAhead([] {})) << "the frame thread is busy with the first";
    release.release();
    // The frame waits for the work on the same thread rather than taking another: what the work loaded is
    // kept per thread.
    bool doneBefore = false;
    std::thread::id drewOn;
    gfx::FrameHandOff::run([&] {
        doneBefore = aheadDone;
        drewOn = std::this_thread::get_id();
    });
    EXPECT_TRUE(doneBefore);
    EXPECT_EQ(drewOn, aheadOn);
    EXPECT_EQ(drewOn, gfx::FrameHandOff::frameThread());
    EXPECT_NE(drewOn, std::this_thread::get_id());
    // A failure there reaches no one; the next frame is drawn all the same.
    ASSERT_TRUE(gfx::FrameHandOff::prepareAhead([] { throw std::runtime_error("no face"); }));
    bool drew = false;
    gfx::FrameHandOff::run([&] { drew = true; });
    EXPECT_TRUE(drew);
}

TEST(FrameHandOffTest, AnExceptionReachesTheCallerAndWhatTheDrawingPutOffStillRuns)
{
    ASSERT_TRUE(gfx::ensureGuiApplication());
    bool putOffRan = false;
    bool onPool = false;
    EXPECT_THROW(gfx::FrameHandOff::run([&] {
                     onPool = frameHandOffOnPool();
                     ThreadLoan::runOnLender([&] { putOffRan = true; });
                     throw std::runtime_error("drawing failed");
                 }),
                 std::runtime_error);
    EXPECT_TRUE(onPool);
    EXPECT_TRUE(putOffRan);
}

} // namespace frame_hand_off_test
