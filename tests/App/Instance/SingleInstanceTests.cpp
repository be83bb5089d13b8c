/*
 * Tests the lock file that lets one running copy own a folder, from parsing its record to taking
 * the folder over from an older build. Acquiring writes the pid and build into `.qelvane.lock`; a
 * null result means another copy holds the lock, while an unguarded instance means the lock could
 * not be used but the program may still run. The take-over and hand-over tests hold a real lock in
 * this process and replace the process table, message channel and clock with fakes. The fakes'
 * callbacks release the lock or change the table in the middle of a call, so each scenario plays
 * out in a fixed order without real waiting.
 */
#include "App/Instance/SingleInstance.h"
#include "Support/HostileFiles.h"
#include "Support/ScopedUmask.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace qelvane {
namespace {

TEST(SingleInstanceTest, HolderParsing)
{
    using H = SingleInstance::Holder;
    struct Case {
        std::string text;
        std::optional<H> expected;
    };
    // The first non-blank line is the pid and the next non-blank one the build, which may be
    // absent. Spaces and tabs around both are trimmed, but a carriage return is not, so "4242\r"
    // is no number. A pid must be positive and fit its type: 99999999999 is too large for a 32-bit
    // pid.
    const Case cases[] = {
        {"4242\n17\n", H{4242, "17"}},   {"4242\n", H{4242, std::nullopt}},
        {"4242\n\n17\n", H{4242, "17"}}, {"  4242\t\n 1.10 \n", H{4242, "1.10"}},
        {"+4242\n17", H{4242, "17"}},    {"4242\r\n17\n", std::nullopt},
        {"0\n17\n", std::nullopt},       {"-5\n17\n", std::nullopt},
        {"abc\n17\n", std::nullopt},     {"42a\n", std::nullopt},
        {"99999999999\n", std::nullopt}, {"", std::nullopt},
        {"\n\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleInstance::parseHolder(c.text), c.expected) << ::testing::PrintToString(c.text);
}

// The pid and test name keep parallel test runs apart. The constructor only clears what an earlier
// run left and does not create the folder, so a test that needs it beforehand must make it. Two of
// these alive in one test share the same path.
struct ScratchFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("qelvane-instance-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchFolder() { std::filesystem::remove_all(path); }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string lockText() const
    {
        std::ifstream file(path / ".qelvane.lock");
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

TEST(SingleInstanceTest, SecondAcquireFailsAndLeavesTheFileAlone)
{
    ScratchFolder folder;
    auto first = SingleInstance::acquire(folder.path, "11");
    ASSERT_TRUE(first);
    // A held lock is refused even within the same process, which lets these tests play both copies
    // without starting a second program.
    EXPECT_TRUE(first->isGuarded());
    EXPECT_EQ(folder.lockText(), std::to_string(::getpid()) + "\n11\n");
    EXPECT_FALSE(SingleInstance::acquire(folder.path, "12"));
    EXPECT_EQ(folder.lockText(), std::to_string(::getpid()) + "\n11\n");
    first.reset();
    // A longer stale content is cut away.
    {
        std::ofstream(folder.path / ".qelvane.lock") << "123456789\n1.2.3.4.5.6.7\n";
    }
    auto next = SingleInstance::acquire(folder.path, "9");
    ASSERT_TRUE(next);
    EXPECT_EQ(folder.lockText(), std::to_string(::getpid()) + "\n9\n");
}

TEST(SingleInstanceTest, TheFolderAndTheLockItMakesArePrivateWhateverTheUmask)
{
    // A mask of 0 takes nothing away, so privacy must come from the requested mode. With 0277 a
    // plain mkdir of 0700 would give 0500, and the nested folder could not be made inside it by an
    // ordinary user; the modes must be set explicitly.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        ScratchFolder folder;
        const auto app = folder.path / "share" / "Qelvane";
        std::unique_ptr<SingleInstance> instance;
        {
            test::ScopedUmask umask(mask);
            instance = SingleInstance::acquire(app, "1");
        }
        ASSERT_TRUE(instance);
        EXPECT_TRUE(instance->isGuarded());
        EXPECT_EQ(test::modeOf(folder.path.c_str()), 0700);
        EXPECT_EQ(test::modeOf(app.c_str()), 0700);
        EXPECT_EQ(test::modeOf((app / ".qelvane.lock").c_str()), 0600);
        EXPECT_EQ(SingleInstance::holder(app), (SingleInstance::Holder{::getpid(), "1"}));
    }
}

TEST(SingleInstanceTest, AFolderAndALockThatExistKeepTheirModes)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path);
    std::filesystem::permissions(folder.path, std::filesystem::perms(0755));
    // Wider modes than acquire would choose itself, on a record without a build. Only the content
    // may change.
    std::ofstream(folder.path / ".qelvane.lock") << "1\n";
    std::filesystem::permissions(folder.path / ".qelvane.lock", std::filesystem::perms(0644));
    auto instance = SingleInstance::acquire(folder.path, "2");
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->isGuarded());
    EXPECT_EQ(test::modeOf(folder.path.c_str()), 0755);
    EXPECT_EQ(test::modeOf((folder.path / ".qelvane.lock").c_str()), 0644);
    EXPECT_EQ(folder.lockText(), std::to_string(::getpid()) + "\n2\n");
}

TEST(SingleInstanceTest, UnopenableLockFileRunsUnguarded)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path / ".qelvane.lock"); // a folder where the file should be
    auto instance = SingleInstance::acquire(folder.path, "1");
    // Null is kept for a folder owned by another copy. A lock that cannot be opened must not stop
    // the program from starting, so the caller gets an instance that holds nothing.
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance->isGuarded());
}

