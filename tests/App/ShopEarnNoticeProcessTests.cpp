#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qelvane {
namespace shop_earn_notice_process_test {

using namespace std::chrono_literals;

std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A damaged save file in a scratch data folder, onboarding done: the live app opens its panel on the Shop
// tab and the banner says the shop was reset, offering the kept copy.
TEST(ShopEarnNoticeProcessTest, DamagedSaveFileShowsTheResetNoticeWithItsFile)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
        ("qelvane-shop-notice-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "data/Qelvane");
    std::filesystem::create_directories(home / "config/qelvane");
    std::ofstream(home / "config/qelvane/defaults.json") << R"({"general.hasCompletedOnboarding": true})";
    std::ofstream(home / "data/Qelvane/shop.json") << "{ not json";
    const std::filesystem::path logPath = home / "stderr.log";

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("QELVANE_DEBUG_LOG", "1", 1);
        ::setenv("QELVANE_QA_NO_MOVE_OFFER", "1", 1); // the checkout may lie in /tmp
        ::setenv("QELVANE_DEFAULT_MALLOC", "1", 1);
        ::unsetenv("QELVANE_ALLOW_MULTIPLE");
        const std::string program = std::string(QELVANE_BUILD_DIR) + "/qelvane";
        ::execl(program.c_str(), program.c_str(), "--mock", "--open-panel", "--tab", "shop",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }

    const std::string wanted = "qelvane-shell: shop notice shown Shop data was reset | ";
    std::string log;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        log = contents(logPath);
        if (log.find(wanted) != std::string::npos || ::waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    const auto stopBy = std::chrono::steady_clock::now() + 10s;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > stopBy) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    log = contents(logPath);

    const std::size_t at = log.find(wanted);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with(" | reveal=true")) << line;
    // The message names the kept copy, which sits in the data folder.
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(home / "data/Qelvane")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("shop.corrupt-")) {
            kept = true;
            EXPECT_NE(line.find(name), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(kept);
    std::filesystem::remove_all(home);
}

} // namespace shop_earn_notice_process_test
} // namespace qelvane
