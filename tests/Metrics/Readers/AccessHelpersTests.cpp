#include "CannedTree.h"

#include "Metrics/Readers/CounterRates.h"
#include "Metrics/Readers/KernelFile.h"
#include "Metrics/Readers/TextScan.h"
#include "Metrics/Readers/TextTree.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using Rates = CounterRates<std::string>;
constexpr uint64_t kSecond = 1'000'000'000;

TEST(CounterRates, FirstUpdateGivesTotalsButNoRates)
{
    Rates rates;
    const auto result = rates.update({{"eth0", 5000, 700}, {"wlan0", 10, 20}}, 7 * kSecond);
    EXPECT_EQ(result.aPerSec, 0);
    EXPECT_EQ(result.bPerSec, 0);
    EXPECT_EQ(result.totalA, 5010u);
    EXPECT_EQ(result.totalB, 720u);
    EXPECT_EQ(rates.lastTimeNs(), 7 * kSecond);
}

TEST(CounterRates, CounterThatWentBackwardsAddsNothingAndBecomesTheBaseline)
{
    Rates rates;
    rates.update({{"a", 5000, 0}, {"b", 0, 0}}, 1 * kSecond);
    // "a" was reset (or a 32-bit counter wrapped), "b" rose by 1000 over 2 s.
    auto result = rates.update({{"a", 100, 0}, {"b", 1000, 0}}, 3 * kSecond);
    EXPECT_DOUBLE_EQ(result.aPerSec, 500);
    result = rates.update({{"a", 300, 0}, {"b", 1000, 0}}, 4 * kSecond);
    EXPECT_DOUBLE_EQ(result.aPerSec, 200);
}

TEST(CounterRates, NewAndVanishedKeysContributeOnlyToTotals)
{
    Rates rates;
    rates.update({{"eth0", 100, 100}, {"usb0", 9000, 9000}}, 1 * kSecond);
    const auto result = rates.update({{"eth0", 300, 200}, {"wg0", 5000, 5000}}, 2 * kSecond);
    EXPECT_DOUBLE_EQ(result.aPerSec, 200);
    EXPECT_DOUBLE_EQ(result.bPerSec, 100);
    EXPECT_EQ(result.totalA, 5300u);
}

TEST(CounterRates, SameOrEarlierTimeGivesZeroRates)
{
    Rates rates;
    rates.update({{"a", 0, 0}}, 5 * kSecond);
    EXPECT_EQ(rates.update({{"a", 100, 100}}, 5 * kSecond).aPerSec, 0);
    EXPECT_EQ(rates.update({{"a", 200, 200}}, 4 * kSecond).aPerSec, 0);
}

TEST(CounterRates, EmptyUpdateHasNoTotalsAndForgetsTheCounters)
{
    Rates rates;
    rates.update({{"a", 10, 10}}, 1 * kSecond);
    const auto result = rates.update({}, 2 * kSecond);
    EXPECT_FALSE(result.totalA);
    EXPECT_FALSE(result.totalB);
    EXPECT_TRUE(rates.last().empty());
    // The counter that comes back is new again.
    EXPECT_EQ(rates.update({{"a", 50, 50}}, 3 * kSecond).aPerSec, 0);
}

TEST(CounterRates, TotalsWrapInsteadOfFailing)
{
    CounterRates<int> rates;
    const auto result = rates.update({{1, UINT64_MAX, 0}, {2, 2, 0}}, kSecond);
    EXPECT_EQ(result.totalA, 1u);
}

