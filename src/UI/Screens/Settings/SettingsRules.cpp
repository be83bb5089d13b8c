#include "UI/Screens/Settings/SettingsRules.h"

#include "Model/AppInfo.h"
#include "Core/Settings/GeneralSettings.h"
#include "Core/Settings/NotificationSettings.h"
#include "Core/Util/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane::SettingsRules {

int enabledNotifications(const NotificationSettings& n, const GeneralSettings& general, bool hasBattery)
{
    const std::array<bool, kNotificationSwitches> on{
        n.highCPU.get(),
        n.highTemperature.get(),
        hasBattery && n.batteryLow.get(),
        hasBattery && n.batteryFull.get(),
        n.diskAlmostFull.get(),
        n.memoryCritical.get(),
        n.achievementUnlocked.get(),
        general.checkInReminders.get(),
    };
    return static_cast<int>(std::count(on.begin(), on.end(), true));
}

int offeredNotifications(bool hasBattery) { return hasBattery ? kNotificationSwitches : kNotificationSwitches - 2; }

std::string notificationsSummary(int enabled, bool denied, int total)
{
    if (enabled == 0)
        return "Off";
    if (denied)
        return "Unavailable";
    return std::to_string(enabled) + " of " + std::to_string(total) + " on";
}

namespace {

// A whole number as text; what is not a number shows as 0.
std::string whole(double value) { return std::to_string(truncatedInt(value).value_or(0)); }

} // namespace

std::string highCPUText(double fraction) { return Format::percent(fraction); }
std::string batteryText(double percent) { return whole(percent) + "%"; }
std::string diskText(double gigabytes) { return whole(gigabytes) + " GB"; }

std::optional<std::int64_t> truncatedInt(double value)
{
    const double t = std::trunc(value);
    // 2^63 is exactly representable; anything at or past it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(t) || t >= limit || t < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::optional<std::string> showMascotCaption(bool showMascot)
{
    if (showMascot)
        return std::nullopt;
    return "Text only. A small glyph shows if text is off too";
}

std::optional<std::string> speedSourceCaption(LoadSource source)
{
    if (source != LoadSource::busiest)
        return std::nullopt;
    return "Whichever of CPU, GPU, memory or network works hardest";
}

std::optional<std::string> highCPUCaption(bool on)
{
    if (!on)
        return std::nullopt;
    return "Above this for 2 minutes";
}

double positionFromSensitivity(double sensitivity) { return 2 * (1 - sensitivity); }
double sensitivityFromPosition(double position) { return 1 - position / 2; }

std::string sensitivitySubtitle(double s)
{
    if (s < 0.62)
        return "Sprints at the first hint of work";
    if (s < 0.88)
        return "Balanced, the way Vadiz likes it";
    return "Saves the zoomies for real load";
}

double curveY(double x, double s, double h)
{
    const double clamped = std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
    return h - (h - 2) * std::pow(clamped, s) - 1;
}

std::vector<CurvePoint> curvePoints(double s, double w, double h)
{
    constexpr int segments = 24;
    std::vector<CurvePoint> points;
    points.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        const double x = static_cast<double>(i) / segments;
        points.push_back({w * x, curveY(x, s, h)});
    }
    return points;
}

CurvePoint loadMarker(double load, double s, double w, double h)
{
    const double l = std::isfinite(load) ? std::clamp(load, 0.0, 1.0) : 0.0;
    return {w * l, curveY(l, s, h)};
}

std::string cardID(MetricDetail detail)
{
    if (detail == MetricDetail::qelReport)
        return "qelreport";
    return std::string(rawValue(detail));
}

const std::vector<MetricDetail>& defaultChipCards()
{
    static const std::vector<MetricDetail> cards{
        MetricDetail::cpu,  MetricDetail::memory,  MetricDetail::network,   MetricDetail::disk,    MetricDetail::gpu,
        MetricDetail::heat, MetricDetail::battery, MetricDetail::qelReport, MetricDetail::weather,
    };
    return cards;
}

int visibleCards(const std::vector<MetricDetail>& cards, const std::vector<std::string>& hidden)
{
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), [&](MetricDetail card) {
        return std::find(hidden.begin(), hidden.end(), cardID(card)) == hidden.end();
    }));
}

std::string chipCount(const std::vector<MetricDetail>& cards, const std::vector<std::string>& hidden)
{
    return std::to_string(visibleCards(cards, hidden)) + " of " + std::to_string(cards.size());
}

std::vector<std::string> toggledChip(const std::vector<std::string>& hidden, const std::string& id)
{
    std::vector<std::string> out = hidden;
    if (std::find(out.begin(), out.end(), id) == out.end())
        out.push_back(id);
    else
        std::erase(out, id);
    return out;
}

std::vector<MetricDetail> offeredChipCards(const std::vector<MetricDetail>& cards,
                                           const std::function<bool(const std::string& id)>& available)
{
    std::vector<MetricDetail> out;
    for (MetricDetail card : cards)
        if (!available || available(cardID(card)))
            out.push_back(card);
    return out;
}

std::vector<std::pair<MenuBarTextMetric, std::string>> textMetricChoices(bool hasGPU, bool hasBattery,
                                                                         MenuBarTextMetric current,
                                                                         bool hasTemperature)
{
    using M = MenuBarTextMetric;
    const std::pair<M, const char*> all[] = {{M::none, "None"},      {M::cpu, "CPU %"},
                                             {M::memory, "Memory %"}, {M::gpu, "GPU %"},
                                             {M::cpuTemperature, "CPU temp"}, {M::network, "Network"},
                                             {M::battery, "Battery %"}};
    std::vector<std::pair<M, std::string>> out;
    for (const auto& [metric, title] : all) {
        const bool missing = (metric == M::gpu && !hasGPU) || (metric == M::battery && !hasBattery) ||
            (metric == M::cpuTemperature && !hasTemperature);
        if (!missing || metric == current)
            out.emplace_back(metric, title);
    }
    return out;
}

bool showsTextPosition(MenuBarTextMetric metric, std::optional<bool> trayDrawsText)
{
    return metric != MenuBarTextMetric::none && trayDrawsText != std::optional<bool>(false);
}

std::array<std::vector<MetricDetail>, 3> chipRows(const std::vector<MetricDetail>& cards)
{
    std::array<std::vector<MetricDetail>, 3> rows;
    for (std::size_t i = 0; i < cards.size(); ++i)
        rows[i < 4 ? 0 : i < 7 ? 1 : 2].push_back(cards[i]);
    return rows;
}

std::string versionText(const AppInfo& info) { return "Version " + info.version + " (" + info.build + ")"; }

} // namespace qelvane::SettingsRules
