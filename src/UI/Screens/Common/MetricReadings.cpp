/*
 * Turns metric samples into the short texts, symbol names, colours and levels that a screen shows.
 * Nearly all of it is pure: a sample goes in, a value comes out, and missing optional readings
 * fall through an ordered chain of checks to a plainer answer. Core colouring is the longest path:
 * coresHaveTemperature picks temperature or load, clusterTemps gathers the sensors of a cluster,
 * and the resulting position is sampled from a heat gradient. The only state kept between calls is
 * the sensor-name memo.
 */
#include "UI/Screens/Common/MetricReadings.h"

#include "Core/Util/Format.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Screens/Common/OverviewCardColors.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qelvane {

namespace {

// "4.2 W", "12 W": one decimal below 10 W.
std::string wattage(double watts)
{
    // The sign is dropped because callers express direction with a suffix such as " in" or "
    // draw". The unrounded value picks the decimals, so 4.23 gives one decimal and 12.3 gives
    // none.
    const double w = std::fabs(watts);
    return Format::fixed(w, w < 10 ? 1 : 0) + " W";
}

// Lower-cases by Unicode rules, not byte by byte, so UTF-8 names with letters outside ASCII
// compare correctly.
icu::UnicodeString lowered(const std::string& text)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toLower(icu::Locale::getDefault());
    return u;
}

// Whether a sensor belongs to a core cluster: its name contains the kind's word, ignoring case under the
// user's locale. Sensor names repeat on every sample, so each pair is compared once per process.
bool sensorMatches(const std::string& name, CoreKind kind)
{
    // Entries are never removed or recomputed, so a result keeps the locale that was the default
    // when its pair was first compared. The map grows with the number of distinct names, not with
    // the number of samples.
    static std::unordered_map<std::string, bool> sensorMatchCache;
    const std::string word(rawValue(kind));
    // The kind is part of the key because the same name can match one cluster and not the other.
    std::string key = word + "|" + name;
    if (auto it = sensorMatchCache.find(key); it != sensorMatchCache.end())
        return it->second;
    // indexOf gives -1 when the word is absent and 0 when the name starts with it, hence the
    // comparison with 0.
    const bool match = lowered(name).indexOf(lowered(word)) >= 0;
    sensorMatchCache.emplace(std::move(key), match);
    return match;
}

// Maps each core to a position on the heat gradient, then to a colour. The result has one entry
// per element of cpu.perCore in the same order, so callers can pair them by index.
std::vector<RGBAColor> coreColors(const CPUMetrics& cpu, const ThermalMetrics& thermal, bool dark)
{
    const std::vector<ColorStop>& stops = dark ? Theme::Palette::heatStops() : Theme::Palette::heatStopsLight();
    // The cores of a cluster share its few sensors: each position is worked out once (the light cap of
    // coreTemperatureColors with it), not once per core on every sample.
    std::vector<std::pair<double, RGBAColor>> seen;
    // A linear search is enough for the few distinct positions of one call. Exact equality of
    // doubles works here because cores on the same sensor run the same arithmetic on the same
    // input.
    auto at = [&](double position) {
        for (const auto& [p, c] : seen)
            if (p == position)
                return c;
        RGBAColor c = sample(stops, position, !dark);
        // Only the light appearance is capped, in two passes, 0.17 first and 0.095 on its result.
        // Dark colours stay as sampled.
        c = dark ? c : cappingLuminance(cappingLuminance(c, 0.17), 0.095);
        seen.emplace_back(position, c);
        return c;
    };
    std::vector<RGBAColor> colors;
    colors.reserve(cpu.perCore.size());

    // Without any CPU temperature the load stands in, through heatPosition, which has its own
    // scale and not the Celsius one used below.
    if (!MetricReadings::coresHaveTemperature(thermal)) {
        for (const CoreLoad& core : cpu.perCore)
            colors.push_back(at(Theme::Palette::heatPosition(core.total)));
        return colors;
    }

    const std::vector<double> p = MetricReadings::clusterTemps(thermal, CoreKind::performance);
    const std::vector<double> e = MetricReadings::clusterTemps(thermal, CoreKind::efficiency);
    // Used for a core whose cluster has no matching sensor, or whose kind is neither of the two.
    // The CPU temperature is preferred, then the hottest one, then 50 °C, which lands at (50 - 35)
    // / 60 = 0.25.
    const double fallback = thermal.cpuC.value_or(thermal.hottestC().value_or(50));
    // Each cluster has its own counter, so interleaved core kinds don't disturb each other. The
    // modulo reuses sensors when cores outnumber them: with 3 sensors, five performance cores take
    // 0, 1, 2, 0, 1. The emptiness checks keep the modulo from dividing by zero.
    std::size_t pi = 0;
    std::size_t ei = 0;
    for (const CoreLoad& core : cpu.perCore) {
        double celsius = fallback;
        if (core.kind == CoreKind::performance && !p.empty())
            celsius = p[pi++ % p.size()];
        else if (core.kind == CoreKind::efficiency && !e.empty())
            celsius = e[ei++ % e.size()];
        // Maps 35 °C to 0 and 95 °C to 1, so 65 °C gives 0.5. Temperatures outside that span give
        // positions below 0 or above 1, which are passed on unclamped.
        colors.push_back(at((celsius - 35) / 60));
    }
    return colors;
}

} // namespace

