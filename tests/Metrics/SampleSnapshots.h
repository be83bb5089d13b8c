#pragma once

#include "Metrics/Models/MetricsSnapshot.h"

namespace qelvane::test {

// A record with every optional field present and values that differ from the empty record.
inline MetricsSnapshot fullSnapshot(double secondsSince2001 = 800000000.25)
{
    MetricsSnapshot s;
    s.timestamp = Date::fromSecondsSinceReferenceDate(secondsSince2001);
    s.cpu = {0.5,
             0.3,
             0.2,
             {{0, CoreKind::efficiency, 0.1, 0.05, 0.15}, {1, CoreKind::performance, 0.4, 0.2, 0.6}},
             {1.5, 1.25, 1.0},
             412,
             2140};
    s.memory = MemoryMetrics{32, 16, 8, 4, 4, 6, 10, 1, 2, MemoryPressure::warning, 54};
    s.disks = {
        {{"Root", "/", 1000, 400, true, false, true, false}, {"USB", "/media/usb", 50, 10, false, true, false, true}},
        12e6,
        3.1e6,
        1830000000000ull,
        912000000000ull};
    s.network = {2410000,
                 184000,
                 359800000000ull,
                 41200000000ull,
                 "wlan0",
                 InterfaceKind::wifi,
                 "192.168.1.42",
                 "192.168.1.1",
                 true,
                 WiFiInfo{-52, -94, 866.5, 149},
                 "wg0"};
    s.battery = BatteryMetrics{86, true, true, false, 160, 92.4, 212, "Normal", 31.2, -6.2, 6.2, 65, "USB-C", true};
    s.thermal = {ThermalState::fair,          58, 63,  49,     52, {{"SoC", SensorGroup::soc, 52}},
                 {{0, 1180, 1200.0, 5779.0}}, 2,  8.4, "hwmon"};
    s.gpu = GPUMetrics{"Radeon", 32, 0.12, 0.1, 0.04, 123456};
    ProcessRow row{42, "firefox", 12.5,        1 << 30, "orwen", true, "/opt/firefox", "/opt/firefox/firefox",
                   80, false,     std::nullopt, std::nullopt, ProcessLock::none};
    ProcessRow other{7, "Xorg", 3.0, 1 << 20, "root", false, std::nullopt, std::nullopt, 4, true, std::nullopt, std::nullopt, ProcessLock::none};
    s.processes = {{row, other}, {row, other}, 412, std::vector<ProcessRow>{row, other}};
    s.system = {274440,
                "ThinkPad",
                "ThinkPad X1",
                "AMD Ryzen 7",
                "Debian GNU/Linux 12 (bookworm)",
                Date::fromSecondsSinceReferenceDate(secondsSince2001 - 274440),
                0.25,
                41000000};
    return s;
}

} // namespace qelvane::test
