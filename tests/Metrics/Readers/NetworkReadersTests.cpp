#include "CannedTree.h"

#include "Metrics/Readers/Network/NetworkReader.h"
#include "Metrics/Readers/Network/RouteTable.h"
#include "Metrics/Readers/Network/WiFiReader.h"

#include <gtest/gtest.h>

#include <map>

namespace qelvane {
namespace {

constexpr std::string_view kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string devLine(std::string_view name, uint64_t received, uint64_t sent)
{
    return "  " + std::string(name) + ": " + std::to_string(received) + " 10 0 0 0 0 0 0 " + std::to_string(sent) +
        " 10 0 0 0 0 0 0\n";
}

class FixedAddresses final : public InterfaceAddresses {
public:
    std::map<std::string, std::string> table;
    mutable int lookups = 0;
    std::optional<std::string> address(const std::string& interface) const override
    {
        ++lookups;
        const auto found = table.find(interface);
        return found == table.end() ? std::nullopt : std::optional(found->second);
    }
};

class NetworkReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addInterface("wlan0", 1, true, true);
        addInterface("enp3s0", 1, true, false);
        addInterface("docker0", 1, false, false);
        addInterface("wg0", 65534, false, false);
        addInterface("tailscale0", 65534, false, false);
        tree.write("proc/net/ipv6_route", "");
    }
    void addInterface(const std::string& name, int type, bool device, bool wireless)
    {
        const std::string folder = "sys/class/net/" + name;
        tree.write(folder + "/type", std::to_string(type) + "\n");
        if (device)
            tree.mkdir(folder + "/device");
        if (wireless)
            tree.mkdir(folder + "/wireless");
    }
    void writeCounters(uint64_t wlanDown, uint64_t wlanUp, bool withEthernet = true)
    {
        std::string text = "Inter-|   Receive |  Transmit\n face |bytes    packets|bytes\n";
        text += devLine("lo", 999999, 999999) + devLine("wlan0", wlanDown, wlanUp);
        if (withEthernet)
            text += devLine("enp3s0", 100, 100);
        text += devLine("docker0", 55555, 55555) + devLine("wg0", 777777, 777777);
        tree.write("proc/net/dev", text);
    }

    test::CannedTree tree;
    ManualUptimeClock clock;
    FixedAddresses addresses;
};

TEST_F(NetworkReaderTest, WiFiPrimaryOverIPv4)
{
    writeCounters(1000, 500);
    tree.write("proc/net/route",
               std::string(kRouteHeader) +
                   "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                   "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n");
    addresses.table = {{"wlan0", "192.168.1.23"}};
    NetworkReader reader(tree.trees(), clock, addresses);
    const NetworkMetrics first = reader.sample();
    EXPECT_EQ(first.downBps, 0);
    EXPECT_EQ(first.totalDownBytes, 1100u) << "loopback, bridges and tunnels are not counted";
    EXPECT_EQ(first.interface, "wlan0");
    EXPECT_EQ(first.interfaceKind, InterfaceKind::wifi);
    EXPECT_EQ(first.router, "192.168.1.1");
    EXPECT_EQ(first.localIP, "192.168.1.23");
    EXPECT_TRUE(first.online);
    EXPECT_FALSE(first.vpnInterface);

    clock.advance(2);
    writeCounters(1000 + 4000, 500 + 1000);
    const NetworkMetrics second = reader.sample();
    EXPECT_DOUBLE_EQ(second.downBps, 2000);
    EXPECT_DOUBLE_EQ(second.upBps, 500);
}

TEST_F(NetworkReaderTest, TunnelIsLookedThroughToThePhysicalLink)
{
    writeCounters(0, 0);
    // wg0 holds the default route with a lower metric; enp3s0 and wlan0 both have routers, enp3s0's
    // metric is lower.
    tree.write("proc/net/route",
               std::string(kRouteHeader) +
                   "wg0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n"
                   "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                   "enp3s0\t00000000\t01010A0A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    NetworkReader reader(tree.trees(), clock, addresses);
    const NetworkMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.vpnInterface, "wg0");
    EXPECT_EQ(metrics.interface, "enp3s0");
    EXPECT_EQ(metrics.interfaceKind, InterfaceKind::ethernet);
    EXPECT_EQ(metrics.router, "10.10.1.1");
}

TEST_F(NetworkReaderTest, HalfSpaceRoutesOfAVPNOverrideTheDefault)
{
    writeCounters(0, 0);
    tree.write("proc/net/route",
               std::string(kRouteHeader) +
                   "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                   "tun0\t00000000\t0100080A\t0003\t0\t0\t0\t00000080\t0\t0\t0\n"
                   "tun0\t00000080\t0100080A\t0003\t0\t0\t0\t00000080\t0\t0\t0\n");
    NetworkReader reader(tree.trees(), clock, addresses);
    const NetworkMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.vpnInterface, "tun0");
    EXPECT_EQ(metrics.interface, "wlan0");
}

