#include "Core/Runtime/Lifetime.h"
#include "Toolkit/Graphics/FrameHandOff.h"
#include "Platform/Shell/QtMainLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qt_main_loop_test {

using namespace qelvane;
using namespace std::chrono_literals;

namespace {

class QtMainLoopTest : public ::testing::Test {
protected:
    // Processes events until `done()` or the timeout.
    bool spin(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < timeout.count())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return done();
    }

    int m_argc = 1;
    char m_name[16] = "shell-tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app{m_argc, m_argv};
    QtMainLoop m_loop;
};

} // namespace

TEST_F(QtMainLoopTest, RunsPostedTasksInOrderThenTimersNotBeforeTheyAreDue)
{
    std::vector<std::string> order;
    const Duration start = m_loop.now();
    Duration timerAt{};
    m_loop.postAfter(30ms, 3ms, [&] {
        order.push_back("timer");
        timerAt = m_loop.now();
    });
    m_loop.postAfter(
        20ms, 0ns, [&] { order.push_back("boot"); }, TimerClock::bootTime);
    m_loop.post([&] { order.push_back("first"); });
    m_loop.post([&] { order.push_back("second"); });
    ASSERT_TRUE(spin([&] { return order.size() == 4; }));
    // Posted tasks first, in order; the two clocks' timers come after, in either order under load.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "first");
    EXPECT_EQ(order[1], "second");
    EXPECT_NE(std::find(order.begin(), order.end(), "boot"), order.end());
    EXPECT_GE(timerAt - start, 30ms);
}

TEST_F(QtMainLoopTest, CancelledAndOwnerlessTasksDoNotRun)
{
    int runs = 0;
    m_loop.postAfter(5ms, [&] { runs += 1; }).cancel();
    m_loop
        .postAfter(
            5ms, 0ns, [&] { runs += 10; }, TimerClock::bootTime)
        .cancel();
    {
        ScopedTimer scoped = m_loop.postAfter(5ms, [&] { runs += 100; });
    }
    auto lifetime = std::make_unique<Lifetime>();
    m_loop.post(lifetime->guard([&] { runs += 1000; }));
    lifetime.reset();
    bool marker = false;
    m_loop.postAfter(40ms, [&] { marker = true; });
    ASSERT_TRUE(spin([&] { return marker; }));
    EXPECT_EQ(runs, 0);
}

