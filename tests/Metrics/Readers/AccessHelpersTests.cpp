#include "CannedTree.h"

#include "Metrics/Readers/CounterRates.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Processes/PidDirectory.h"
#include "Metrics/Readers/Text/TextScan.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace qelvane {
namespace {

using Rates = CounterRates<std::string>;
using Layout = KernelFile::Layout;
constexpr uint64_t kSecond = 1'000'000'000;

// Read system calls made by `work`, counted by the kernel (/proc/self/io); absent where it keeps no count.
std::optional<long> readCallsOf(const std::function<void()>& work)
{
    const auto count = []() -> std::optional<long> {
        std::ifstream io("/proc/self/io");
        std::string key;
        long value = 0;
        while (io >> key >> value)
            if (key == "syscr:")
                return value;
        return std::nullopt;
    };
    const auto start = count();
    const auto idle = count();
    const auto before = count();
    work();
    const auto after = count();
    if (!start || !idle || !before || !after)
        return std::nullopt;
    // Counting itself reads: take off what one count costs.
    return (*after - *before) - (*idle - *start);
}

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
    const Case cases[] = {{"42", 42},
                          {"+7", 7},
                          {"-3", -3},
                          {"", std::nullopt},
                          {"12a", std::nullopt},
                          {"99999999999999999999", std::nullopt},
                          {" 1", std::nullopt}};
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

TEST(KernelFile, ReadsEveryLayoutWholeAroundTheBufferSize)
{
    // The buffer starts at 4096 bytes: a file of exactly that size fills it and must be read on.
    const size_t sizes[] = {0, 1, 3000, 4095, 4096, 4097, 8192, 10000};
    for (const Layout layout : {Layout::whole, Layout::shortLines, Layout::unknown}) {
        for (const size_t size : sizes) {
            test::CannedTree tree;
            std::string content;
            for (size_t i = 0; i < size; ++i)
                content += i % 64 == 63 ? '\n' : static_cast<char>('a' + i % 26);
            tree.write("proc/file", content);
            KernelFile file = tree.trees().proc.open("file", layout);
            std::string buffer = "stale";
            for (int pass = 0; pass < 2; ++pass) {
                ASSERT_TRUE(file.read(buffer)) << size;
                EXPECT_TRUE(buffer == content) << "layout " << static_cast<int>(layout) << ", " << size
                                               << " bytes, pass " << pass << ": got " << buffer.size();
            }
        }
    }
}

TEST(KernelFile, FollowsAFileThatGrowsAndShrinksBetweenReads)
{
    test::CannedTree tree;
    KernelFile file = tree.trees().sys.open("attribute");
    std::string buffer;
    for (const size_t size : {10, 4096, 20000, 5, 0, 9000}) {
        const std::string content(size, 'q');
        tree.write("sys/attribute", content);
        ASSERT_TRUE(file.read(buffer)) << size;
        EXPECT_EQ(buffer.size(), size) << "no stale tail, nothing cut off";
        EXPECT_TRUE(buffer == content) << size;
    }
}

TEST(KernelFile, ReadErrorEmptiesTheBufferAndReportsTheError)
{
    test::CannedTree tree;
    tree.makeUnreadable("proc/stat");
    const int fd = ::open((tree.root() / "proc/stat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string buffer(5000, 'x');
    EXPECT_EQ(KernelFile::readAll(fd, buffer, Layout::whole), EISDIR);
    EXPECT_TRUE(buffer.empty());
    ::close(fd);

    PidDirectory directory(tree.root() / "proc");
    tree.makeUnreadable("proc/42/stat");
    buffer = "stale";
    EXPECT_EQ(directory.read(42, "stat", buffer), PidDirectory::Read::unreadable);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(directory.read(43, "stat", buffer), PidDirectory::Read::gone);
}

TEST(KernelFile, ShortReadIsTheEndWithoutASecondCall)
{
    test::CannedTree tree;
    const std::string small(100, 's');
    const std::string nearPage(3900, 'n');
    tree.write("proc/small", small);
    tree.write("proc/nearPage", nearPage);
    struct Case {
        const char* file;
        Layout layout;
        long calls; // per steady read
    };
    const Case cases[] = {
        {"small", Layout::whole, 1},
        {"nearPage", Layout::whole, 1},
        {"small", Layout::shortLines, 1},
        // Under a line short of a page the kernel may have stopped for want of room: read on.
        {"nearPage", Layout::shortLines, 2},
        {"small", Layout::unknown, 2},
    };
    for (const Case& c : cases) {
        KernelFile file = tree.trees().proc.open(c.file, c.layout);
        std::string buffer;
        ASSERT_TRUE(file.read(buffer)); // opens the file and sizes the buffer
        const auto calls = readCallsOf([&] {
            for (int i = 0; i < 10; ++i)
                file.read(buffer);
        });
        if (!calls)
            GTEST_SKIP() << "this kernel keeps no count of read calls";
        EXPECT_EQ(*calls, 10 * c.calls) << c.file << " as layout " << static_cast<int>(c.layout);
    }
}

TEST(KernelFile, LiveTrayFilesTakeOneReadEach)
{
    KernelFile stat("/proc/stat");
    KernelFile loadAvg("/proc/loadavg");
    std::string buffer;
    if (!stat.read(buffer) || !loadAvg.read(buffer))
        GTEST_SKIP() << "no /proc here";
    stat.read(buffer); // a /proc/stat of many CPUs may have grown the buffer
    const auto calls = readCallsOf([&] {
        ASSERT_TRUE(stat.read(buffer));
        EXPECT_TRUE(buffer.starts_with("cpu ")) << buffer.substr(0, 20);
        EXPECT_TRUE(buffer.ends_with('\n'));
        ASSERT_TRUE(loadAvg.read(buffer));
        EXPECT_TRUE(buffer.ends_with('\n'));
    });
    if (!calls)
        GTEST_SKIP() << "this kernel keeps no count of read calls";
    EXPECT_EQ(*calls, 2);
}

TEST(KernelFile, ShortLinesReadAKernelListLongerThanAPageWhole)
{
    // The kernel hands out /proc/self/maps a page at a time at most, each piece short of the buffer.
    std::string whole;
    std::string lines;
    whole.reserve(1 << 16);
    lines.reserve(1 << 16);
    KernelFile unknown("/proc/self/maps", Layout::unknown);
    KernelFile shortLines("/proc/self/maps", Layout::shortLines);
    // Nothing is allocated between the two reads, so the mappings stay as they are.
    const bool read = unknown.read(whole) && shortLines.read(lines);
    if (!read || whole.size() <= static_cast<size_t>(::sysconf(_SC_PAGESIZE)))
        GTEST_SKIP() << "no /proc/self/maps longer than a page here";
    EXPECT_EQ(lines.size(), whole.size());
    EXPECT_TRUE(lines == whole);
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
