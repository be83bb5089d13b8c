#include "Core/Util/ISO8601.h"
#include "Metrics/Models/MetricsJSON.h"
#include "Metrics/SampleSnapshots.h"
#include "Support/NestedJSON.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using nlohmann::json;
using test::fullSnapshot;

TEST(MetricsJSON, RoundTripsEqual)
{
    for (const MetricsSnapshot& snapshot :
         {fullSnapshot(), fullSnapshot(812345678.123456789), MetricsSnapshot::empty()}) {
        const json encoded = encodeMetricsSnapshot(snapshot);
        auto decoded = parseMetricsSnapshot(encoded.dump());
        ASSERT_TRUE(decoded) << encoded.dump();
        EXPECT_EQ(*decoded, snapshot);
    }
}

TEST(MetricsJSON, KeysAreTheFieldNamesAndAbsentFieldsAreLeftOut)
{
    const json empty = encodeMetricsSnapshot(MetricsSnapshot::empty());
    EXPECT_FALSE(empty.contains("memory"));
    EXPECT_FALSE(empty.contains("battery"));
    EXPECT_FALSE(empty["system"].contains("bootDate"));
    EXPECT_TRUE(empty["timestamp"].is_string());

    const json full = encodeMetricsSnapshot(fullSnapshot());
    EXPECT_EQ(full["cpu"]["perCore"][0]["kind"], "efficiency");
    EXPECT_EQ(full["memory"]["pressure"], "warning");
    EXPECT_EQ(full["network"]["interfaceKind"], "wifi");
    EXPECT_EQ(full["thermal"]["sensors"][0]["group"], "soc");
    EXPECT_TRUE(full["processes"]["topCPU"][0]["isPrivileged"].is_boolean());
    EXPECT_TRUE(full["memory"]["total"].is_number_integer());
    EXPECT_FALSE(full["disks"]["volumes"][0].contains("id"));
}

json mutated(void (*change)(json&))
{
    json j = encodeMetricsSnapshot(fullSnapshot());
    change(j);
    return j;
}

TEST(MetricsJSON, AProcessRowsStartTimeStaysInMemory)
{
    ProcessRow row;
    row.pid = 42;
    row.name = "sleep";
    row.startTicks = 123456;
    const json encoded = row;
    EXPECT_FALSE(encoded.contains("startTicks"));
    EXPECT_EQ(encoded.get<ProcessRow>().startTicks, std::nullopt);
}

TEST(MetricsJSON, StrictReadingTable)
{
    struct Case {
        const char* what;
        void (*change)(json&);
        bool reads;
    };
    const Case cases[] = {
        {"no memory", [](json& j) { j.erase("memory"); }, true},
        {"null battery", [](json& j) { j["battery"] = nullptr; }, true},
        {"no gpu", [](json& j) { j.erase("gpu"); }, true},
        {"unknown keys anywhere",
         [](json& j) {
             j["extra"] = 1;
             j["cpu"]["perCore"][0]["x"] = "y";
         },
         true},
        {"whole number written as real", [](json& j) { j["battery"]["percent"] = 35.0; }, true},
        {"no network", [](json& j) { j.erase("network"); }, false},
        {"no cpu", [](json& j) { j.erase("cpu"); }, false},
        {"null core kind", [](json& j) { j["cpu"]["perCore"][0]["kind"] = nullptr; }, false},
        {"unknown core kind", [](json& j) { j["cpu"]["perCore"][0]["kind"] = "Performance"; }, false},
        {"row without isPrivileged", [](json& j) { j["processes"]["topCPU"][0].erase("isPrivileged"); }, false},
        {"string for a number", [](json& j) { j["cpu"]["total"] = "0.5"; }, false},
        {"fraction for an integer", [](json& j) { j["battery"]["percent"] = 35.5; }, false},
        {"negative unsigned", [](json& j) { j["memory"]["total"] = -1; }, false},
        {"pid out of range", [](json& j) { j["processes"]["topCPU"][0]["pid"] = 4294967296LL; }, false},
        {"number for a bool", [](json& j) { j["network"]["online"] = 1; }, false},
        {"wrong type in an optional", [](json& j) { j["thermal"]["cpuC"] = "hot"; }, false},
        {"bad date", [](json& j) { j["timestamp"] = "2026-02-30T00:00:00Z"; }, false},
        {"list element broken", [](json& j) { j["thermal"]["fans"][0]["rpm"] = nullptr; }, false},
        {"object for a list", [](json& j) { j["cpu"]["loadAvg"] = json::object(); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeMetricsSnapshot(mutated(c.change)).has_value(), c.reads) << c.what;
    EXPECT_FALSE(parseMetricsSnapshot("[1, 2"));
    EXPECT_FALSE(decodeMetricsSnapshot(json::array()));
}

TEST(MetricsJSON, NestingDeeperThanTheLimitIsRefused)
{
    // Unknown keys are ignored, however deep, as long as the whole document is within the limit.
    const std::string snapshot = encodeMetricsSnapshot(MetricsSnapshot::empty()).dump();
    for (const auto& c : test::kNestingCases) {
        const std::string text = snapshot.substr(0, snapshot.size() - 1) + R"(,"note":)" +
            test::nestedArrays(c.depth - 1, "0") + "}";
        EXPECT_EQ(parseMetricsSnapshot(text).has_value(), c.accepted) << c.depth;
    }
}

TEST(ISO8601, Table)
{
    struct Case {
        const char* text;
        std::optional<double> unixSeconds;
    };
    const Case cases[] = {
        {"2001-01-01T00:00:00Z", 978307200.0},    {"2026-10-17T14:30:00+02:00", 1792240200.0},
        {"1969-12-31T23:59:59.5Z", -0.5},         {"0001-01-01T00:00:00Z", -62135596800.0},
        {"0000-12-30T00:00:00Z", -62135769600.0}, {"2024-02-29T12:00:00Z", 1709208000.0},
        {"2023-02-29T12:00:00Z", std::nullopt},   {"2026-10-17 14:30:00Z", std::nullopt},
        {"2026-10-17T14:30:00", std::nullopt},    {"2026-10-17T14:30:00.Z", std::nullopt},
    };
    for (const Case& c : cases) {
        auto date = ISO8601::parse(c.text);
        EXPECT_EQ(date.has_value(), c.unixSeconds.has_value()) << c.text;
        if (date && c.unixSeconds) {
            EXPECT_EQ(date->unixSeconds(), *c.unixSeconds) << c.text;
        }
    }
    EXPECT_EQ(ISO8601::text(Date()), "2001-01-01T00:00:00Z");
    EXPECT_EQ(ISO8601::text(Date::fromSecondsSinceReferenceDate(-0.25)), "2000-12-31T23:59:59.75Z");
    EXPECT_EQ(ISO8601::text(Date::fromUnixSeconds(-62135596800.0)), "0001-01-01T00:00:00Z");
    // Dates far from the reference read back bit for bit.
    for (double seconds : {Date::distantPast().secondsSinceReferenceDate(), 812345678.123456789, -1234.000123, 1e-9}) {
        const Date date = Date::fromSecondsSinceReferenceDate(seconds);
        EXPECT_EQ(ISO8601::parse(ISO8601::text(date)), date) << ISO8601::text(date);
    }
}

} // namespace
} // namespace qelvane
