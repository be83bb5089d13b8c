#include "UI/Screens/Common/MetricReadings.h"

#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvane {
namespace metric_readings_test {

// A value with some fields set (designated initialisers would leave the rest unnamed).
template<class T, class F>
T with(F set)
{
    T value{};
    set(value);
    return value;
}

TEST(MetricReadingsTest, BatteryTimeTexts)
{
    struct Case {
        BatteryMetrics battery;
        std::string text;
    };
    const std::vector<Case> cases{
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.charging = true;
             v.fullyCharged = true;
             v.timeRemainingMin = 65;
         }),
         "Charged"},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.charging = true;
             v.timeRemainingMin = 65;
         }),
         "Full in 1h 5m"},
        {with<BatteryMetrics>([](BatteryMetrics& v) { v.timeRemainingMin = 192; }), "3h 12m left"},
        {with<BatteryMetrics>([](BatteryMetrics& v) { v.timeRemainingMin = 0; }), "0m left"},
        {with<BatteryMetrics>([](BatteryMetrics& v) { v.pluggedIn = true; }), "On power adapter"},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.charging = true;
             v.pluggedIn = true;
         }),
         "Calculating\u2026"},
        {BatteryMetrics{}, "Calculating\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetricReadings::batteryTimeText(c.battery), c.text);
}

TEST(MetricReadingsTest, BatteryPowerTexts)
{
    struct Case {
        BatteryMetrics battery;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.charging = true;
             v.pluggedIn = true;
             v.watts = 18.2;
         }),
         "18 W in"},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.charging = true;
             v.pluggedIn = true;
             v.watts = 0.3;
             v.adapterWatts = 30;
         }),
         "On 30 W adapter"},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.charging = true;
             v.pluggedIn = true;
             v.watts = 0.3;
             v.systemWatts = 9.44;
             v.adapterWatts = 30;
         }),
         "9.4 W system"},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.pluggedIn = true;
             v.watts = 5;
             v.systemWatts = 0.4;
             v.adapterWatts = 96;
         }),
         "On 96 W adapter"},
        {with<BatteryMetrics>([](BatteryMetrics& v) { v.pluggedIn = true; }), std::nullopt},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.watts = 0.02;
             v.systemWatts = 0;
         }),
         "0.0 W system"},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.watts = -0.02;
             v.systemWatts = -3.26;
         }),
         "3.3 W system"},
        {BatteryMetrics{}, std::nullopt},
        {with<BatteryMetrics>([](BatteryMetrics& v) { v.watts = -10; }), "10 W draw"},
        {with<BatteryMetrics>([](BatteryMetrics& v) { v.watts = -9.96; }), "10.0 W draw"},
        {with<BatteryMetrics>([](BatteryMetrics& v) { v.watts = -6.3; }), "6.3 W draw"},
        {with<BatteryMetrics>([](BatteryMetrics& v) {
             v.charging = true;
             v.watts = 4.2;
         }),
         "4.2 W in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetricReadings::batteryPowerText(c.battery), c.text);
}

TEST(MetricReadingsTest, SymbolsAndColours)
{
    EXPECT_EQ(MetricReadings::symbol(MetricDetail::network), "network");
    EXPECT_EQ(MetricReadings::symbol(MetricDetail::gpu), "square.stack.3d.up.fill");
    EXPECT_EQ(MetricReadings::symbol(MetricDetail::weather), "cloud.sun.fill");
    EXPECT_EQ(&MetricReadings::color(MetricDetail::network), &Theme::Palette::netDown());
    EXPECT_EQ(&MetricReadings::color(MetricDetail::heat), &Theme::Palette::heat());
}

