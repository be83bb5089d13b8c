/*
 * Runs SystemInfoReader over canned machine trees and checks the model, chip, system line, boot
 * date, uptime and own CPU share it derives. A test builds a Harness, changes its tree where
 * needed and makes a reader wired to the harness's clock, date and CPU counter, so moving those
 * fields later changes what the next call sees. CPU share needs recordSelfUsage() called at least
 * twice with the clock moved in between. The system line is tested directly through
 * MachineIdentity, and own memory and CPU time come from the real test process.
 */
#include "Metrics/Procs/ProcTree.h"

#include "Metrics/Readers/SystemInfoReader.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using test::ProcTree;

// A reader over a canned machine, with a clock and a CPU-time source the test moves.
struct Harness {
    explicit Harness(const std::string& machine) : tree(machine) {}

    // The setup holds a pointer to clock and lambdas that capture this, so the harness must stay
    // in place and outlive the reader made from it.
    SystemInfoReader make()
    {
        SystemInfoReader::Setup setup;
        setup.trees = tree.trees();
        setup.osReleaseFiles = {(tree.root() / "etc/os-release").string()};
        setup.clock = &clock;
        setup.selfCPUTimeNs = [this]() -> std::optional<uint64_t> { return cpuNs; };
        setup.now = [this] { return now; };
        return SystemInfoReader(setup);
    }

