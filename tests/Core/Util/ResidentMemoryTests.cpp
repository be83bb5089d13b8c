#include "Core/Util/ResidentMemory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace qelvane {
namespace {

TEST(ResidentMemoryTests, StatusFields)
{
    const std::string status = "Name:\tqelvane\nVmPeak:\t  300000 kB\nVmRSS:\t  118376 kB\nRssAnon:\t 1 kB\n"
                               "voluntary_ctxt_switches:\t42\nVmSwap:\t  lots kB";
    EXPECT_EQ(ResidentMemory::statusKB(status, "VmRSS"), 118376);
    EXPECT_EQ(ResidentMemory::statusKB(status, "voluntary_ctxt_switches"), 42);
    EXPECT_EQ(ResidentMemory::statusKB(status, "VmHWM"), std::nullopt);
    EXPECT_EQ(ResidentMemory::statusKB(status, "Rss"), std::nullopt); // a prefix of another key is not that key
    EXPECT_EQ(ResidentMemory::statusKB(status, "VmSwap"), std::nullopt);
}

TEST(ResidentMemoryTests, SelfBytesAgreesWithTheKernelsPageCount)
{
    // statm counts the same resident pages; the two reads are moments apart, so allow a little drift.
    std::ifstream statm("/proc/self/statm");
    unsigned long long sizePages = 0, residentPages = 0;
    ASSERT_TRUE(statm >> sizePages >> residentPages);
    const auto fromStatm = static_cast<double>(residentPages) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    const auto bytes = ResidentMemory::selfBytes();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NEAR(static_cast<double>(*bytes), fromStatm, 8.0 * 1024 * 1024);
    EXPECT_EQ(*bytes % 1024, 0u);
}

// The probes' footprint is what the process alone holds, in memory or swapped out: shared pages (the
// libraries every process maps) do not count, however many are resident.
TEST(ResidentMemoryTests, FootprintIsPrivatePlusSwappedNotResident)
{
    const std::string rollup = "55d0c2a00000-7ffd8b5f2000 ---p 00000000 00:00 0                          [rollup]\n"
                               "Rss:              118376 kB\nPss:               90210 kB\n"
                               "Shared_Clean:      40000 kB\nShared_Dirty:       2376 kB\n"
                               "Private_Clean:      6000 kB\nPrivate_Dirty:     70000 kB\n"
                               "Swap:               3000 kB\nSwapPss:            2500 kB\n";
    EXPECT_EQ(ResidentMemory::footprintBytes(rollup), std::optional<std::uint64_t>((6000 + 70000 + 3000) * 1024ull));
    // A text without the private lines is no footprint at all.
    EXPECT_EQ(ResidentMemory::footprintBytes("Rss:  118376 kB\nSwap:  3000 kB\n"), std::nullopt);
    EXPECT_EQ(ResidentMemory::footprintBytes(""), std::nullopt);

    // This process: less than its resident size (it maps shared libraries), and more than nothing.
    const auto own = ResidentMemory::selfFootprintBytes();
    const auto resident = ResidentMemory::selfBytes();
    ASSERT_TRUE(own && resident);
    EXPECT_GT(*own, 0u);
    EXPECT_LT(*own, *resident + 64ull * 1024 * 1024);
}

} // namespace
} // namespace qelvane