TEST(TextScan, Numbers)
{
    struct Case {
        std::string_view text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {{"42", 42}, {"+7", 7}, {"-3", -3}, {"", std::nullopt}, {"12a", std::nullopt},
                          {"99999999999999999999", std::nullopt}, {" 1", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(TextScan::int64(c.text), c.value) << c.text;
    EXPECT_EQ(TextScan::uint64("18446744073709551615"), UINT64_MAX);
    EXPECT_FALSE(TextScan::uint64("-1"));
    EXPECT_EQ(TextScan::real("-61."), -61.0);
}

TEST(TextScan, LinesAndFields)
{
    std::string_view text = "a b\n\tc  d \nlast";
    std::string_view line;
    std::string_view out[3];
    ASSERT_TRUE(TextScan::nextLine(text, line));
    EXPECT_EQ(TextScan::fields(line, out), 2u);
    ASSERT_TRUE(TextScan::nextLine(text, line));
    EXPECT_EQ(TextScan::fields(line, out), 2u);
    EXPECT_EQ(out[0], "c");
    EXPECT_EQ(out[1], "d");
    ASSERT_TRUE(TextScan::nextLine(text, line)) << "a last line without a line feed counts";
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(TextScan::nextLine(text, line));
    EXPECT_EQ(TextScan::fields("1 2 3 4 5", out), 5u) << "the full count, beyond the room given";
}

TEST(TextScan, CpuLists)
{
    EXPECT_EQ(TextScan::cpuList("0-3,8,10-11\n"), (std::vector<int>{0, 1, 2, 3, 8, 10, 11}));
    EXPECT_EQ(TextScan::cpuList(""), std::vector<int>{});
    EXPECT_FALSE(TextScan::cpuList("3-1"));
    EXPECT_FALSE(TextScan::cpuList("0-x"));
    EXPECT_FALSE(TextScan::cpuList("0-99999999"));
}

TEST(KernelFile, RereadsInPlaceAndGrows)
{
    test::CannedTree tree;
    tree.write("proc/stat", "one\n");
    KernelFile file = tree.trees().proc.open("stat");
    std::string buffer;
    ASSERT_TRUE(file.read(buffer));
    EXPECT_EQ(buffer, "one\n");
    const std::string big(10000, 'x');
    tree.write("proc/stat", big);
    ASSERT_TRUE(file.read(buffer));
    EXPECT_TRUE(buffer == big) << buffer.size();
}

TEST(KernelFile, FailedReadDropsTheDescriptorAndTheNextReadOpensAgain)
{
    test::CannedTree tree;
    tree.makeUnreadable("sys/class/net/wlan0/statistics/rx_bytes");
    KernelFile file = tree.trees().sys.open("class/net/wlan0/statistics/rx_bytes");
    std::string buffer = "stale";
    EXPECT_FALSE(file.read(buffer));
    EXPECT_TRUE(buffer.empty());
    EXPECT_FALSE(file.isOpen());
    tree.remove("sys/class/net/wlan0/statistics/rx_bytes");
    tree.write("sys/class/net/wlan0/statistics/rx_bytes", "12\n");
    ASSERT_TRUE(file.read(buffer));
    EXPECT_EQ(buffer, "12\n");
}

TEST(KernelFile, MissingFileReadsAsFailure)
{
    KernelFile file("/nonexistent/qelvane");
    std::string buffer = "stale";
    EXPECT_FALSE(file.read(buffer));
    EXPECT_TRUE(buffer.empty());
}

TEST(TextTree, ReadsBelowItsRootOnly)
{
    test::CannedTree tree;
    tree.write("sys/class/net/eth0/mtu", "1500\n");
    tree.write("sys/blank", "  \n");
    tree.write("secret", "x");
    const SysFs sys = tree.trees().sys;
    EXPECT_EQ(sys.readInt64("class/net/eth0/mtu"), 1500);
    EXPECT_EQ(sys.readLine("blank"), "");
    EXPECT_FALSE(sys.readText("../secret"));
    EXPECT_FALSE(sys.readText("class/../../secret"));
    EXPECT_FALSE(sys.readText("/etc/hostname"));
    EXPECT_EQ(sys.entries("class/net"), std::vector<std::string>{"eth0"});
    EXPECT_TRUE(sys.entries("nowhere").empty());
}

TEST(TextTree, ResolvesLinksRelativeToTheRoot)
{
    test::CannedTree tree;
    tree.mkdir("sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host0/block/sdb");
    tree.link("sys/block/sdb", "../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host0/block/sdb");
    const SysFs sys = tree.trees().sys;
    EXPECT_EQ(sys.resolvedPath("block/sdb"), "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host0/block/sdb");
    EXPECT_EQ(sys.linkTarget("block/sdb"), "../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host0/block/sdb");
    EXPECT_FALSE(sys.resolvedPath("block/sdc"));
}

} // namespace
} // namespace qelvane