    ProcTree tree;
    ManualUptimeClock clock;
    // Empty plays a failed CPU-time query; tests change the value between recordings.
    std::optional<uint64_t> cpuNs = 0;
    // The same instant as the laptop's boot date, so tests write the current time as boot date
    // plus an offset.
    Date now = Date::fromUnixSeconds(1'700'000'000);
};

TEST(SystemInfoReader, LaptopWithFirmwareTables)
{
    Harness h("laptop");
    SystemInfoReader reader = h.make();
    const SystemInfo info = reader.sample();
    EXPECT_EQ(info.model, "20XW0055GE");
    EXPECT_EQ(info.modelName, "Lenovo ThinkPad X1 Carbon Gen 9");
    EXPECT_EQ(info.chip, "11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz");
    EXPECT_EQ(reader.chip(), info.chip);
    EXPECT_EQ(info.osVersion, "Debian GNU/Linux 12 (6.1.0-18-amd64)");
    EXPECT_EQ(info.bootDate, Date::fromUnixSeconds(1'700'000'000));
    // The harness date equals the boot date, so their difference would give 0; 12346 can only come
    // from the uptime file.
    EXPECT_EQ(info.uptimeSec, 12346.0);
    // Nothing was recorded before this sample, and one entry alone gives no percentage.
    EXPECT_EQ(info.selfCpuPercent, std::nullopt);
}

TEST(SystemInfoReader, BoardWithADeviceTree)
{
    Harness h("board");
    const SystemInfo info = h.make().sample();
    EXPECT_EQ(info.model, "raspberrypi,4-model-b");
    EXPECT_EQ(info.modelName, "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(info.chip, "BCM2835");
    EXPECT_EQ(info.osVersion, "Raspbian GNU/Linux 12 (6.6.20+rpt-rpi-v8)");
    EXPECT_EQ(info.bootDate, std::nullopt) << "btime 0 is no boot date";
    EXPECT_EQ(info.uptimeSec, 0.0) << "no uptime file and no boot date";
}

TEST(SystemInfoReader, ModelNamesFromFirmwareTables)
{
    struct Case {
        const char* vendor;
        const char* product;
        const char* version;
        std::string model;
        std::optional<std::string> name;
    };
    // The vendor goes in front of the product without its "Inc.", is not repeated when the product
    // already starts with it (HP), and is dropped when it is a placeholder. With a placeholder
    // product as well, the model becomes "Computer" and there is no name.
    const Case cases[] = {
        {"Dell Inc.", "XPS 13 9310", "", "XPS 13 9310", "Dell XPS 13 9310"},
        {"HP", "HP EliteBook 840 G8 Notebook PC", "SBKPF", "HP EliteBook 840 G8 Notebook PC",
         "HP EliteBook 840 G8 Notebook PC"},
        {"Framework", "Laptop (12th Gen Intel Core)", "A6", "Laptop (12th Gen Intel Core)",
         "Framework Laptop (12th Gen Intel Core)"},
        {"To Be Filled By O.E.M.", "B450M Pro4", "To Be Filled By O.E.M.", "B450M Pro4", "B450M Pro4"},
        {"System manufacturer", "System Product Name", "System Version", "Computer", std::nullopt},
    };
    for (const Case& c : cases) {
        Harness h("board");
        // The board takes its names from the device tree, so that must go before the DMI files
        // written below can decide.
        h.tree.remove("sys/firmware");
        h.tree.write("sys/devices/virtual/dmi/id/sys_vendor", std::string(c.vendor) + "\n");
        h.tree.write("sys/devices/virtual/dmi/id/product_name", std::string(c.product) + "\n");
        h.tree.write("sys/devices/virtual/dmi/id/product_version", std::string(c.version) + "\n");
        const SystemInfo info = h.make().sample();
        EXPECT_EQ(info.model, c.model) << c.product;
        EXPECT_EQ(info.modelName, c.name) << c.product;
    }
}

TEST(SystemInfoReader, OperatingSystemLine)
{
    struct Case {
        std::optional<std::string_view> osRelease;
        std::optional<std::string_view> kernel;
        std::string line;
    };
    // An empty or missing NAME gives "Linux" and drops the version too, and a missing kernel drops
    // the parentheses. Backslash escapes are undone inside quotes but kept in the unquoted Fedora
    // value.
    const Case cases[] = {
        {"NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\n", "6.5.0-26-generic", "Ubuntu 22.04 (6.5.0-26-generic)"},
        {"NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", "6.7.4-arch1-1",
         "Arch Linux (6.7.4-arch1-1)"}, // rolling: no version
        {"# comment\nNAME=Fedora\\ Linux\nVERSION_ID=39\n", std::nullopt, "Fedora\\ Linux 39"},
        {"NAME=\"Say \\\"hi\\\"\"\n", "1", "Say \"hi\" (1)"},
        {"NAME=\"\"\nVERSION_ID=3\n", "6.1", "Linux (6.1)"},
        {std::nullopt, "6.1", "Linux (6.1)"},
        {std::nullopt, std::nullopt, "Linux"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MachineIdentity::osVersionLine(c.osRelease, c.kernel), c.line);
}

TEST(SystemInfoReader, UptimeRoundsHalvesUpAndFallsBackToTheBootDate)
{
    for (const auto& [text, seconds] :
         {std::pair{"12345.60 1.00\n", 12346.0}, {"12345.40 1.00\n", 12345.0}, {"12345.50 1\n", 12346.0}}) {
        Harness h("laptop");
        h.tree.write("proc/uptime", text);
        EXPECT_EQ(h.make().sample().uptimeSec, seconds) << text;
    }
    Harness h("laptop");
    h.tree.remove("proc/uptime");
    SystemInfoReader reader = h.make();
    // Set after make() and still seen, because the reader asks the lambda for the date on each
    // call. 12345.6 s past boot rounds to 12346.
    h.now = Date::fromUnixSeconds(1'700'000'000 + 12345.6);
    EXPECT_EQ(reader.sample().uptimeSec, 12346.0);
    // The difference is -50 s, which is held at 0.
    h.now = Date::fromUnixSeconds(1'700'000'000 - 50);
    EXPECT_EQ(reader.sample().uptimeSec, 0.0) << "a clock set before the boot date";
}

TEST(SystemInfoReader, SelfCPUPercentOverTheRecordedWindow)
{
    struct Case {
        uint64_t cpuNs; // used in one second
        double percent;
    };
    // CPU time over elapsed time: 123,456,000 ns in one second is 12.3456 %, rounded to 12.35. Two
    // busy cores give 200, so the figure is not capped at 100.
    for (const Case c : {Case{250'000'000, 25.0}, Case{123'456'000, 12.35}, Case{2'000'000'000, 200.0}}) {
        Harness h("laptop");
        SystemInfoReader reader = h.make();
        reader.recordSelfUsage();
        EXPECT_EQ(reader.selfCpuPercent(), std::nullopt) << "one entry";
        h.clock.advance(1.0);
        *h.cpuNs += c.cpuNs;
        reader.recordSelfUsage();
        EXPECT_EQ(reader.sample().selfCpuPercent, c.percent);
    }

    // A minute of passes a second apart, the first 30 s busy (half a core), then idle: the window keeps
    // only the idle last ten-odd seconds.
    Harness h("laptop");
    SystemInfoReader reader = h.make();
    // Use is added after each recording, so the entry at second 30 is the first to hold the full
    // 15 s and those up to second 60 repeat it. One older entry left in the window would lift the
    // result above 0.
    for (int second = 0; second <= 60; ++second) {
        reader.recordSelfUsage();
        h.clock.advance(1.0);
        if (second < 30)
            *h.cpuNs += 500'000'000;
    }
    EXPECT_EQ(reader.selfCpuPercent(), 0.0);
    h.cpuNs = std::nullopt; // getrusage failed: nothing recorded
    reader.recordSelfUsage();
    EXPECT_EQ(reader.selfCpuPercent(), 0.0);
    // The counter is unsigned, so plainly subtracting the earlier 15 s from 1 ns would wrap to a
    // huge number.
    h.cpuNs = 1; // went down (cannot happen for one process): no figure
    reader.recordSelfUsage();
    EXPECT_EQ(reader.selfCpuPercent(), std::nullopt);
}

TEST(SystemInfoReader, OwnMemoryAndCPUTime)
{
    const auto memory = SystemInfoReader::selfMemoryBytes();
    // Stops the test here when there is no figure, since the next line dereferences it.
    ASSERT_TRUE(memory);
    EXPECT_GT(*memory, 1024u * 1024u);
    EXPECT_TRUE(SystemInfoReader::ownCPUTimeNs());
}

} // namespace
} // namespace qelvane
