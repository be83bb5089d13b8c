#include "Core/Runtime/QaSwitches.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace qelvane {

const std::vector<std::string_view>& QaSwitches::names()
{
    // Not here: QELVANE_SNAPSHOT_WORKER, QELVANE_DEFAULT_MALLOC and QELVANE_MALLOC_REEXEC, which pass between
    // a process and the copy it starts before any options exist.
    static const std::vector<std::string_view> kNames = {
        "QELVANE_ALLOW_MULTIPLE",
        "QELVANE_DEBUG_LOG",
        "QELVANE_ENGINE_LOG",
        "QELVANE_FRAMECLOCK_STATS",
        "QELVANE_HEADER_DEMO",
        "QELVANE_LOG_PANEL_FRAME",
        "QELVANE_METRICS_TIMELINE",
        "QELVANE_MOCK_OVERRIDES",
        "QELVANE_NAV_SMOKE",
        "QELVANE_NOTIFY_FAKE_DATA",
        "QELVANE_PANEL_PERF",
        "QELVANE_PERF_OFF",
        "QELVANE_PERF_WATCH",
        "QELVANE_PUBLIC_IP_URL",
        "QELVANE_QA_GRANT_SECONDS",
        "QELVANE_QA_IDLE_SECONDS",
        "QELVANE_QA_NO_HEADER",
        "QELVANE_QA_NO_HOTKEY",
        "QELVANE_QA_NO_MOVE_OFFER",
        "QELVANE_QA_NO_NOTIFICATIONS",
        "QELVANE_QA_PROCESS_QUERY",
        "QELVANE_QA_REDUCE_MOTION",
        "QELVANE_QA_SEMANTICS",
        "QELVANE_QA_SKY_PHASE",
        "QELVANE_QA_TAB_SIGNAL",
        "QELVANE_QA_TRAY_PROTOCOL",
        "QELVANE_SHOP_BACK",
        "QELVANE_SHOP_PERF",
        "QELVANE_SHOP_PERF_VIEW",
        "QELVANE_SHOP_SLOW",
        "QELVANE_SKY_PERF",
        "QELVANE_SKY_RASTER_CHECK",
        "QELVANE_SNAPSHOT_PROCESSES",
        "QELVANE_TICKER_CHECK",
        "QELVANE_TICKER_DEMO",
        "QELVANE_TICKER_DEMO_APPEARANCE",
        "QELVANE_TICKER_DEMO_SPEED",
        "QELVANE_TICKER_DEMO_STEP",
        "QELVANE_UPDATES",
        "QELVANE_WEATHER_CACHE",
        "QELVANE_WEATHER_FORECAST_URL",
        "QELVANE_WEATHER_SEARCH_URL",
        "QELVANE_WHATS_NEW",
    };
    return kNames;
}

bool QaSwitches::isSwitch(std::string_view name) { return std::ranges::find(names(), name) != names().end(); }

QaSwitches QaSwitches::read(const Lookup& lookup)
{
    QaSwitches switches;
    for (std::string_view name : names()) {
        const std::string text(name);
        if (auto value = lookup(text.c_str()))
            switches.m_values.emplace(text, std::move(*value));
    }
    return switches;
}

QaSwitches QaSwitches::fromEnvironment()
{
    return read([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
}

QaSwitches& QaSwitches::set(std::string_view name, std::optional<std::string> value)
{
    assert(isSwitch(name) && "not a listed switch");
    if (value)
        m_values.insert_or_assign(std::string(name), std::move(*value));
    else if (const auto it = m_values.find(name); it != m_values.end())
        m_values.erase(it);
    return *this;
}

std::optional<std::string> QaSwitches::value(std::string_view name) const
{
    assert(isSwitch(name) && "not a listed switch");
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

QaSwitches::Lookup QaSwitches::lookup(Lookup others) const
{
    return [values = m_values, others = std::move(others)](const char* name) -> std::optional<std::string> {
        if (isSwitch(name)) {
            const auto it = values.find(std::string_view(name));
            return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
        }
        return others ? others(name) : std::nullopt;
    };
}

} // namespace qelvane