TEST_F(NetworkReaderTest, TunnelWithoutPhysicalLinkStaysTheInterface)
{
    writeCounters(0, 0);
    tree.write("proc/net/route",
               std::string(kRouteHeader) + "tailscale0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n");
    NetworkReader reader(tree.trees(), clock, addresses);
    const NetworkMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.interface, "tailscale0");
    EXPECT_EQ(metrics.vpnInterface, "tailscale0");
    EXPECT_EQ(metrics.interfaceKind, InterfaceKind::other);
}

TEST_F(NetworkReaderTest, IPv6OnlyAndOffline)
{
    writeCounters(0, 0);
    tree.write("proc/net/route", std::string(kRouteHeader));
    tree.write("proc/net/ipv6_route",
               "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
               "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n"
               "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
               "fe800000000000000000000000000001 00000400 00000001 00000000 00000003    wlan0\n");
    addresses.table = {{"wlan0", "2001:db8::5"}};
    NetworkReader reader(tree.trees(), clock, addresses);
    NetworkMetrics metrics = reader.sample();
    EXPECT_TRUE(metrics.online);
    EXPECT_EQ(metrics.interface, "wlan0");
    EXPECT_EQ(metrics.router, "fe80::1");
    EXPECT_EQ(metrics.localIP, "2001:db8::5");

    tree.write("proc/net/ipv6_route", "");
    reader.sample(metrics);
    EXPECT_FALSE(metrics.online);
    EXPECT_FALSE(metrics.interface);
    EXPECT_FALSE(metrics.interfaceKind);
    EXPECT_FALSE(metrics.localIP);
    EXPECT_FALSE(metrics.router);
}

TEST_F(NetworkReaderTest, VanishedInterfaceLeavesTheOthersRatesAlone)
{
    writeCounters(1000, 1000);
    tree.write("proc/net/route", std::string(kRouteHeader));
    NetworkReader reader(tree.trees(), clock, addresses);
    reader.sample();
    clock.advance(1);
    writeCounters(3000, 1000, /*withEthernet=*/false);
    const NetworkMetrics metrics = reader.sample();
    EXPECT_DOUBLE_EQ(metrics.downBps, 2000);
    EXPECT_EQ(metrics.totalDownBytes, 3000u);
}

