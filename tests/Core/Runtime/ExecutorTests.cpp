#include "Core/Runtime/LoopBound.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/SerialExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

using namespace qelvane;
using namespace std::chrono_literals;

namespace {

// A provider-like request: it starts, pauses `pause` for primed readers, then finishes and reports on
// the main loop. Records the order of steps and whether two steps ever ran at once.
struct Requests {
    Executor& executor;
    MainLoop& loop;
    std::mutex mutex;
    std::vector<std::string> steps;
    std::vector<std::string> results; // main loop only
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};

    void step(const std::string& name)
    {
        if (++running > 1)
            overlapped = true;
        {
            std::lock_guard lock(mutex);
            steps.push_back(name);
        }
        std::this_thread::sleep_for(1ms);
        --running;
    }

    void request(const std::string& name, Duration pause)
    {
        executor.submit([this, name, pause] {
            step(name + " start");
            EXPECT_TRUE(executor.isCurrent());
            executor.submitAfter(pause, [this, name] {
                step(name + " end");
                loop.post([this, name] {
                    EXPECT_TRUE(loop.isLoopThread());
                    results.push_back(name);
                });
            });
        });
    }
};

const std::vector<std::string> expectedSteps{"A start", "B start", "B end", "A end"};

} // namespace

TEST(SerialExecutor, AnotherRequestRunsWhileOneIsPausedButNeverAtTheSameTime)
{
    VirtualMainLoop loop;
    SerialExecutor executor("test-worker");
    Requests requests{executor, loop, {}, {}, {}, {}, {}};
    requests.request("A", 150ms);
    requests.request("B", 0ms);
    ASSERT_TRUE(loop.runUntil([&] { return requests.results.size() == 2; }));
    EXPECT_EQ(requests.steps, expectedSteps);
    EXPECT_EQ(requests.results, (std::vector<std::string>{"B", "A"}));
    EXPECT_FALSE(requests.overlapped);
    EXPECT_FALSE(executor.isCurrent());
}

TEST(SerialExecutor, DestructionDropsJobsNotStarted)
{
    std::atomic<int> ran{0};
    {
        SerialExecutor executor("test-worker");
        executor.submitAfter(10s, [&] { ++ran; });
    }
    EXPECT_EQ(ran, 0);
}

TEST(LoopExecutor, FollowsVirtualTime)
{
    VirtualMainLoop loop;
    LoopExecutor executor(loop);
    Requests requests{executor, loop, {}, {}, {}, {}, {}};
    requests.request("A", 250ms);
    requests.request("B", 0ms);
    loop.runUntilIdle();
    EXPECT_EQ(requests.results, std::vector<std::string>{"B"});
    loop.advanceBy(249ms);
    EXPECT_EQ(requests.results, std::vector<std::string>{"B"});
    loop.advanceBy(1ms);
    EXPECT_EQ(requests.steps, expectedSteps);
    EXPECT_EQ(requests.results, (std::vector<std::string>{"B", "A"}));
}

TEST(SerialExecutor, UtilityPriorityLowersTheWorkersNiceValue)
{
    SerialExecutor executor("test-utility", SerialExecutor::Priority::utility);
    VirtualMainLoop loop;
    std::optional<int> nice;
    executor.submit([&] {
        const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        loop.post([&, value] { nice = value; });
    });
    ASSERT_TRUE(loop.runUntil([&] { return nice.has_value(); }));
    EXPECT_GE(*nice, 10);
}

TEST(LoopBound, DestroysOnTheLoopThreadWhicheverThreadLetsGo)
{
    struct Probe {
        VirtualMainLoop* loop;
        bool* destroyedOnLoop;
        ~Probe() { *destroyedOnLoop = loop->isLoopThread(); }
    };
    VirtualMainLoop loop;
    bool destroyedOnLoop = false;
    auto object = makeLoopBound<Probe>(loop, Probe{&loop, &destroyedOnLoop});
    destroyedOnLoop = false; // the temporary argument has just been destroyed here
    std::thread worker([held = std::move(object)]() mutable { held.reset(); });
    worker.join();
    EXPECT_FALSE(destroyedOnLoop);
    loop.runUntilIdle();
    EXPECT_TRUE(destroyedOnLoop);
}