TEST(SingleInstanceTest, ALinkOrAFIFOAtTheLockIsNeverWrittenThroughAndRunsUnguarded)
{
    for (const test::Hostile kind :
         {test::Hostile::linkToOutsideFile, test::Hostile::fifo, test::Hostile::linkToDevZero}) {
        SCOPED_TRACE(test::nameOf(kind));
        ScratchFolder folder;
        test::TempFolder elsewhere;
        std::filesystem::create_directories(folder.path);
        test::placeHostile(kind, folder.path / ".qelvane.lock", elsewhere / "outside");
        std::unique_ptr<SingleInstance> instance;
        // Opening a FIFO can block until a peer appears, and reading /dev/zero to its end does not
        // finish. The time limit turns such a hang into a failed test.
        ASSERT_TRUE(test::returnsWithin(
            std::chrono::seconds(3), [&] { instance = SingleInstance::acquire(folder.path, "1"); },
            folder.path / ".qelvane.lock"));
        ASSERT_TRUE(instance);
        EXPECT_FALSE(instance->isGuarded());
        // Starts with a value, so the empty result below proves that the call assigned it.
        std::optional<SingleInstance::Holder> holder = SingleInstance::Holder{};
        ASSERT_TRUE(test::returnsWithin(
            std::chrono::seconds(3), [&] { holder = SingleInstance::holder(folder.path); },
            folder.path / ".qelvane.lock"));
        EXPECT_FALSE(holder);
        if (kind == test::Hostile::linkToOutsideFile) {
            EXPECT_EQ(test::textOf(elsewhere / "outside"), test::kOutsideText);
        }
    }
}

// The older copy is a lock held in this process; the table says which program each pid runs.
struct TakeOver {
    // Declared before the lock, so the lock is released before the folder is deleted.
    ScratchFolder folder;
    std::unique_ptr<SingleInstance> older;
    double now = 0;
    // Sleeping just advances `now`, so waits of several seconds take no real time and can be
    // measured exactly. Both functions capture `this`, so the fixture must stay where it was
    // built.
    SingleInstance::Waiting waiting{[this](double s) { now += s; }, [this] { return now; }};

