#include "Platform/Shell/PrivateBus.h"
#include "Platform/Shell/PrivateDisplay.h"
#include "Support/HostileFiles.h"
#include "Support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qelvane {
namespace live_app_process_test {

using namespace std::chrono_literals;

std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Absent values are unset.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;
// Runs the program as this user id (the test runs as root).
constexpr const char* kRunAsVariable = "QELVANE_TEST_RUN_AS";

std::string program() { return std::string(QELVANE_BUILD_DIR) + "/qelvane"; }

// The built program in the live mode, headless (unless `environment` gives it a display), with its data
// and settings in a scratch home.
class LiveProgram {
public:
    LiveProgram(const std::filesystem::path& home, std::string name, const Environment& environment = {},
                const std::string& path = program())
        : m_log(home / (name + ".log"))
    {
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        const int fd = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("QELVANE_QA_NO_NOTIFICATIONS", "1", 1);
        ::setenv("QELVANE_QA_NO_MOVE_OFFER", "1", 1); // the checkout may lie in /tmp
        ::setenv("QELVANE_DEBUG_LOG", "1", 1);
        ::setenv("QELVANE_DEFAULT_MALLOC", "1", 1);
        ::unsetenv("QELVANE_ALLOW_MULTIPLE");
        for (const auto& [name, value] : environment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // Root may write anywhere: a test of modes runs the program as another user.
        if (const char* uid = std::getenv(kRunAsVariable)) {
            const auto id = static_cast<uid_t>(std::stoul(uid));
            ::unsetenv(kRunAsVariable);
            if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0)
                ::_exit(126);
        }
        ::execl(path.c_str(), path.c_str(), "--mock", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ~LiveProgram()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    std::string log() const { return contents(m_log); }
    bool waitForLog(const std::string& line, std::chrono::seconds limit = 20s) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (log().find(line) != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The exit status, or -1 when it did not end normally within the limit.
    int waitForExit(std::chrono::seconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (hasEnded())
                return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
    bool hasEnded()
    {
        if (!m_reaped && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_reaped = true;
        return m_reaped;
    }
    // How it ended, for messages: "exit 1", "signal 10".
    std::string ending() const
    {
        if (!m_reaped)
            return "running";
        return WIFSIGNALED(m_status) ? "signal " + std::to_string(WTERMSIG(m_status))
                                     : "exit " + std::to_string(WEXITSTATUS(m_status));
    }
    // Whether the process runs the program now and catches one of the signals the live app answers.
    bool catchesItsSignals() const
    {
        std::error_code error;
        if (std::filesystem::read_symlink("/proc/" + std::to_string(m_pid) + "/exe", error) != program())
            return false;
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigCgt:", 0) != 0)
                continue;
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            unsigned long long answered = 0;
            for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
                answered |= 1ull << (signal - 1);
            return (caught & answered) != 0;
        }
        return false;
    }
    // Whether the process runs the program as the copy the allocator re-exec started: its image began
    // with the re-exec's mark in its environment (the kernel keeps showing the image's first one).
    bool runsTheReexecutedCopy() const
    {
        std::error_code error;
        if (std::filesystem::read_symlink("/proc/" + std::to_string(m_pid) + "/exe", error) != program())
            return false;
        const std::string environment = contents("/proc/" + std::to_string(m_pid) + "/environ");
        const std::string mark = "QELVANE_MALLOC_REEXEC=";
        return environment.rfind(mark, 0) == 0 || environment.find('\0' + mark) != std::string::npos;
    }
    pid_t pid() const { return m_pid; }

private:
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_reaped = false;
};

// A private X server on a display number it picks itself; absent without Xvfb.
class XServer {
public:
    XServer()
    {
        const std::string xvfb = "/usr/bin/Xvfb";
        int fds[2];
        if (::access(xvfb.c_str(), X_OK) != 0 || ::pipe(fds) != 0)
            return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // -noreset: the app's display check connects and leaves before Qt connects; a server that resets
        // when its last client leaves refuses connections for a moment.
        const auto number = testing::spawnAndReadLine(
            {xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24"},
            fds[0], fds[1], m_pid, std::chrono::seconds(10));
        if (number && !number->empty())
            m_display = ":" + *number;
    }
    ~XServer() { kill(); }

    const std::string& display() const { return m_display; }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

struct ScratchHome {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("qelvane-live-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchHome()
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchHome() { std::filesystem::remove_all(path); }
};

TEST(LiveAppProcessTest, TermSavesTheShopAndExitsNormally)
{
    ScratchHome home;
    LiveProgram app(home.path, "first");
    ASSERT_TRUE(app.waitForLog("model started")) << app.log();
    ::kill(app.pid(), SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
    EXPECT_NE(app.log().find("qelvane-shell: signal 15: saving and quitting"), std::string::npos) << app.log();
    EXPECT_NE(app.log().find("qelvane-shell: terminated, shop saved"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home.path / "data/Qelvane/shop.json"));
}

TEST(LiveAppProcessTest, SecondCopyAsksTheFirstToOpenItsPanelAndExits)
{
    ScratchHome home;
    // A returning user: a first run opens the panel by itself at launch, which would race the request.
    std::filesystem::create_directories(home.path / "config/qelvane");
    std::ofstream(home.path / "config/qelvane/defaults.json") << R"({"general.hasCompletedOnboarding": true})";
    LiveProgram first(home.path, "first");
    ASSERT_TRUE(first.waitForLog("model started")) << first.log();
    LiveProgram second(home.path, "second");
    EXPECT_EQ(second.waitForExit(), 0) << second.log();
    EXPECT_NE(second.log().find("asking it to open its panel, exiting"), std::string::npos) << second.log();
    EXPECT_TRUE(first.waitForLog("qelvane-shell: open request from a second copy")) << first.log();
    EXPECT_TRUE(first.waitForLog("panel open (menu)")) << first.log();
    ::kill(first.pid(), SIGINT);
    EXPECT_EQ(first.waitForExit(), 0) << first.log();
}

TEST(LiveAppProcessTest, CopiesStartedAtTheSameInstantLeaveOneRunningThatOpensItsPanelOnce)
{
    // A launcher firing twice, autostart and a click at once: every copy but one hands over and exits 0.
    ScratchHome home;
    std::filesystem::create_directories(home.path / "config/qelvane");
    std::ofstream(home.path / "config/qelvane/defaults.json") << R"({"general.hasCompletedOnboarding": true})";
    constexpr int kCopies = 6;
    std::vector<std::unique_ptr<LiveProgram>> copies;
    for (int i = 0; i < kCopies; ++i)
        copies.push_back(std::make_unique<LiveProgram>(home.path, "copy" + std::to_string(i)));
    const auto ended = [&] {
        return std::count_if(copies.begin(), copies.end(), [](auto& copy) { return copy->hasEnded(); });
    };
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (ended() < kCopies - 1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(ended(), kCopies - 1);
    LiveProgram* owner = nullptr;
    for (auto& copy : copies) {
        if (!copy->hasEnded()) {
            owner = copy.get();
            continue;
        }
        EXPECT_EQ(copy->waitForExit(), 0) << copy->ending() << "\n" << copy->log();
    }
    ASSERT_TRUE(owner);
    const auto count = [&](const std::string& line) {
        const std::string log = owner->log();
        int found = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++found;
        return found;
    };
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (count("open request from a second copy") < kCopies - 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(count("open request from a second copy"), kCopies - 1) << owner->log();
    ASSERT_TRUE(owner->waitForLog("panel open (menu)")) << owner->log();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(count("qelvane-shell: panel open ("), 1) << owner->log();
    ::kill(owner->pid(), SIGTERM);
    EXPECT_EQ(owner->waitForExit(), 0) << owner->log();
}

TEST(LiveAppProcessTest, ASecondCopyReachesTheFirstWhateverTheFolderAndRuntimePathsAreLong)
{
    // A data folder whose socket path would not fit a socket address (107 bytes), with a runtime folder,
    // without one, and with one that is itself too long.
    struct Case {
        const char* what;
        std::optional<std::string> runtime; // under the scratch home; absent: unset
    };
    const Case cases[] = {
        {"runtime folder", "run"},
        {"no runtime folder", std::nullopt},
        {"a runtime folder too long", std::string(110, 'r')},
    };
    for (const Case& c : cases) {
        ScratchHome scratch;
        const std::filesystem::path home = scratch.path / std::string(100, 'h');
        std::filesystem::create_directories(home / "config/qelvane");
        std::ofstream(home / "config/qelvane/defaults.json") << R"({"general.hasCompletedOnboarding": true})";
        Environment environment;
        if (c.runtime) {
            std::filesystem::create_directories(scratch.path / *c.runtime);
            std::filesystem::permissions(scratch.path / *c.runtime, std::filesystem::perms::owner_all);
            environment.emplace_back("XDG_RUNTIME_DIR", (scratch.path / *c.runtime).string());
        } else {
            environment.emplace_back("XDG_RUNTIME_DIR", "");
        }
        LiveProgram first(home, "first", environment);
        ASSERT_TRUE(first.waitForLog("model started")) << c.what << "\n" << first.log();
        EXPECT_EQ(first.log().find("cannot listen"), std::string::npos) << c.what << "\n" << first.log();
        LiveProgram second(home, "second", environment);
        EXPECT_EQ(second.waitForExit(), 0) << c.what << "\n" << second.log();
        EXPECT_TRUE(first.waitForLog("qelvane-shell: open request from a second copy")) << c.what << "\n"
                                                                                        << first.log();
        ::kill(first.pid(), SIGTERM);
        EXPECT_EQ(first.waitForExit(), 0) << c.what << "\n" << first.log();
    }
}

TEST(LiveAppProcessTest, ASecondCopyThatCannotReachTheOwnerSaysSoAndFails)
{
    // The folder's lock is held by a process that is no Qelvane and listens for nobody.
    ScratchHome home;
    const std::filesystem::path folder = home.path / "data/Qelvane";
    std::filesystem::create_directories(folder);
    const int fd = ::open((folder / ".qelvane.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string holder = std::to_string(::getpid()) + "\n0.1.0\n";
    ASSERT_EQ(::write(fd, holder.data(), holder.size()), static_cast<ssize_t>(holder.size()));
    LiveProgram second(home.path, "second", {{"XDG_RUNTIME_DIR", ""}});
    EXPECT_EQ(second.waitForExit(), 1) << second.ending() << "\n" << second.log();
    EXPECT_NE(second.log().find("qelvane: another Qelvane owns " + folder.string() +
                                " but could not be asked to open its panel"),
              std::string::npos)
        << second.log();
    ::close(fd);
}

// The per-user archive as it unpacks in Downloads, with this build's program in it.
std::filesystem::path unpackedArchive(const std::filesystem::path& home)
{
    const auto folder = home / "Downloads/qelvane-0.1.0-linux-x86_64";
    std::filesystem::create_directories(folder / "bin");
    std::filesystem::create_directories(folder / "share/qelvane");
    std::filesystem::copy_file(program(), folder / "bin/qelvane");
    std::filesystem::copy_file(std::string(QELVANE_SOURCE_DIR) + "/packaging/qelvane-launcher.sh", folder / "qelvane");
    std::filesystem::copy_file(std::string(QELVANE_SOURCE_DIR) + "/packaging/per-user-archive",
                               folder / "share/qelvane/per-user-archive");
    return folder;
}

std::string after(const std::string& log, const std::string& line)
{
    const auto at = log.find(line);
    return at == std::string::npos ? std::string() : log.substr(at + line.size());
}

TEST(LiveAppProcessTest, WithoutAVisibleDisplayTheMoveOfferIsNotShownAndTheStartGoesOn)
{
    ScratchHome home;
    const auto archive = unpackedArchive(home.path);
    LiveProgram app(home.path, "archive", {{"HOME", home.path.string()}, {"QELVANE_QA_NO_MOVE_OFFER", std::nullopt}},
                    (archive / "bin/qelvane").string());
    ASSERT_TRUE(app.waitForLog("model started")) << app.log();
    EXPECT_NE(app.log().find("qelvane-shell: move offer: running from Downloads, but no visible display to ask on: "
                             "not shown, starting here"),
              std::string::npos)
        << app.log();
    ::kill(app.pid(), SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
    EXPECT_TRUE(std::filesystem::exists(archive / "bin/qelvane")) << "nothing moved";
}

TEST(LiveAppProcessTest, AQuitSignalWhileTheMoveOfferIsUpEndsTheRunThere)
{
    XServer x;
    if (x.display().empty())
        GTEST_SKIP() << "no Xvfb";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ScratchHome home;
        const auto archive = unpackedArchive(home.path);
        LiveProgram app(home.path, "archive",
                        {{"HOME", home.path.string()},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"DISPLAY", x.display()},
                         {"QELVANE_QA_NO_MOVE_OFFER", std::nullopt}},
                        (archive / "bin/qelvane").string());
        ASSERT_TRUE(app.waitForLog("qelvane-shell: move offer: running from Downloads: asking")) << app.log();
        std::this_thread::sleep_for(300ms);
        ::kill(app.pid(), signal);
        EXPECT_EQ(app.waitForExit(), 0) << signal << "\n" << app.log();
        const std::string rest = after(app.log(), "qelvane-shell: terminated, shop saved\n");
        EXPECT_NE(app.log().find("qelvane-shell: terminated, shop saved"), std::string::npos) << app.log();
        EXPECT_EQ(rest.find("model started"), std::string::npos) << signal << "\n" << app.log();
        EXPECT_EQ(rest.find("qelvane-updates"), std::string::npos) << signal << "\n" << app.log();
        EXPECT_EQ(app.log().find("open at launch"), std::string::npos) << signal << "\n" << app.log();
        EXPECT_TRUE(std::filesystem::exists(archive / "bin/qelvane")) << "nothing moved";
    }
}

TEST(LiveAppProcessTest, TheStartRemovesWhatASaveCutShortLeftBehind)
{
    ScratchHome home;
    const auto folder = home.path / "data/Qelvane";
    std::filesystem::create_directories(folder);
    for (const char* name : {"shop.json.tmp-Ab3xYz", "shop.json.tmp-9Qw2Er", "shop.backup.json.tmp-q1W2e3"})
        std::ofstream(folder / name) << "{\"half\": ";
    std::ofstream(folder / "keep.tmp-Ab3xYz") << "not the app's";
    LiveProgram app(home.path, "first");
    ASSERT_TRUE(app.waitForLog("model started")) << app.log();
    for (const char* name : {"shop.json.tmp-Ab3xYz", "shop.json.tmp-9Qw2Er", "shop.backup.json.tmp-q1W2e3"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
        EXPECT_NE(app.log().find(std::string("qelvane-shell: removed ") + name + ", left by a save that was cut short"),
                  std::string::npos)
            << app.log();
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "keep.tmp-Ab3xYz"));
    ::kill(app.pid(), SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
}

TEST(LiveAppProcessTest, HupSavesTheShopAndExitsNormally)
{
    // A terminal or a session closing sends HUP.
    ScratchHome home;
    LiveProgram app(home.path, "first");
    ASSERT_TRUE(app.waitForLog("model started")) << app.log();
    ASSERT_FALSE(std::filesystem::exists(home.path / "data/Qelvane/shop.json")); // a new user
    ::kill(app.pid(), SIGHUP);
    EXPECT_EQ(app.waitForExit(), 0) << app.ending() << "\n" << app.log();
    EXPECT_NE(app.log().find("qelvane-shell: signal 1: saving and quitting"), std::string::npos) << app.log();
    EXPECT_TRUE(std::filesystem::exists(home.path / "data/Qelvane/shop.json"));
}

TEST(LiveAppProcessTest, ANewUserGetsNoWhatsNewAndTheUpdaterStaysOff)
{
    ScratchHome home;
    {
        LiveProgram app(home.path, "first");
        ASSERT_TRUE(app.waitForLog("qelvane-updates: updater failed to start: this build does not update itself"))
            << app.log();
        EXPECT_NE(app.log().find("qelvane-updates: what's new: none (first launch)"), std::string::npos) << app.log();
        ::kill(app.pid(), SIGTERM);
        EXPECT_EQ(app.waitForExit(), 0) << app.ending() << "\n" << app.log();
    }
    // The next start is the same version; forced mode offers the notes without reading the record.
    LiveProgram again(home.path, "again");
    ASSERT_TRUE(again.waitForLog("qelvane-updates: what's new: none (same version)")) << again.log();
    ::kill(again.pid(), SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0) << again.ending() << "\n" << again.log();
    LiveProgram forced(home.path, "forced", {{"QELVANE_WHATS_NEW", "1"}});
    ASSERT_TRUE(forced.waitForLog("qelvane-updates: what's new 0.1.0 (forced by QELVANE_WHATS_NEW)")) << forced.log();
    ::kill(forced.pid(), SIGTERM);
    EXPECT_EQ(forced.waitForExit(), 0) << forced.ending() << "\n" << forced.log();
}

TEST(LiveAppProcessTest, UsrOneFromTheFirstMomentNeverEndsTheApp)
{
    // From the moment the program catches any of its signals, a stream of USR1 only toggles the panel,
    // through the start and after it; a few starts, since the danger is a moment in the start.
    for (int start = 0; start < 4; ++start) {
        ScratchHome home;
        LiveProgram app(home.path, "start" + std::to_string(start));
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!app.catchesItsSignals() && !app.hasEnded() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(100us);
        ASSERT_TRUE(app.catchesItsSignals()) << app.ending() << "\n" << app.log();

        std::optional<std::chrono::steady_clock::time_point> started;
        int sent = 0;
        while (!app.hasEnded() && std::chrono::steady_clock::now() < limit) {
            ::kill(app.pid(), SIGUSR1);
            ++sent;
            std::this_thread::sleep_for(2ms);
            if (!started && app.log().find("model started") != std::string::npos)
                started = std::chrono::steady_clock::now();
            if (started && std::chrono::steady_clock::now() - *started > 300ms)
                break;
        }
        ASSERT_FALSE(app.hasEnded()) << "after " << sent << " USR1: " << app.ending() << "\n" << app.log();
        ASSERT_TRUE(started) << app.log();
        EXPECT_TRUE(app.waitForLog("panel open (menu)")) << app.log();
        ::kill(app.pid(), SIGTERM);
        EXPECT_EQ(app.waitForExit(), 0) << app.ending() << "\n" << app.log();
    }
}

TEST(LiveAppProcessTest, NoSignalInTheFirstHundredMillisecondsEndsTheApp)
{
    // Each signal the app answers, sent 0 to 100 ms after the program's second start by the allocator's
    // re-exec (whose dynamic loader only the blocked mask passed across exec can guard), and, without the
    // re-exec, after the program first answers them. A quit signal ends it with status 0, saving nothing when nothing was built yet; the panel
    // and QA signals never end it.
    struct Case {
        int signal;
        bool reexec;
    };
    std::vector<Case> cases;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
        cases.push_back({signal, true});
    for (const int signal : {SIGTERM, SIGUSR1})
        cases.push_back({signal, false});
    for (const Case& c : cases) {
        for (const int delayMs : {0, 5, 20, 50, 100}) {
            const std::string what = "signal " + std::to_string(c.signal) + " at " + std::to_string(delayMs) + " ms" +
                (c.reexec ? " (re-exec)" : "");
            ScratchHome home;
            Environment environment;
            if (c.reexec)
                environment.emplace_back("QELVANE_DEFAULT_MALLOC", std::nullopt);
            LiveProgram app(home.path, "start", environment);
            const auto limit = std::chrono::steady_clock::now() + 10s;
            // The clock starts when the copy the re-exec started is running: its dynamic loader and
            // everything before its main are only guarded by the mask the first copy set and passed on.
            // Without the re-exec it starts when the program shows it answers its signals.
            bool started = false;
            while (!started && !app.hasEnded() && std::chrono::steady_clock::now() < limit)
                started = c.reexec ? app.runsTheReexecutedCopy() : app.catchesItsSignals();
            ASSERT_TRUE(started) << what << ": " << app.ending() << "\n" << app.log();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ::kill(app.pid(), c.signal);

            const bool quits = c.signal == SIGTERM || c.signal == SIGINT || c.signal == SIGHUP;
            if (quits) {
                EXPECT_EQ(app.waitForExit(), 0) << what << ": " << app.ending() << "\n" << app.log();
                const std::string log = app.log();
                const bool early = log.find("signal " + std::to_string(c.signal) +
                                            " before the start: quitting, nothing saved") != std::string::npos;
                const bool late = log.find("signal " + std::to_string(c.signal) + ": saving and quitting") !=
                    std::string::npos;
                EXPECT_TRUE(early != late) << what << "\n" << log;
                if (early) {
                    EXPECT_FALSE(std::filesystem::exists(home.path / "data/Qelvane/shop.json")) << what;
                }
                continue;
            }
            ASSERT_TRUE(app.waitForLog("model started")) << what << ": " << app.ending() << "\n" << app.log();
            if (c.signal == SIGUSR1) {
                EXPECT_TRUE(app.waitForLog("panel open (menu)")) << what << "\n" << app.log();
            }
            std::this_thread::sleep_for(200ms);
            ASSERT_FALSE(app.hasEnded()) << what << ": " << app.ending() << "\n" << app.log();
            ::kill(app.pid(), SIGTERM);
            EXPECT_EQ(app.waitForExit(), 0) << what << ": " << app.ending() << "\n" << app.log();
        }
    }
}

TEST(LiveAppProcessTest, TheXServerGoingAwaySavesTheShopAndExitsAsBefore)
{
    XServer server;
    if (server.display().empty())
        GTEST_SKIP() << "no Xvfb";
    ScratchHome home;
    LiveProgram app(home.path, "first", {{"DISPLAY", server.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(app.waitForLog("model started")) << app.log();
    // A new user: nothing saved yet, and the first-run panel opens on the display.
    ASSERT_TRUE(app.waitForLog("panel open (launch)")) << app.log();
    ASSERT_FALSE(std::filesystem::exists(home.path / "data/Qelvane/shop.json"));
    server.kill();
    // The toolkit ends the process with status 1 when its display is gone; so it still does.
    EXPECT_EQ(app.waitForExit(), 1) << app.ending() << "\n" << app.log();
    EXPECT_TRUE(std::filesystem::exists(home.path / "data/Qelvane/shop.json")) << app.log();
    const std::string log = app.log();
    // Where dbus-launch is installed, the session bus it autolaunched on this display goes with the server
    // and the app is sent SIGTERM, which saves too.
    EXPECT_TRUE(log.find("qelvane-shell: display lost: shop saved") != std::string::npos ||
                log.find("qelvane-shell: exiting: shop saved") != std::string::npos ||
                log.find("qelvane-shell: terminated, shop saved") != std::string::npos)
        << log;
}

// A FIFO, a link or a huge file in place of one of the app's files never holds up the start, is never
// written through, and SIGTERM still ends the app at once.
TEST(LiveAppProcessTest, HostileFilesInPlaceOfTheAppsOwnNeverHoldUpTheStartOrAQuit)
{
    struct Case {
        const char* file;
        test::Hostile kind;
        Environment environment;
    };
    const Case cases[] = {
        {"data/Qelvane/shop.json", test::Hostile::fifo, {}},
        {"config/qelvane/defaults.json", test::Hostile::fifo, {}},
        {"config/qelvane/defaults.json", test::Hostile::linkToDevZero, {}},
        // The cache is read once a place is chosen; nothing leaves this machine.
        {"data/Qelvane/weather.json",
         test::Hostile::fifo,
         {{"QELVANE_WEATHER_FORECAST_URL", "http://127.0.0.1:9/v1/forecast"}}},
        {"data/Qelvane/.qelvane.lock", test::Hostile::linkToOutsideFile, {}},
        {"data/Qelvane/.qelvane.lock", test::Hostile::fifo, {}},
        {"overrides.json", test::Hostile::fifo, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + test::nameOf(c.kind));
        ScratchHome home;
        std::filesystem::create_directories(home.path / "data/Qelvane");
        std::filesystem::create_directories(home.path / "config/qelvane");
        const auto path = home.path / c.file;
        if (c.file != std::string("config/qelvane/defaults.json"))
            std::ofstream(home.path / "config/qelvane/defaults.json")
                << R"({"general.hasCompletedOnboarding": true, "weather.location": )"
                << R"("{\"id\":1,\"name\":\"London\",\"latitude\":51.5,\"longitude\":-0.12,\"timezone\":\"Europe/London\"}"})";
        test::placeHostile(c.kind, path, home.path / "outside");
        Environment environment = c.environment;
        environment.emplace_back("QELVANE_MOCK_OVERRIDES", (home.path / "overrides.json").string());
        LiveProgram app(home.path, "hostile", environment);
        EXPECT_TRUE(app.waitForLog("model started", 20s)) << app.log();
        ::kill(app.pid(), SIGTERM);
        EXPECT_EQ(app.waitForExit(10s), 0) << app.log();
        if (!app.hasEnded()) {
            // Set free whatever waits on the FIFO, so the next case starts clean.
            const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            ::close(reader);
        }
        if (c.kind == test::Hostile::linkToOutsideFile) {
            EXPECT_EQ(test::textOf(home.path / "outside"), test::kOutsideText);
        }
    }
}

// Without the lock the save file is read, never written, and the quit says so.
TEST(LiveAppProcessTest, AnUnguardedRunShowsTheSavedFishButNeverClaimsASave)
{
    ScratchHome home;
    {
        LiveProgram first(home.path, "first");
        ASSERT_TRUE(first.waitForLog("model started")) << first.log();
        ::kill(first.pid(), SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log();
    }
    const std::string saved = test::textOf(home.path / "data/Qelvane/shop.json");
    ASSERT_FALSE(saved.empty());
    std::filesystem::remove(home.path / "data/Qelvane/.qelvane.lock");
    std::filesystem::create_directory(home.path / "data/Qelvane/.qelvane.lock"); // no lock can be opened
    LiveProgram second(home.path, "second");
    ASSERT_TRUE(second.waitForLog("model started")) << second.log();
    EXPECT_NE(second.log().find("reading the save file, saving is off"), std::string::npos) << second.log();
    EXPECT_EQ(second.log().find("new user"), std::string::npos) << second.log();
    ::kill(second.pid(), SIGTERM);
    EXPECT_EQ(second.waitForExit(), 0) << second.log();
    EXPECT_NE(second.log().find("qelvane-shell: terminated, shop not saved (saving is off in this run)"),
              std::string::npos)
        << second.log();
    EXPECT_EQ(second.log().find("shop saved"), std::string::npos) << second.log();
    EXPECT_EQ(test::textOf(home.path / "data/Qelvane/shop.json"), saved);
}

// Whether `user` may open `path` with `mode` (access(2) as that user, in a child).
bool reachableBy(uid_t user, const std::filesystem::path& path, int mode)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        ::_exit(::access(path.c_str(), mode) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save folder the user cannot write (mode 0500) is read, its Fish shown, and nothing claims a save.
TEST(LiveAppProcessTest, AReadOnlyAppFolderLoadsTheFishAndSavesNothing)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "runs the program as another user";
    const uid_t nobody = 65534;
    ScratchHome home;
    if (!reachableBy(nobody, home.path.parent_path(), X_OK))
        GTEST_SKIP() << "the user " << nobody << " cannot reach the temporary folder " << home.path.parent_path();
    // A checkout in a folder of root's own (/root, mode 0700) is out of that user's reach: run a copy.
    std::string executable = program();
    if (!reachableBy(nobody, executable, X_OK)) {
        executable = (home.path / "qelvane").string();
        std::filesystem::copy_file(program(), executable);
    }
    const Environment asNobody{{kRunAsVariable, std::to_string(nobody)}, {"HOME", home.path.string()}};
    const auto own = [&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path))
            (void)::lchown(entry.path().c_str(), nobody, nobody);
        (void)::chown(home.path.c_str(), nobody, nobody);
    };
    own();
    {
        LiveProgram first(home.path, "first", asNobody, executable);
        ASSERT_TRUE(first.waitForLog("model started")) << first.log();
        ::kill(first.pid(), SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log();
    }
    const auto folder = home.path / "data/Qelvane";
    const std::string saved = test::textOf(folder / "shop.json");
    ASSERT_FALSE(saved.empty());
    own();
    std::filesystem::permissions(folder, std::filesystem::perms(0500));
    LiveProgram second(home.path, "second", asNobody, executable);
    ASSERT_TRUE(second.waitForLog("model started")) << second.log();
    EXPECT_NE(second.log().find("reading the save file, saving is off"), std::string::npos) << second.log();
    EXPECT_NE(second.log().find("existing user"), std::string::npos) << second.log();
    ::kill(second.pid(), SIGTERM);
    EXPECT_EQ(second.waitForExit(), 0) << second.log();
    EXPECT_NE(second.log().find("terminated, shop not saved (saving is off in this run)"), std::string::npos)
        << second.log();
    std::filesystem::permissions(folder, std::filesystem::perms(0700));
    EXPECT_EQ(test::textOf(folder / "shop.json"), saved);
}

// A newer build's save file stops saving; the quit must not say the shop was saved.
TEST(LiveAppProcessTest, AfterANewerSaveFileTheQuitSaysNothingWasSaved)
{
    ScratchHome home;
    std::filesystem::create_directories(home.path / "data/Qelvane");
    std::ofstream(home.path / "data/Qelvane/shop.json") << R"({"schemaVersion":99,"balance":1150})";
    LiveProgram app(home.path, "newer");
    ASSERT_TRUE(app.waitForLog("model started")) << app.log();
    ::kill(app.pid(), SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
    EXPECT_NE(app.log().find("qelvane-shell: terminated, shop not saved (saving is off in this run)"),
              std::string::npos)
        << app.log();
    EXPECT_EQ(app.log().find("terminated, shop saved"), std::string::npos) << app.log();
}

// A session bus that stops answering (its daemon stopped), or services on it that never answer: the app
// starts without them and SIGTERM still ends it at once.
TEST(LiveAppProcessTest, AMuteBusOrMuteServicesNeverHoldUpTheStartOrAQuit)
{
    for (const bool frozenDaemon : {true, false}) {
        SCOPED_TRACE(frozenDaemon ? "the daemon stopped" : "services that never answer");
        testing::PrivateBus bus;
        if (!bus.isRunning())
            GTEST_SKIP() << "needs dbus-daemon";
        XServer x;
        if (x.display().empty())
            GTEST_SKIP() << "needs Xvfb";
        testing::SilentService silent(bus.connect("silent"));
        ASSERT_TRUE(
            silent.own({"org.freedesktop.portal.Desktop", "org.freedesktop.Notifications",
                        "org.kde.StatusNotifierWatcher", "org.freedesktop.login1", "org.freedesktop.UPower",
                        "net.hadess.PowerProfiles", "org.freedesktop.UDisks2", "org.gnome.Mutter.IdleMonitor"}));
        if (frozenDaemon)
            bus.freeze();
        ScratchHome home;
        LiveProgram app(home.path, "bus",
                        {{"DISPLAY", x.display()},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                         {"DBUS_SYSTEM_BUS_ADDRESS", bus.address()},
                         {"QELVANE_QA_NO_NOTIFICATIONS", std::nullopt}});
        EXPECT_TRUE(app.waitForLog("model started", 20s)) << app.log();
        if (frozenDaemon) {
            EXPECT_NE(app.log().find("does not answer: going on without it"), std::string::npos) << app.log();
        }
        ::kill(app.pid(), SIGTERM);
        EXPECT_TRUE(app.waitForLog("terminated, shop saved", 5s)) << app.log();
        EXPECT_EQ(app.waitForExit(10s), 0) << app.log();
    }
}

// The forecast service named in the environment as plain http on this machine is the one asked.
TEST(LiveAppProcessTest, AForecastBaseOnThisMachineOverPlainHttpIsUsed)
{
    const long now = static_cast<long>(std::time(nullptr));
    test::LoopbackHttpServer server([now](const std::string& request) {
        test::LoopbackReply reply;
        if (request.find("GET /v1/forecast?") == std::string::npos) {
            reply.status = 404;
            return reply;
        }
        reply.headers = {"Content-Type: application/json"};
        reply.body = R"({"timezone":"Europe/London","utc_offset_seconds":0,"current":{"time":)" + std::to_string(now) +
            R"(,"temperature_2m":17.5,"weather_code":3,"is_day":1}})";
        return reply;
    });
    ScratchHome home;
    std::filesystem::create_directories(home.path / "config/qelvane");
    std::ofstream(home.path / "config/qelvane/defaults.json")
        << R"({"general.hasCompletedOnboarding": true, "weather.showInMenuBar": true, "weather.location": )"
        << R"("{\"id\":1,\"name\":\"London\",\"latitude\":51.5,\"longitude\":-0.12,\"timezone\":\"Europe/London\"}"})";
    LiveProgram app(home.path, "weather", {{"QELVANE_WEATHER_FORECAST_URL", server.url("/v1/forecast")}});
    EXPECT_TRUE(app.waitForLog("qelvane-weather: ok London 17.5C code 3", 20s)) << app.log();
    ::kill(app.pid(), SIGTERM);
    EXPECT_EQ(app.waitForExit(), 0) << app.log();
    ASSERT_FALSE(server.requests().empty());
    EXPECT_NE(server.requests().front().find("latitude=51.5000"), std::string::npos) << server.requests().front();
}

} // namespace live_app_process_test
} // namespace qelvane