TEST(MetricReadingsTest, StorageUsedOfTotal)
{
    struct Case {
        std::int64_t used;
        std::int64_t total;
        std::string text;
    };
    const std::vector<Case> cases{
        {0, 0, "0 B of 0 B"},
        {900'000'000, 1'000'000'000'000, "900 MB of 1.00 TB"},
        {512'000'000, 1'000'000'000'000, "512 MB of 1.00 TB"},
        {245'000'000'000, 494'000'000'000, "245 of 494 GB"},
        {1'230'000'000'000, 2'000'000'000'000, "1.23 of 2.00 TB"},
        {12'300'000'000, 50'000'000'000, "12.3 of 50.0 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetricReadings::storageUsedOfTotal(c.used, c.total), c.text) << c.used << " of " << c.total;
}

std::vector<CoreLoad> cores(std::vector<CoreKind> kinds, double load = 0.5)
{
    std::vector<CoreLoad> out;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        out.push_back(with<CoreLoad>([&](CoreLoad& c) {
            c.index = static_cast<std::int64_t>(i);
            c.kind = kinds[i];
            c.total = load;
        }));
    return out;
}

RGBAColor darkAt(double celsius) { return sample(Theme::Palette::heatStops(), (celsius - 35) / 60, false); }

TEST(MetricReadingsTest, CoreColoursFromClusterSensors)
{
    using K = CoreKind;
    const CPUMetrics cpu = with<CPUMetrics>([](CPUMetrics& c) {
        c.perCore = cores({K::performance, K::performance, K::performance, K::efficiency, K::unknown});
    });
    const ThermalMetrics thermal = with<ThermalMetrics>([](ThermalMetrics& t) {
        t.sensors = {
            {"CPU performance core 1", SensorGroup::cpu, 40},
            {"CPU PERFORMANCE core 2", SensorGroup::cpu, 70},
            {"CPU Efficiency core", SensorGroup::cpu, 50},
            {"GPU performance", SensorGroup::gpu, 90},
        };
    });
    EXPECT_EQ(MetricReadings::clusterTemps(thermal, K::performance), (std::vector<double>{40, 70}));
    EXPECT_EQ(MetricReadings::clusterTemps(thermal, K::unknown), std::vector<double>{});
    // Two sensors for three performance cores: the third reuses the first; "unknown" takes 50 °C.
    const std::vector<RGBAColor> expected{darkAt(40), darkAt(70), darkAt(40), darkAt(50), darkAt(50)};
    EXPECT_EQ(MetricReadings::coreTemperatureColors(cpu, thermal, true), expected);

    // The same again: answered from the memo.
    EXPECT_EQ(MetricReadings::coreTemperatureColors(cpu, thermal, true), expected);
}

TEST(MetricReadingsTest, CoreColoursFromCpuTemperatureOrLoads)
{
    using K = CoreKind;
    const CPUMetrics cpu = with<CPUMetrics>([](CPUMetrics& c) {
        c.perCore = cores({K::performance, K::efficiency}, 0.2);
    });
    const ThermalMetrics byCpuC = with<ThermalMetrics>([](ThermalMetrics& t) {
        t.cpuC = 80;
        t.sensors = {{"Tdie", SensorGroup::cpu, 60}};
    });
    EXPECT_EQ(MetricReadings::coreTemperatureColors(cpu, byCpuC, true),
              (std::vector<RGBAColor>{darkAt(80), darkAt(80)}));

    // No cpu-group sensor and no CPU temperature: loads.
    const ThermalMetrics none = with<ThermalMetrics>([](ThermalMetrics& t) {
        t.socC = 90;
        t.sensors = {{"GPU", SensorGroup::gpu, 60}};
    });
    const RGBAColor byLoad = sample(Theme::Palette::heatStops(), Theme::Palette::heatPosition(0.2), false);
    EXPECT_EQ(MetricReadings::coreTemperatureColors(cpu, none, true), (std::vector<RGBAColor>{byLoad, byLoad}));

    // A cpu sensor that names no cluster, without cpuC: every core takes the hottest temperature.
    const ThermalMetrics hottest = with<ThermalMetrics>([](ThermalMetrics& t) {
        t.socC = 65;
        t.sensors = {{"Package", SensorGroup::cpu, 60}};
    });
    EXPECT_EQ(MetricReadings::coreTemperatureColors(cpu, hottest, true),
              (std::vector<RGBAColor>{darkAt(65), darkAt(65)}));

    EXPECT_TRUE(MetricReadings::coreTemperatureColors(CPUMetrics{}, byCpuC, false).empty());
}

TEST(MetricReadingsTest, LightCoreColoursAreCapped)
{
    CPUMetrics cpu = with<CPUMetrics>([](CPUMetrics& c) {
        c.perCore = cores({CoreKind::unknown, CoreKind::unknown, CoreKind::unknown});
    });
    cpu.perCore[0].total = 0;
    cpu.perCore[1].total = 0.6;
    cpu.perCore[2].total = 1;
    const std::vector<RGBAColor> light = MetricReadings::coreTemperatureColors(cpu, {}, false);
    const std::vector<RGBAColor> dark = MetricReadings::coreTemperatureColors(cpu, {}, true);
    ASSERT_EQ(light.size(), 3u);
    for (std::size_t i = 0; i < light.size(); ++i) {
        EXPECT_LE(relativeLuminance(light[i]), 0.095 + 1e-3) << i;
        EXPECT_GT(relativeLuminance(dark[i]), relativeLuminance(light[i])) << i;
    }
    // A full core lies past the hot end and samples as the last stop.
    EXPECT_EQ(dark[2], Theme::Palette::heatStops().back().color);
}

// Cores that share a sensor share its colour, in either appearance, and each core's colour is the one a
// machine of that core alone would get: loads (all distinct but two) and cluster temperatures (repeating).
TEST(MetricReadingsTest, EachCoreColouredAsOnItsOwn)
{
    using K = CoreKind;
    const auto alone = [](const CoreLoad& core, const ThermalMetrics& thermal, bool dark) {
        const CPUMetrics one = with<CPUMetrics>([&](CPUMetrics& c) { c.perCore = {core}; });
        return MetricReadings::coreTemperatureColors(one, thermal, dark).at(0);
    };
    CPUMetrics byLoad = with<CPUMetrics>([](CPUMetrics& c) {
        c.perCore = cores({K::unknown, K::unknown, K::unknown, K::unknown});
    });
    const double loads[] = {0.1, 0.85, 0.1, 0.4};
    for (std::size_t i = 0; i < byLoad.perCore.size(); ++i)
        byLoad.perCore[i].total = loads[i];
    const CPUMetrics clusters = with<CPUMetrics>([](CPUMetrics& c) {
        c.perCore = cores({K::performance, K::efficiency, K::performance, K::performance, K::efficiency});
    });
    const ThermalMetrics sensors = with<ThermalMetrics>([](ThermalMetrics& t) {
        t.sensors = {{"performance 1", SensorGroup::cpu, 88},
                     {"performance 2", SensorGroup::cpu, 61},
                     {"efficiency", SensorGroup::cpu, 47}};
    });
    // The temperatures each cluster core takes in turn, as a one-core machine's only sensor.
    const double celsius[] = {88, 47, 61, 88, 47};
    for (const bool dark : {false, true}) {
        const std::vector<RGBAColor> shown = MetricReadings::coreTemperatureColors(byLoad, {}, dark);
        ASSERT_EQ(shown.size(), 4u);
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], alone(byLoad.perCore[i], {}, dark)) << "load core " << i << " dark " << dark;
        EXPECT_EQ(shown[0], shown[2]);
        EXPECT_NE(shown[0], shown[1]);

        const std::vector<RGBAColor> hot = MetricReadings::coreTemperatureColors(clusters, sensors, dark);
        ASSERT_EQ(hot.size(), 5u);
        for (std::size_t i = 0; i < hot.size(); ++i) {
            const ThermalMetrics own = with<ThermalMetrics>([&](ThermalMetrics& t) { t.cpuC = celsius[i]; });
            const CoreLoad core = with<CoreLoad>([](CoreLoad& c) { c.kind = K::unknown; });
            EXPECT_EQ(hot[i], alone(core, own, dark)) << "cluster core " << i << " dark " << dark;
        }
        EXPECT_NE(hot[0], hot[2]);
    }
}

