/*
 * Tests quitting processes and asking whether they still run, using real child processes and real
 * signals. A target pairs a pid with the start time of its process, so a pid that has since been
 * reused is not mistaken for the process that was chosen. Results tell apart a signal that was
 * sent, a process that is gone and a request that was refused. Tests that check how a child ended
 * reap it first, since its wait status names the signal.
 */
#include "Metrics/Procs/SpawnedChild.h"

#include "Metrics/Readers/Processes/ProcessControl.h"
#include "Metrics/Readers/Processes/ProcessReader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace qelvane {
namespace {

using Result = ProcessControl::Result;

TEST(ProcessControl, RefusesPidsThatWouldSignalGroupsOrOurselves)
{
    const ProcessControl control = ProcessControl::live();
    // kill(0) signals our process group, kill(-1) every process we may signal, pid 1 is init.
    for (int32_t pid : {0, 1, -1, -1234, static_cast<int32_t>(::getpid())}) {
        // Both the polite and the forced way must refuse, since the danger lies in the pid and not
        // in the signal.
        EXPECT_EQ(control.quit(pid, false), Result::failed) << pid;
        EXPECT_EQ(control.quit(pid, true), Result::failed) << pid;
    }
}

TEST(ProcessControl, QuitsAChildThenFindsItGone)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    const ProcessControl control = ProcessControl::live();
    // Taken while the child is alive, because the start time can't be looked up afterwards. The
    // same target is used again after the reap, when it must be reported as gone.
    const auto target = control.target(child.pid());
    ASSERT_TRUE(target);
    EXPECT_EQ(control.quit(*target, false), Result::ok);
    // Waits for the child to end and removes it from the process table, so the second quit finds
    // no process under that pid.
    const int status = child.reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(control.quit(*target, false), Result::gone);
    EXPECT_EQ(control.target(child.pid()), std::nullopt);
}

TEST(ProcessControl, FindsASleepInTheLiveListAndQuitsIt)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    const auto reader = ProcessReader::live();
    const auto sample = reader->sample(15, true, {});
    ASSERT_TRUE(sample.metrics.all);
    // A reference into sample, which must therefore stay alive as long as the rows are used.
    const auto& all = *sample.metrics.all;
    const auto row = std::find_if(all.begin(), all.end(), [&](const ProcessRow& r) { return r.pid == child.pid(); });
    ASSERT_NE(row, all.end());
    EXPECT_EQ(row->name, "sleep");
    // The child belongs to our user and may be quit. The test's own process has the same user but
    // must not be offered, as the check on self shows.
    EXPECT_TRUE(row->canQuit);
    const auto self = std::find_if(all.begin(), all.end(), [](const ProcessRow& r) { return r.pid == ::getpid(); });
    ASSERT_NE(self, all.end());
    EXPECT_FALSE(self->canQuit);

    const ProcessControl control = ProcessControl::live();
    EXPECT_EQ(control.quit(row->pid, false), Result::ok);
    child.reap();
    EXPECT_EQ(control.quit(row->pid, false), Result::gone);
}

TEST(ProcessControl, ForceSendsSigkill)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    EXPECT_EQ(ProcessControl::live().quit(child.pid(), true), Result::ok);
    const int status = child.reap();
    // SIGKILL can't be caught or ignored, unlike the SIGTERM sent when force is false.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(ProcessControl, APidNowNamingAnotherProcessIsGoneAndUntouched)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    const ProcessControl control = ProcessControl::live();
    const auto target = control.target(child.pid());
    // The start time is optional, and it is dereferenced below to build a target that started one
    // tick earlier.
    ASSERT_TRUE(target && target->startTicks);
    // The row was sampled from an earlier process on the same pid.
    const ProcessControl::Target earlier{child.pid(), *target->startTicks - 1};
    // The pid exists and is ours, so only the differing start time can lead to this result, even
    // with force.
    EXPECT_EQ(control.quit(earlier, true), Result::gone);
    EXPECT_EQ(::kill(child.pid(), 0), 0) << "the later process must not be signalled";
}

TEST(ProcessControl, AZombieIsGone)
{
    test::SpawnedChild child({"/bin/true"});
    ASSERT_GT(child.pid(), 0);
    // The child exits by itself but is not reaped, so its pid remains. Without this wait the quit
    // could reach it while it still runs. A signal to a zombie is accepted by the kernel, so
    // success of kill alone would not reveal that it has ended.
    ASSERT_TRUE(child.waitUntilZombie());
    EXPECT_EQ(ProcessControl::live().quit(child.pid(), false), Result::gone);
}

TEST(ProcessControl, AnotherUsersProcessFails)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    // Seen as a user who does not own the child.
    const ProcessControl control(ProcFs(), static_cast<uint32_t>(::getuid()) + 4242, static_cast<int32_t>(::getpid()));
    // The kernel would let us signal our own child, so the refusal has to come from the uid handed
    // to the control. It is failed and not gone, because the process exists.
    EXPECT_EQ(control.quit(child.pid(), false), Result::failed);
    EXPECT_EQ(::kill(child.pid(), 0), 0);
}

TEST(ProcessControl, IsRunningAsksForTheProcessNotThePid)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    const ProcessControl control = ProcessControl::live();
    const auto target = control.target(child.pid());
    ASSERT_TRUE(target && target->startTicks);
    EXPECT_TRUE(control.isRunning(*target));
    // Without a start time the pid alone decides.
    EXPECT_TRUE(control.isRunning(ProcessControl::Target{child.pid(), std::nullopt}));
    // Another user's process still counts: only the process's existence is asked.
    const ProcessControl stranger(ProcFs(), static_cast<uint32_t>(::getuid()) + 4242, static_cast<int32_t>(::getpid()));
    EXPECT_TRUE(stranger.isRunning(*target));
    // The same pid with another start time is a later process: the one quit is gone.
    EXPECT_FALSE(control.isRunning(ProcessControl::Target{child.pid(), *target->startTicks - 1}));
    // Pid 0 names no single process, so it never counts as running.
    EXPECT_FALSE(control.isRunning(ProcessControl::Target{0, std::nullopt}));

    ::kill(child.pid(), SIGKILL);
    // kill returns before the child has necessarily ended, so the test waits for the zombie state
    // before asking. The reap further down then covers the case where the pid is gone altogether.
    ASSERT_TRUE(child.waitUntilZombie());
    EXPECT_FALSE(control.isRunning(*target)) << "a zombie has ended";
    child.reap();
    EXPECT_FALSE(control.isRunning(*target));
}

TEST(ProcessControl, ReaderRowsCarryTheStartTimeOfTheirProcess)
{
    test::SpawnedChild child;
    ASSERT_GT(child.pid(), 0);
    const auto sample = ProcessReader::live()->sample(15, true, {});
    ASSERT_TRUE(sample.metrics.all);
    const auto& all = *sample.metrics.all;
    const auto row = std::find_if(all.begin(), all.end(), [&](const ProcessRow& r) { return r.pid == child.pid(); });
    ASSERT_NE(row, all.end());
    const auto target = ProcessControl::live().target(child.pid());
    ASSERT_TRUE(target);
    // The two values come from separate reads, one by the list and one by the control. If they
    // differed, quitting a sampled row would report a live process as gone.
    EXPECT_EQ(row->startTicks, target->startTicks);
}

} // namespace
} // namespace qelvane
