#include "Platform/Shell/SignalPipe.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

using namespace qelvane;

namespace {

// Processes events until `done()` or a second has passed.
bool spin(const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// Gives the loop a few turns in which nothing is expected to happen.
void settle()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

constexpr int kCaught[] = {SIGUSR1, SIGUSR2, SIGHUP};

} // namespace

TEST(SignalPipeTest, CaughtSignalsNeverEndTheProcessAndWaitUntilWatched)
{
    // Caught before the application exists, as the live start does; raising a signal that were not
    // caught would end this test program.
    SignalPipe pipe(kCaught);
    ::raise(SIGUSR1);
    ::raise(SIGHUP);
    int argc = 1;
    char name[] = "signal-pipe-tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    pipe.start();
    ::raise(SIGUSR2); // never watched: ignored
    settle();

    std::vector<int> delivered;
    pipe.watch(SIGUSR1, [&] { delivered.push_back(SIGUSR1); });
    ASSERT_TRUE(spin([&] { return delivered.size() == 1; }));
    pipe.watch(SIGHUP, [&] { delivered.push_back(SIGHUP); });
    ASSERT_TRUE(spin([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered, (std::vector<int>{SIGUSR1, SIGHUP}));

    // Once watched, each signal runs its handler, in order; a signal read once runs once.
    ::raise(SIGHUP);
    ::raise(SIGUSR1);
    ASSERT_TRUE(spin([&] { return delivered.size() == 4; }));
    settle();
    EXPECT_EQ(delivered, (std::vector<int>{SIGUSR1, SIGHUP, SIGHUP, SIGUSR1}));
}

TEST(SignalPipeTest, SignalsWatchedLaterAreCaughtFromThenOnAndIgnoredOnceThePipeIsGone)
{
    int argc = 1;
    char name[] = "signal-pipe-tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    int runs = 0;
    {
        SignalPipe pipe;
        pipe.start();
        pipe.watch(SIGUSR2, [&] { ++runs; });
        ::raise(SIGUSR2);
        ASSERT_TRUE(spin([&] { return runs == 1; }));
    }
    // The process is on its way out: a late signal must not end it.
    ::raise(SIGUSR2);
    settle();
    EXPECT_EQ(runs, 1);
}
