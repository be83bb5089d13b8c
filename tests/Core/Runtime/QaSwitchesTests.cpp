#include "Core/Runtime/QaSwitches.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qelvane {
namespace {

// Every switch the README and --help document, written out here rather than taken from names().
const char* const kDocumentedSwitches[] = {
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

QaSwitches::Lookup switchLookup(const std::map<std::string, std::string>& variables)
{
    return [variables](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST(QaSwitches, EachDocumentedVariableLandsInTheRecord)
{
    for (const char* name : kDocumentedSwitches) {
        const QaSwitches alone = QaSwitches::read(switchLookup({{name, std::string("value of ") + name}}));
        EXPECT_EQ(alone.value(name), std::string("value of ") + name) << name;
        EXPECT_TRUE(alone.has(name)) << name;
        for (const char* other : kDocumentedSwitches) {
            if (std::string_view(other) != name) {
                EXPECT_FALSE(alone.has(other)) << name << " set " << other;
            }
        }
    }
    EXPECT_EQ(QaSwitches::names().size(), std::size(kDocumentedSwitches)) << "a switch the README does not list";
}

TEST(QaSwitches, PresentEvenWhenEmpty)
{
    const QaSwitches record = QaSwitches::read(switchLookup({{"QELVANE_QA_NO_HEADER", ""}}));
    EXPECT_TRUE(record.has("QELVANE_QA_NO_HEADER"));
    EXPECT_EQ(record.value("QELVANE_QA_NO_HEADER"), "");
    EXPECT_FALSE(record.has("QELVANE_HEADER_DEMO"));
}

TEST(QaSwitches, TakesNoOtherVariable)
{
    // The worker and allocator variables pass between a process and its own copy before options exist.
    const QaSwitches record = QaSwitches::read(switchLookup({{"QELVANE_SNAPSHOT_WORKER", "5"},
                                                             {"QELVANE_DEFAULT_MALLOC", "1"},
                                                             {"QELVANE_MALLOC_REEXEC", "1"},
                                                             {"HOME", "/h"}}));
    EXPECT_EQ(record, QaSwitches());
    for (const char* name : {"QELVANE_SNAPSHOT_WORKER", "QELVANE_DEFAULT_MALLOC", "QELVANE_MALLOC_REEXEC", "HOME"})
        EXPECT_FALSE(QaSwitches::isSwitch(name)) << name;
}

TEST(QaSwitches, SetAndClear)
{
    QaSwitches record;
    record.set("QELVANE_SHOP_SLOW", "4").set("QELVANE_QA_NO_HEADER");
    EXPECT_EQ(record.value("QELVANE_SHOP_SLOW"), "4");
    EXPECT_EQ(record.value("QELVANE_QA_NO_HEADER"), "");
    record.set("QELVANE_SHOP_SLOW", std::nullopt);
    EXPECT_FALSE(record.has("QELVANE_SHOP_SLOW"));
}

TEST(QaSwitches, LookupAnswersSwitchesFromTheRecordAndOthersFromTheFallback)
{
    QaSwitches record;
    record.set("QELVANE_WEATHER_CACHE", "/tmp/w.json");
    const auto lookup = record.lookup(switchLookup({{"XDG_DATA_HOME", "/d"}, {"QELVANE_WHATS_NEW", "1"}}));
    EXPECT_EQ(lookup("QELVANE_WEATHER_CACHE"), "/tmp/w.json");
    EXPECT_EQ(lookup("XDG_DATA_HOME"), "/d");
    EXPECT_EQ(lookup("QELVANE_WHATS_NEW"), std::nullopt) << "a switch comes only from the record";
    EXPECT_EQ(record.lookup()("XDG_DATA_HOME"), std::nullopt);
}

} // namespace
} // namespace qelvane