namespace MetricReadings {

std::string batteryTimeText(const BatteryMetrics& battery)
{
    // A full battery wins over any time estimate that is still present in the sample.
    if (battery.fullyCharged)
        return "Charged";
    // The estimate is in minutes and the formatter is given seconds: 65 minutes becomes 3900. The
    // same number counts towards full or towards empty depending on the charging flag.
    if (battery.timeRemainingMin) {
        const std::string d = Format::duration(static_cast<double>(*battery.timeRemainingMin) * 60);
        return battery.charging ? "Full in " + d : d + " left";
    }
    if (battery.pluggedIn && !battery.charging)
        return "On power adapter";
    // Reached without an estimate, either while charging or while running unplugged.
    return "Calculating\u2026";
}

std::optional<std::string> batteryPowerText(const BatteryMetrics& battery)
{
    // On power the candidates are tried from most to least specific: the flow into the battery,
    // the system's draw, then the adapter's wattage. The block returns in every case, so the
    // unplugged rules below never apply to a plugged-in battery.
    if (battery.pluggedIn) {
        // A charging flow under 0.5 W is passed over in favour of the system's draw. The magnitude
        // is tested because the reading may be signed.
        if (battery.charging && battery.watts && std::fabs(*battery.watts) >= 0.5)
            return wattage(*battery.watts) + " in";
        if (battery.systemWatts && *battery.systemWatts >= 0.5)
            return wattage(*battery.systemWatts) + " system";
        if (battery.adapterWatts)
            return "On " + std::to_string(*battery.adapterWatts) + " W adapter";
        return std::nullopt;
    }
    // 0.05 W is about the smallest value that one decimal shows as 0.1, so a smaller one, which
    // would read "0.0 W", moves on to the system's draw.
    if (battery.watts && std::fabs(*battery.watts) >= 0.05)
        return wattage(*battery.watts) + (battery.charging ? " in" : " draw");
    // Unlike the plugged-in branch this one has no minimum, so even a very small system draw is
    // shown before giving up.
    if (battery.systemWatts)
        return wattage(*battery.systemWatts) + " system";
    return std::nullopt;
}

std::string symbol(MetricDetail detail)
{
    switch (detail) {
    case MetricDetail::cpu: return "cpu";
    case MetricDetail::memory: return "memorychip";
    case MetricDetail::network: return "network";
    case MetricDetail::disk: return "internaldrive";
    case MetricDetail::battery: return "battery.75percent";
    case MetricDetail::heat: return "thermometer.medium";
    case MetricDetail::gpu: return "square.stack.3d.up.fill";
    case MetricDetail::qelReport: return "pawprint.fill";
    case MetricDetail::weather: return "cloud.sun.fill";
    }
    // Not reached for the enumerators above; it gives a value outside them a defined result.
    return "cpu";
}

const MetricColor& color(MetricDetail detail)
{
    switch (detail) {
    case MetricDetail::cpu: return Theme::Palette::cpu();
    case MetricDetail::memory: return Theme::Palette::memory();
    case MetricDetail::network: return Theme::Palette::netDown();
    case MetricDetail::disk: return Theme::Palette::disk();
    case MetricDetail::battery: return Theme::Palette::battery();
    case MetricDetail::heat: return Theme::Palette::heat();
    case MetricDetail::gpu: return Theme::Palette::gpu();
    // The report and the weather take their colours from the card table by name. These strings
    // must match the ones overviewCardColor compares, or the CPU's colours come back instead.
    case MetricDetail::qelReport: return overviewCardColor("qelReport");
    case MetricDetail::weather: return overviewCardColor("weather");
    }
    return Theme::Palette::cpu();
}

std::string storageUsedOfTotal(std::int64_t used, std::int64_t total)
{
    // The total alone fixes the unit. For 494,000,000,000 bytes the exponent is 3, so
    // 245,000,000,000 used bytes are divided by 1000^3 and give 245.
    const Format::ScaledParts whole = Format::scaledParts(static_cast<double>(total), 1000);
    const double u = static_cast<double>(used) / std::pow(1000.0, whole.exponent);
    // Less than one of the total's units, zero included, would lose its detail there, so the used
    // amount is scaled by itself and carries its own unit: 900 MB against a terabyte is only
    // 0.0009.
    if (u < 1)
        return Format::scaledParts(static_cast<double>(used), 1000).parts.joined() + " of " + whole.parts.joined();
    // Keeps about three significant digits: 245, 24.5 or 2.45. The unit is printed once, after the
    // total.
    const int decimals = u >= 100 ? 0 : u >= 10 ? 1 : 2;
    return Format::fixed(u, decimals) + " of " + whole.parts.joined();
}

std::vector<double> clusterTemps(const ThermalMetrics& thermal, CoreKind kind)
{
    std::vector<double> temps;
    for (const TemperatureSensor& sensor : thermal.sensors) {
        // The group is tested first, so names of sensors outside the CPU group never enter the
        // memo. A name containing neither cluster's word is left out of both lists.
        if (sensor.group == SensorGroup::cpu && sensorMatches(sensor.name, kind))
            temps.push_back(sensor.celsius);
    }
    return temps;
}

std::vector<RGBAColor> coreTemperatureColors(const CPUMetrics& cpu, const ThermalMetrics& thermal, bool dark)
{
    return coreColors(cpu, thermal, dark);
}

StatusLevel batteryLevel(const BatteryMetrics& battery)
{
    // External power wins over the charge, so even 5 % counts as ok while plugged in.
    if (battery.charging || battery.pluggedIn)
        return StatusLevel::ok;
    // Both limits are inclusive: 10 % is already critical and 20 % already warn, while 21 % is ok.
    const double fraction = static_cast<double>(battery.percent) / 100;
    if (fraction <= 0.1)
        return StatusLevel::critical;
    if (fraction <= 0.2)
        return StatusLevel::warn;
    return StatusLevel::ok;
}

StatusLevel memoryLevel(MemoryPressure pressure)
{
    switch (pressure) {
    case MemoryPressure::normal: return StatusLevel::ok;
    case MemoryPressure::warning: return StatusLevel::warn;
    case MemoryPressure::critical: return StatusLevel::critical;
    }
    return StatusLevel::ok;
}

bool coresHaveTemperature(const ThermalMetrics& thermal)
{
    // coreColors branches on this same test, so a caller can use it to tell which scale the
    // colours came from.
    return thermal.cpuC.has_value() || std::any_of(thermal.sensors.begin(), thermal.sensors.end(),
                                                   [](const TemperatureSensor& s) { return s.group == SensorGroup::cpu; });
}

// Both greys are translucent, so the surface behind the core shows through.
RGBAColor unmeasuredCoreColor(bool dark) { return dark ? RGBAColor{1, 1, 1, 0.38} : RGBAColor{0, 0, 0, 0.3}; }

StatusLevel heatLevel(const ThermalMetrics& thermal)
{
    // The thermal state sets the starting level, with serious and critical sharing the top one.
    // Temperature can raise that level but never lower it.
    StatusLevel state = StatusLevel::ok;
    switch (thermal.state) {
    case ThermalState::nominal: state = StatusLevel::ok; break;
    case ThermalState::fair: state = StatusLevel::warn; break;
    case ThermalState::serious:
    case ThermalState::critical: state = StatusLevel::critical; break;
    }
    const std::optional<double> hottest = thermal.hottestC();
    // Without a temperature the thermal state decides alone.
    if (!hottest)
        return state;
    const double h = *hottest / 100;
    if (h >= 0.95)
        return StatusLevel::critical;
    // Taking the maximum keeps a critical state critical at 85 °C while lifting ok to warn. It
    // depends on StatusLevel's values being ordered from ok up to critical.
    if (h >= 0.8)
        return std::max(state, StatusLevel::warn);
    return state;
}

std::optional<StatusLevel> heatStatus(const ThermalMetrics& thermal)
{
    // Checked before heatLevel, whose result can't tell an unmeasured machine from a cool one.
    if (heatUnmeasured(thermal))
        return std::nullopt;
    return heatLevel(thermal);
}

std::string interfaceText(const NetworkMetrics& network, bool compact)
{
    if (!network.online)
        return "Offline";
    // The VPN is handled before the plain kinds so that it is not lost. The compact form drops the
    // carrier, and a carrier that is neither Wi-Fi nor Ethernet leaves just "VPN".
    if (network.vpnInterface) {
        if (compact)
            return "VPN";
        if (network.interfaceKind == InterfaceKind::wifi)
            return "Wi-Fi + VPN";
        if (network.interfaceKind == InterfaceKind::ethernet)
            return "Ethernet + VPN";
        return "VPN";
    }
    if (network.interfaceKind == InterfaceKind::wifi)
        return "Wi-Fi";
    if (network.interfaceKind == InterfaceKind::ethernet)
        return "Ethernet";
    // The raw interface name appears only for an unrecognised kind without a VPN, and an empty
    // name counts as absent.
    if (network.interface && !network.interface->empty())
        return *network.interface;
    return "Online";
}

std::string interfaceSymbol(const NetworkMetrics& network)
{
    if (!network.online)
        return "wifi.slash";
    if (network.interfaceKind == InterfaceKind::wifi)
        return "wifi";
    // The cable also covers an unrecognised kind without a VPN. The lock is therefore left for a
    // VPN over an unrecognised kind; over Wi-Fi or Ethernet the carrier's symbol is kept.
    if (network.interfaceKind == InterfaceKind::ethernet || !network.vpnInterface)
        return "cable.connector";
    return "lock.shield";
}

} // namespace MetricReadings