TEST_F(NetworkReaderTest, AddressIsLookedUpAtMostEvery10sPerInterface)
{
    writeCounters(0, 0);
    const std::string wlanRoute = std::string(kRouteHeader) +
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    tree.write("proc/net/route", wlanRoute);
    NetworkReader reader(tree.trees(), clock, addresses);
    reader.sample();
    clock.advance(9.9);
    reader.sample();
    EXPECT_EQ(addresses.lookups, 1);
    clock.advance(0.1);
    reader.sample();
    EXPECT_EQ(addresses.lookups, 2);
    tree.write("proc/net/route",
               std::string(kRouteHeader) + "enp3s0\t00000000\t01010A0A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    reader.sample();
    EXPECT_EQ(addresses.lookups, 3) << "another interface is looked up at once";
}

// Route tables that cannot be read say nothing about the network (a sandbox without /proc/net): the
// machine counts as online, with no interface. One table read and empty is a machine without a route.
TEST(NetworkReader, UnreadableRouteTablesCountAsOnline)
{
    struct Case {
        const char* name;
        bool routeReadable;
        bool route6Readable;
        bool online;
    };
    for (const Case& c : {Case{"neither table", false, false, true}, Case{"only IPv4, empty", true, false, false},
                          Case{"only IPv6, empty", false, true, false}, Case{"both empty", true, true, false}}) {
        test::CannedTree tree;
        tree.makeUnreadable("proc/net/dev");
        if (c.routeReadable)
            tree.write("proc/net/route", std::string(kRouteHeader));
        else
            tree.makeUnreadable("proc/net/route");
        if (c.route6Readable)
            tree.write("proc/net/ipv6_route", "");
        ManualUptimeClock clock;
        const NetworkMetrics metrics = NetworkReader(tree.trees(), clock, InterfaceAddresses::live()).sample();
        EXPECT_FALSE(metrics.totalDownBytes) << c.name;
        EXPECT_EQ(metrics.online, c.online) << c.name;
        EXPECT_FALSE(metrics.interface) << c.name;
        EXPECT_FALSE(metrics.router) << c.name;
        EXPECT_FALSE(metrics.localIP) << c.name;
    }
}

constexpr std::string_view kWireless =
    "Inter-| sta-|   Quality        |   Discarded packets               | Missed | WE\n"
    " face | tus | link level noise |  nwid  crypt   frag  retry   misc | beacon | 22\n"
    "wlan0: 0000   49.  -61.  -92.        0      0      0      0      0        0\n"
    "wlan1: 0000    0.    0.  -256        0      0      0      0      0        0\n"
    "wlan2: 0000   40.  195    0          0      0      0      0      0        0\n";

class FixedLink final : public WiFiLinkDetails {
public:
    Details answer;
    Details details(const std::string&) const override { return answer; }
};

TEST(WiFiReader, SignalNoiseAndLinkDetails)
{
    test::CannedTree tree;
    tree.write("proc/net/wireless", kWireless);
    ManualUptimeClock clock;
    FixedLink link;
    link.answer = {866.0, 36};
    WiFiReader reader(tree.trees(), clock, link);
    EXPECT_EQ(reader.sample("wlan0"), (WiFiInfo{-61, -92, 866.0, 36}));
}

TEST(WiFiReader, Table)
{
    struct Case {
        const char* interface;
        WiFiLinkDetails::Details link;
        std::optional<WiFiInfo> expected;
    };
    const Case cases[] = {
        {"wlan0", {}, WiFiInfo{-61, -92, std::nullopt, std::nullopt}},
        {"wlan1", {}, std::nullopt}, // up, not associated
        {"wlan1", {144.0, 6}, WiFiInfo{std::nullopt, std::nullopt, 144.0, 6}}, // no signal figure but a rate
        {"wlan2", {}, WiFiInfo{-61, std::nullopt, std::nullopt, std::nullopt}}, // unsigned byte, noise 0
        {"eth0", {}, std::nullopt}, // not wireless
    };
    for (const Case& c : cases) {
        test::CannedTree tree;
        tree.write("proc/net/wireless", kWireless);
        ManualUptimeClock clock;
        FixedLink link;
        link.answer = c.link;
        EXPECT_EQ(WiFiReader(tree.trees(), clock, link).sample(c.interface), c.expected) << c.interface;
    }
}

TEST(WiFiReader, AnswersAreKeptTenSecondsPerInterface)
{
    test::CannedTree tree;
    tree.write("sys/class/net/wlan0/operstate", "down\n");
    tree.write("proc/net/wireless", kWireless);
    ManualUptimeClock clock;
    WiFiReader reader(tree.trees(), clock);
    EXPECT_FALSE(reader.sample("wlan0")) << "radio off";
    tree.write("sys/class/net/wlan0/operstate", "up\n");
    clock.advance(9.9);
    EXPECT_FALSE(reader.sample("wlan0")) << "the absent answer is kept too";
    EXPECT_TRUE(reader.sample("wlan2")) << "another name reads afresh";
    EXPECT_TRUE(reader.sample("wlan0")) << "and back to the first name reads afresh as well";
    tree.makeUnreadable("proc/net/wireless");
    clock.advance(5);
    EXPECT_TRUE(reader.sample("wlan0"));
    clock.advance(5);
    EXPECT_FALSE(reader.sample("wlan0")) << "unreadable file after the cache ran out";
}

} // namespace
} // namespace qelvane