TEST_F(QtMainLoopTest, BootTimeTimersFireInDueOrderOnOneDescriptorAndTheLoopMayStartMoreFromThem)
{
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    std::vector<int> fired;
    Duration lastAt{};
    std::vector<Duration> dueAt(5);
    std::function<TimerHandle(int, std::chrono::milliseconds)> boot = [&](int id, std::chrono::milliseconds delay) {
        dueAt[static_cast<std::size_t>(id)] = m_loop.now(TimerClock::bootTime) + delay;
        return m_loop.postAfter(
            delay, 0ns,
            [&, id] {
                fired.push_back(id);
                lastAt = m_loop.now(TimerClock::bootTime);
                EXPECT_GE(lastAt, dueAt[static_cast<std::size_t>(id)]) << "timer " << id << " ran early";
                if (id == 1) // a timer started from a firing one, due before others already waiting
                    boot(4, 5ms);
            },
            TimerClock::bootTime);
    };
    boot(0, 60ms);
    const auto before = openDescriptors();
    boot(1, 20ms);
    boot(2, 10ms);
    TimerHandle cancelled = boot(3, 15ms);
    cancelled.cancel();
    EXPECT_EQ(openDescriptors(), before) << "each timer took a descriptor of its own";
    ASSERT_TRUE(spin([&] { return fired.size() == 4; }));
    EXPECT_EQ(fired, (std::vector<int>{2, 1, 4, 0}));
    // Nothing left armed: the loop sleeps until another timer starts, which still fires.
    fired.clear();
    boot(2, 1ms);
    ASSERT_TRUE(spin([&] { return fired.size() == 1; }));
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST_F(QtMainLoopTest, ABootTimeTimerWithAToleranceRunsInAWakeUpOfTheLoopsOwnOnceDueNeverBefore)
{
    // A running loop woken every 10 ms by another timer: about to sleep all along.
    QEventLoop loop;
    QTimer waker;
    waker.start(10);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    const Duration start = m_loop.now(TimerClock::bootTime);
    std::optional<Duration> tolerantAt;
    m_loop.postAfter(
        300ms, 1000ms,
        [&] {
            tolerantAt = m_loop.now(TimerClock::bootTime) - start;
            loop.quit();
        },
        TimerClock::bootTime);
    loop.exec();
    ASSERT_TRUE(tolerantAt);
    EXPECT_GE(*tolerantAt, 300ms) << "ran before it was due";
    EXPECT_LT(*tolerantAt, 1000ms) << "waited for the end of its window though the loop woke while it was due";
    // The descriptor armed at once for it is armed again for what follows, and a lone timer with a
    // tolerance still runs, by the end of its window, with nothing else to wake the loop.
    waker.stop();
    bool later = false;
    m_loop.postAfter(
        20ms, 30ms, [&] { later = true; }, TimerClock::bootTime);
    EXPECT_TRUE(spin([&] { return later; }));
}

TEST_F(QtMainLoopTest, RepeatingTimerStopsWhenCancelled)
{
    int ticks = 0;
    TimerHandle handle;
    handle = m_loop.postRepeating(5ms, 0ns, [&] {
        if (++ticks == 3)
            handle.cancel();
    });
    bool marker = false;
    m_loop.postAfter(100ms, [&] { marker = true; });
    ASSERT_TRUE(spin([&] { return marker; }));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(handle.isActive());
}

TEST_F(QtMainLoopTest, WorkFromAnotherThreadRunsOnTheLoopThread)
{
    bool posted = false;
    bool timed = false;
    bool onLoop = true;
    std::thread worker([&] {
        EXPECT_FALSE(m_loop.isLoopThread());
        m_loop.post([&] {
            posted = true;
            onLoop = onLoop && m_loop.isLoopThread();
        });
        m_loop.postAfter(10ms, [&] {
            timed = true;
            onLoop = onLoop && m_loop.isLoopThread();
        });
    });
    worker.join();
    ASSERT_TRUE(spin([&] { return posted && timed; }));
    EXPECT_TRUE(onLoop);
}

std::vector<std::string> g_qtMainLoopWarnings;

void collectQtMainLoopWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_qtMainLoopWarnings.push_back(message.toStdString());
}

TEST_F(QtMainLoopTest, TimersStartedByAThreadActingForTheLoopThreadStartOnTheLoopThreadAfterItsWork)
{
    g_qtMainLoopWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectQtMainLoopWarnings);
    QThread* const loopThread = QThread::currentThread();
    std::vector<std::string> ran;
    bool allOnLoop = true;
    const auto note = [&](std::string what) {
        return [&, what] {
            ran.push_back(what);
            allOnLoop = allOnLoop && QThread::currentThread() == loopThread;
        };
    };
    bool acting = false;
    bool onPool = false;
    TimerHandle repeating;
    int ticks = 0;
    gfx::FrameHandOff::run([&] {
        onPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
        acting = m_loop.isLoopThread();
        m_loop.post(note("posted"));
        m_loop.postAfter(5ms, note("monotonic"));
        m_loop.postAfter(5ms, 0ns, note("boot time"), TimerClock::bootTime);
        repeating = m_loop.postRepeating(5ms, 0ns, [&, tick = note("tick")] {
            tick();
            if (++ticks == 2)
                repeating.cancel();
        });
    });
    ASSERT_TRUE(spin([&] { return ran.size() == 5; }));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(onPool);
    EXPECT_TRUE(acting);
    EXPECT_TRUE(allOnLoop);
    EXPECT_EQ(ran.front(), "posted");
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(g_qtMainLoopWarnings, std::vector<std::string>{});
}

} // namespace qt_main_loop_test