    struct Table final : ProcessTable {
        std::map<pid_t, std::filesystem::path> programs;
        std::vector<std::pair<pid_t, int>> signals;
        std::function<void(pid_t, int)> onSignal;
        // Differs from the pid in the lock file, which is the test's own, so the holder looks like
        // another process.
        pid_t ownPid() const override { return 100; }
        std::optional<std::filesystem::path> executable(pid_t pid) const override
        {
            const auto found = programs.find(pid);
            return found == programs.end() ? std::nullopt : std::optional(found->second);
        }
        // Records the signal without sending it, since the target pid is the test itself. The
        // older copy ends only if `onSignal` releases its lock.
        bool sendSignal(pid_t pid, int signal) override
        {
            signals.emplace_back(pid, signal);
            if (onSignal)
                onSignal(pid, signal);
            return true;
        }
    } table;

    struct Channel final : InstanceChannel {
        std::vector<InstanceRequest> sent;
        std::function<void()> onQuit;
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        // Reports delivery even when nobody reacts, so a copy that accepts the request but keeps
        // running can be played.
        bool send(const std::filesystem::path&, InstanceRequest request) override
        {
            sent.push_back(request);
            if (request == InstanceRequest::quit && onQuit)
                onQuit();
            return true;
        }
    } channel;

    explicit TakeOver(std::string olderBuild = "11")
    {
        older = SingleInstance::acquire(folder.path, olderBuild);
        // Linux appends " (deleted)" to the executable link of a process whose file was replaced,
        // as an update does. Such a copy must still be recognised as the same program.
        table.programs = {{100, "/opt/qelvane/qelvane"}, {::getpid(), "/opt/qelvane/qelvane (deleted)"}};
    }
    std::unique_ptr<SingleInstance> run(std::string_view build = "12")
    {
        return SingleInstance::takeOverFromOlderCopy(folder.path, build, table, channel, waiting);
    }
};

TEST(SingleInstanceTest, OlderCopyThatQuitsOnRequestIsNeverSignalled)
{
    TakeOver t;
    t.channel.onQuit = [&] { t.older.reset(); };
    auto instance = t.run();
    ASSERT_TRUE(instance);
    EXPECT_EQ(t.channel.sent, std::vector{InstanceRequest::quit});
    EXPECT_TRUE(t.table.signals.empty());
}

TEST(SingleInstanceTest, OlderCopyDeafToTheRequestGetsSigtermAfterSixSeconds)
{
    // Builds compare number by number: 10 is above 9, though as text "1.10" sorts before "1.9".
    TakeOver t("1.9");
    t.table.onSignal = [&](pid_t, int) { t.older.reset(); };
    auto instance = t.run("1.10");
    ASSERT_TRUE(instance);
    ASSERT_EQ(t.table.signals.size(), 1u);
    EXPECT_EQ(t.table.signals.front(), std::make_pair(::getpid(), SIGTERM));
    // The upper bound leaves room for the last polling step after the six seconds.
    EXPECT_GE(t.now, 6.0);
    EXPECT_LT(t.now, 6.2);
}

TEST(SingleInstanceTest, CopyThatSurvivesEverythingKeepsTheFolder)
{
    TakeOver t;
    EXPECT_FALSE(t.run());
    // Six seconds for the request and about three more after SIGTERM, then the attempt ends
    // without a stronger signal.
    EXPECT_EQ(t.table.signals.size(), 1u);
    EXPECT_GE(t.now, 9.0);
    EXPECT_LT(t.now, 9.3);
}

TEST(SingleInstanceTest, ReusedPidIsNeitherAskedNorSignalled)
{
    TakeOver t;
    t.table.programs[::getpid()] = "/usr/bin/bash";
    EXPECT_FALSE(t.run());
    EXPECT_TRUE(t.channel.sent.empty());
    EXPECT_TRUE(t.table.signals.empty());

    // The pid changes hands while we wait for the quit: no signal either.
    TakeOver late;
    // The program behind the pid is looked up again before signalling, because a check made before
    // the wait no longer proves who owns the pid.
    late.channel.onQuit = [&] { late.table.programs[::getpid()] = "/usr/bin/bash"; };
    EXPECT_FALSE(late.run());
    EXPECT_TRUE(late.table.signals.empty());
}