TEST(MetricReadingsTest, HeatLevels)
{
    struct Case {
        ThermalState state;
        std::optional<double> cpuC;
        StatusLevel level;
    };
    const std::vector<Case> cases{
        {ThermalState::fair, 85, StatusLevel::warn},
        {ThermalState::serious, 85, StatusLevel::critical},
        {ThermalState::nominal, 96, StatusLevel::critical},
        {ThermalState::nominal, 95, StatusLevel::critical},
        {ThermalState::nominal, 80, StatusLevel::warn},
        {ThermalState::nominal, 79.9, StatusLevel::ok},
        {ThermalState::nominal, std::nullopt, StatusLevel::ok},
        {ThermalState::critical, std::nullopt, StatusLevel::critical},
        {ThermalState::fair, 40, StatusLevel::warn},
    };
    for (const Case& c : cases) {
        const ThermalMetrics thermal = with<ThermalMetrics>([&](ThermalMetrics& t) {
            t.state = c.state;
            t.cpuC = c.cpuC;
        });
        EXPECT_EQ(MetricReadings::heatLevel(thermal), c.level) << c.cpuC.value_or(-1);
    }
}

TEST(MetricReadingsTest, InterfaceTextAndSymbol)
{
    struct Case {
        NetworkMetrics net;
        std::string text;
        std::string compact;
        std::string symbol;
    };
    using I = InterfaceKind;
    const std::vector<Case> cases{
        {with<NetworkMetrics>([](NetworkMetrics& v) {
             v.interfaceKind = I::wifi;
             v.online = false;
             v.vpnInterface = "utun4";
         }),
         "Offline", "Offline", "wifi.slash"},
        {with<NetworkMetrics>([](NetworkMetrics& v) {
             v.interfaceKind = I::ethernet;
             v.online = false;
         }),
         "Offline", "Offline", "wifi.slash"},
        {with<NetworkMetrics>([](NetworkMetrics& v) {
             v.interfaceKind = I::wifi;
             v.vpnInterface = "utun4";
         }),
         "Wi-Fi + VPN", "VPN", "wifi"},
        {with<NetworkMetrics>([](NetworkMetrics& v) {
             v.interfaceKind = I::ethernet;
             v.vpnInterface = "tun0";
         }),
         "Ethernet + VPN", "VPN", "cable.connector"},
        {with<NetworkMetrics>([](NetworkMetrics& v) {
             v.interface = "usb0";
             v.interfaceKind = I::other;
         }),
         "usb0", "usb0", "cable.connector"},
        {with<NetworkMetrics>([](NetworkMetrics& v) {
             v.interface = "usb0";
             v.interfaceKind = I::other;
             v.vpnInterface = "wg0";
         }),
         "VPN", "VPN", "lock.shield"},
        {with<NetworkMetrics>([](NetworkMetrics& v) { v.interfaceKind = I::wifi; }), "Wi-Fi", "Wi-Fi", "wifi"},
        {with<NetworkMetrics>([](NetworkMetrics& v) {
             v.interface = "wlp3s0";
             v.interfaceKind = I::wifi;
         }),
         "Wi-Fi", "Wi-Fi", "wifi"},
        {NetworkMetrics{}, "Online", "Online", "cable.connector"},
        {with<NetworkMetrics>([](NetworkMetrics& v) { v.vpnInterface = "wg0"; }), "VPN", "VPN", "lock.shield"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MetricReadings::interfaceText(c.net, false), c.text);
        EXPECT_EQ(MetricReadings::interfaceText(c.net, true), c.compact);
        EXPECT_EQ(MetricReadings::interfaceSymbol(c.net), c.symbol) << c.text;
    }
}

TEST(MetricReadingsTest, TotalText)
{
    struct Case {
        std::uint64_t bytes;
        std::string text;
    };
    const std::vector<Case> cases{
        {512, "512 B"},
        {1536, "1.50 KB"},
        {16ull << 30, "16 GB"},
        {8ull << 30, "8 GB"},
        {static_cast<std::uint64_t>(24.5 * (1ull << 30)), "24.5 GB"},
        {0, "0 B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(totalText(c.bytes), c.text) << c.bytes;
}

} // namespace metric_readings_test
} // namespace qelvane
