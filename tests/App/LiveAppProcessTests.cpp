#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The built program in the live mode, headless, with its data and settings in a scratch home.
class LiveProgram {
public:
    explicit LiveProgram(const std::filesystem::path& home, std::string name) : m_log(home / (name + ".log"))
    {
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        const int fd = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("QELVANE_DEBUG_LOG", "1", 1);
        ::setenv("QELVANE_DEFAULT_MALLOC", "1", 1);
        ::unsetenv("QELVANE_ALLOW_MULTIPLE");
        const std::string program = std::string(QELVANE_BUILD_DIR) + "/qelvane";
        ::execl(program.c_str(), program.c_str(), "--mock", static_cast<char*>(nullptr));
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
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
    pid_t pid() const { return m_pid; }

private:
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    bool m_reaped = false;
};

struct ScratchHome {
    std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("qelvane-live-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

} // namespace
} // namespace qelvane
