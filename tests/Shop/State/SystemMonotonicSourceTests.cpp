#include "Shop/State/SystemMonotonicSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace qelvane {
namespace {

TEST(SystemMonotonicSourceTest, BootSessionFallsBackFromTheBootIdToTheBootTime)
{
    struct Case {
        std::optional<std::string_view> bootId;
        std::optional<std::string_view> stat;
        std::string session;
    };
    const Case cases[] = {
        {"6f1c2a9e-3b1d-4a57-9c1e-0d2f4b6a8c10\n", "btime 1760000000\n", "6f1c2a9e-3b1d-4a57-9c1e-0d2f4b6a8c10"},
        {"  \n", "cpu  1 2 3\nbtime 1760000000\nprocesses 9\n", "boot-1760000000"},
        {std::nullopt, "cpu  1 2 3\nbtime 1760000000", "boot-1760000000"},
        {std::nullopt, "btime soon\n", "unknown"},
        {std::nullopt, "cpu  1 2 3\n", "unknown"},
        {std::nullopt, std::nullopt, "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemMonotonicSource::bootSessionFrom(c.bootId, c.stat), c.session);
}

TEST(SystemMonotonicSourceTest, ReadsACannedProcTree)
{
    const auto root = std::filesystem::temp_directory_path() / ("qelvane-proc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sys/kernel/random");
    std::ofstream(root / "stat") << "cpu  1 2 3\nbtime 1700000000\n";
    EXPECT_EQ(SystemMonotonicSource(root).bootSession(), "boot-1700000000");
    std::ofstream(root / "sys/kernel/random/boot_id") << "abc-123\n";
    EXPECT_EQ(SystemMonotonicSource(root).bootSession(), "abc-123");
    std::filesystem::remove_all(root);
}

TEST(SystemMonotonicSourceTest, TheLiveClockNeverRunsBackwards)
{
    const SystemMonotonicSource source;
    const std::uint64_t first = source.nanoseconds();
    const std::uint64_t second = source.nanoseconds();
    EXPECT_GT(first, 0u);
    EXPECT_GE(second, first);
    EXPECT_FALSE(source.bootSession().empty());
    EXPECT_EQ(SystemMonotonicSource().bootSession(), source.bootSession());
}

} // namespace
} // namespace qelvane