TEST(SingleInstanceTest, OnlyANewerBuildTakesOver)
{
    // Equal builds, an older one, and 1.9 against 1.10, which comparing as text would let through.
    for (const auto& [older, mine] :
         std::vector<std::pair<std::string, std::string>>{{"12", "12"}, {"12", "11"}, {"1.10", "1.9"}}) {
        TakeOver t(older);
        EXPECT_FALSE(t.run(mine)) << older << " vs " << mine;
        EXPECT_TRUE(t.channel.sent.empty());
    }
    // A holder without a build line counts as older.
    TakeOver t;
    t.older.reset();
    {
        std::ofstream(t.folder.path / ".qelvane.lock") << ::getpid() << "\n";
    }
    EXPECT_TRUE(t.run("1"));
}

// A copy started at the same instant as the owner: the owner holds the lock but listens a moment later.
struct HandOver {
    ScratchFolder folder;
    std::unique_ptr<SingleInstance> owner = SingleInstance::acquire(folder.path, "1");
    double now = 0;
    SingleInstance::Waiting waiting{[this](double s) { now += s; }, [this] { return now; }};
    struct Channel final : InstanceChannel {
        int refusals = 0; // sends that find nobody listening yet
        std::vector<double> attempts;
        std::function<double()> clock;
        std::function<void()> onAttempt;
        bool listen(const std::filesystem::path&, Handler) override { return true; }
        bool send(const std::filesystem::path&, InstanceRequest) override
        {
            attempts.push_back(clock());
            if (onAttempt)
                onAttempt();
            // Tests before it counts down: with 3 refusals the first three sends return false and
            // the fourth returns true.
            return refusals-- <= 0;
        }
    } channel;
    // The channel cannot see the fixture's clock by itself, and it needs it to stamp each attempt.
    HandOver() { channel.clock = [this] { return now; }; }
    bool run() { return SingleInstance::handOver(folder.path, InstanceRequest::openPanel, channel, waiting); }
};

TEST(SingleInstanceTest, AnOwnerNotListeningYetIsAskedAgainWhileItHoldsTheLock)
{
    HandOver h;
    ASSERT_TRUE(h.owner);
    EXPECT_TRUE(SingleInstance::isHeld(h.folder.path));
    h.channel.refusals = 3;
    EXPECT_TRUE(h.run());
    EXPECT_EQ(h.channel.attempts.size(), 4u);
    // Attempts fall at 0, 1, 2 and 3 retry intervals. The tolerance absorbs the rounding of
    // repeated addition.
    EXPECT_NEAR(h.channel.attempts.back(), 3 * SingleInstance::kRetrySeconds, 1e-9);
}

TEST(SingleInstanceTest, AHandOverEndsWhenTheOwnerIsGoneOrAfterItsTime)
{
    {
        // The owner ends before it ever listened: one more try would reach nobody.
        HandOver h;
        h.channel.refusals = 100;
        // The lock is released during the first send, so the check after the refusal finds it free
        // and stops, though 99 refusals remain.
        h.channel.onAttempt = [&] { h.owner.reset(); };
        EXPECT_FALSE(h.run());
        EXPECT_EQ(h.channel.attempts.size(), 1u);
        EXPECT_FALSE(SingleInstance::isHeld(h.folder.path));
    }
    {
        // An owner that holds the lock and never answers.
        HandOver h;
        // More refusals than the time limit leaves room for, so the clock ends the loop and not
        // the channel.
        h.channel.refusals = 1000;
        EXPECT_FALSE(h.run());
        EXPECT_GE(h.now, SingleInstance::kHandOverSeconds);
        EXPECT_LT(h.now, SingleInstance::kHandOverSeconds + 2 * SingleInstance::kRetrySeconds);
    }
}

} // namespace
} // namespace qelvane