std::string totalText(std::uint64_t bytes)
{
    const Format::Parts parts = Format::scaledParts(static_cast<double>(bytes), 1024).parts;
    std::string text = parts.text;
    auto endsWith = [&](std::string_view tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The two endings can't be confused: "2.00" ends in "00", not ".0", so it reaches the second
    // test. "16.0" becomes "16", while "1.50" matches neither and keeps its zero.
    if (endsWith(".0"))
        text.resize(text.size() - 2);
    else if (endsWith(".00"))
        text.resize(text.size() - 3);
    return text + " " + parts.unit;
}

std::string pressureLabel(MemoryPressure pressure)
{
    switch (pressure) {
    case MemoryPressure::normal: return "Pressure OK";
    case MemoryPressure::warning: return "Pressure high";
    case MemoryPressure::critical: return "Pressure critical";
    }
    return "Pressure OK";
}

std::vector<BarSegment> memorySegments(const MemoryMetrics& memory)
{
    // Prevents a division by zero before a real total is known. Shares are plain fractions of the
    // total, so 4 GB of 16 GB gives 0.25, and they are not adjusted to add up to 1.
    const double divisor = memory.total == 0 ? 1 : static_cast<double>(memory.total);
    auto segment = [&](const char* id, const char* title, std::uint64_t bytes, views::ColorPair color, bool hatched) {
        return BarSegment{id,    title,   static_cast<double>(bytes) / divisor,
                          color, hatched, Format::bytes(static_cast<double>(bytes))};
    };
    // App and cached use the same base colour, so the hatching is what tells them apart in the
    // bar.
    return {
        segment("app", "App", memory.app, Theme::Palette::memory().base, false),
        segment("wired", "Wired", memory.wired, Theme::Palette::wired().dynamic(), false),
        segment("compressed", "Compressed", memory.compressed, Theme::Palette::gpu().base, false),
        segment("cached", "Cached", memory.cached, Theme::Palette::memory().base, true),
    };
}

} // namespace qelvane
