#include "Core/Util/JSONOutput.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

namespace qelvane {
namespace json_output_test {

using Json = nlohmann::json;
using namespace std::chrono;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string compact(const Json& value, JSONSlash slash = JSONSlash::Plain)
{
    return JSONOutput::text(value, {JSONLayout::Compact, slash}).value_or("<absent>");
}

TEST(JSONOutputTest, SortsKeysAtEveryLevelInPrettyForm)
{
    Json ordered = Json::object();
    ordered["zeta"] = 1;
    ordered["alpha"] = Json{{"b", true}, {"a", nullptr}};
    ordered["Mid"] = Json::array({Json{{"y", 2}, {"x", 1}}});
    const auto text = JSONOutput::text(ordered, JSONFormat::report());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "{\n"
              "  \"Mid\" : [\n"
              "    {\n"
              "      \"x\" : 1,\n"
              "      \"y\" : 2\n"
              "    }\n"
              "  ],\n"
              "  \"alpha\" : {\n"
              "    \"a\" : null,\n"
              "    \"b\" : true\n"
              "  },\n"
              "  \"zeta\" : 1\n"
              "}");
}

TEST(JSONOutputTest, SortsKeysOfInsertionOrderedTrees)
{
    nlohmann::ordered_json ordered;
    ordered["b"] = 2;
    ordered["a"] = 1;
    ordered["\xC3\xA9"] = 3; // é sorts after every ASCII key
    ordered["B"] = 0;
    EXPECT_EQ(compact(Json(ordered)), "{\"B\":0,\"a\":1,\"b\":2,\"\xC3\xA9\":3}");
}

TEST(JSONOutputTest, CompactFormIsOneLineWithoutSpaces)
{
    const Json value = {{"list", {1, 2, Json::object(), Json::array()}}, {"text", "a b"}};
    EXPECT_EQ(compact(value), "{\"list\":[1,2,{},[]],\"text\":\"a b\"}");
}

TEST(JSONOutputTest, SlashModes)
{
    const Json value = {{"path", "a/b"}};
    EXPECT_EQ(compact(value, JSONSlash::Plain), "{\"path\":\"a/b\"}");
    EXPECT_EQ(compact(value, JSONSlash::Escaped), "{\"path\":\"a\\/b\"}");
    EXPECT_EQ(JSONOutput::text(value, JSONFormat::escaped(JSONLayout::Pretty)), "{\n  \"path\" : \"a\\/b\"\n}");
    EXPECT_EQ(JSONOutput::text(value), "{\n  \"path\" : \"a/b\"\n}");
    // Keys follow the same rule as values.
    EXPECT_EQ(compact(Json{{"x/y", 1}}, JSONSlash::Escaped), "{\"x\\/y\":1}");
}

TEST(JSONOutputTest, EscapesQuotesBackslashesAndControlsButKeepsUnicode)
{
    const Json value = Json::array({std::string("q\"b\\n\n\t\r\b\f\x01\x1f\0", 13), "caf\xC3\xA9 \xF0\x9F\x90\x9F"});
    EXPECT_EQ(compact(value), "[\"q\\\"b\\\\n\\n\\t\\r\\b\\f\\u0001\\u001f\\u0000\",\"caf\xC3\xA9 \xF0\x9F\x90\x9F\"]");
}

TEST(JSONOutputTest, ReplacesMalformedUtf8InsteadOfWritingInvalidJson)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a\xFFz", "a\xEF\xBF\xBDz"}, // byte that never starts a sequence
        {"a\xC3", "a\xEF\xBF\xBD"}, // truncated at the end
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compact(Json::array({c.input})), "[\"" + c.expected + "\"]") << c.input;
        EXPECT_TRUE(Json::accept(compact(Json::array({c.input}))));
    }
}

TEST(JSONOutputTest, NumbersAreShortestWithoutExponent)
{
    struct Case {
        Json value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {Json(2.0), "2"},
        {Json(0.1), "0.1"},
        {Json(0.30000000000000004), "0.30000000000000004"}, // direct doubles read back unchanged
        {Json(1e21), "1000000000000000000000"},
        {Json(1.5e-7), "0.00000015"},
        {Json(-3.25), "-3.25"},
        {Json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compact(Json::array({c.value})), "[" + c.expected + "]") << c.expected;
        if (c.value.is_number_float()) {
            EXPECT_EQ(Json::parse(c.expected).get<double>(), c.value.get<double>()) << c.expected;
        }
    }
}

TEST(JSONOutputTest, RefusesTreesItCannotEncodeWithoutPartialText)
{
    const std::vector<Json> refused = {
        Json{{"fine", 1}, {"bad", kNaN}},
        Json::array({1, Json::array({-kInfinity})}),
        Json{{"inf", kInfinity}},
        Json("a bare string root"),
        Json(42),
        Json(nullptr),
        Json::binary({1, 2, 3}),
    };
    for (const auto& value : refused) {
        EXPECT_FALSE(JSONOutput::text(value, JSONFormat::report())) << value.type_name();
        EXPECT_FALSE(JSONOutput::text(value, JSONFormat::escaped(JSONLayout::Compact))) << value.type_name();
    }
}

TEST(JSONOutputTest, NonFiniteDoublesBecomeNullThroughConversion)
{
    const Json report = {{"nan", JSONOutput::make(kNaN)},
                         {"inf", JSONOutput::make(kInfinity)},
                         {"list", JSONOutput::make(std::vector<double>{1.0, -kInfinity})}};
    EXPECT_EQ(compact(report), "{\"inf\":null,\"list\":[1,null],\"nan\":null}");
}

TEST(JSONOutputTest, DecimalRules)
{
    struct Case {
        double input;
        int places;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {1.23456, 4, "1.2346"},
        {-1.23456, 4, "-1.2346"}, // halves and all else symmetric about zero
        {0.00001, 4, "0"},
        {-0.00001, 4, "0"}, // no "-0"
        {0.30000000000000004, 4, "0.3"},
        {12.345678, 4, "12.3457"},
        {2.0, 4, "2"},
        {0.5, 0, "1"},
        {-0.5, 0, "-1"},
        {2.5, 0, "3"},
        {1.005, 2, "1"}, // 1.005 is stored just below, so the scaled value is below the half
        {123.456, 2, "123.46"},
        {1e300, 4, "1" + std::string(300, '0')}, // scaling would overflow: kept as is
        {-1.7976931348623157e308, 4, "-17976931348623157" + std::string(292, '0')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compact(Json::array({JSONOutput::decimal(c.input, c.places)})), "[" + c.expected + "]")
            << c.input << " to " << c.places << " places";
    }
}

TEST(JSONOutputTest, IsoDatesInUtcAtWholeSeconds)
{
    struct Case {
        system_clock::time_point time;
        std::string expected;
    };
    const auto march14 = sys_days{2026y / March / 14} + 9h + 30min;
    const std::vector<Case> cases = {
        {march14, "2026-03-14T09:30:00Z"},
        {march14 + 999ms, "2026-03-14T09:30:00Z"},
        {system_clock::time_point{}, "1970-01-01T00:00:00Z"},
        {sys_days{1969y / December / 31} + 23h + 59min + 59s + 500ms, "1969-12-31T23:59:59Z"},
        {sys_days{2024y / February / 29} + 23h + 59min + 59s, "2024-02-29T23:59:59Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ISO8601::wholeSeconds(c.time), c.expected);
    EXPECT_EQ(JSONOutput::make(march14), Json("2026-03-14T09:30:00Z"));
}

enum class Mood { Calm, Busy };
std::string rawValue(Mood mood) { return mood == Mood::Calm ? "calm" : "busy"; }
enum class Level : int { Low = 1, High = 9 };
int rawValue(Level level) { return static_cast<int>(level); }

struct Sample {
    double cpu = 0;
    std::optional<double> gpu;
    Mood mood = Mood::Calm;
};
Json jsonValue(const Sample& sample)
{
    return {{"cpu", JSONOutput::make(sample.cpu)},
            {"gpu", JSONOutput::make(sample.gpu)},
            {"mood", JSONOutput::make(sample.mood)}};
}

TEST(JSONOutputTest, MakeConvertsValues)
{
    EXPECT_EQ(JSONOutput::make(Mood::Busy), Json("busy"));
    EXPECT_EQ(JSONOutput::make(Level::High), Json(9));
    EXPECT_EQ(JSONOutput::make(std::int32_t{-7}), Json(std::int64_t{-7}));
    EXPECT_TRUE(JSONOutput::make(std::uint64_t{7}).is_number_unsigned());
    EXPECT_EQ(JSONOutput::make(true), Json(true));
    EXPECT_EQ(JSONOutput::make("text"), Json("text"));
    EXPECT_EQ(JSONOutput::make(1.5f), Json("1.5"));
    EXPECT_EQ(JSONOutput::make(std::filesystem::path("/tmp/a b/c.json")), Json("/tmp/a b/c.json"));

    // An absent optional field stays present as null.
    EXPECT_EQ(compact(JSONOutput::make(std::vector<Sample>{{0.123456, std::nullopt, Mood::Busy}})),
              "[{\"cpu\":0.1235,\"gpu\":null,\"mood\":\"busy\"}]");
    EXPECT_EQ(compact(JSONOutput::make(std::vector<std::optional<int>>{1, std::nullopt, 3})), "[1,null,3]");
}

TEST(JSONOutputTest, MakeTurnsMapKeysIntoText)
{
    EXPECT_EQ(compact(JSONOutput::make(std::map<int, std::string>{{10, "ten"}, {-2, "minus two"}, {9, "nine"}})),
              "{\"-2\":\"minus two\",\"10\":\"ten\",\"9\":\"nine\"}");
    EXPECT_EQ(compact(JSONOutput::make(std::map<Mood, int>{{Mood::Calm, 1}, {Mood::Busy, 2}})),
              "{\"busy\":2,\"calm\":1}");
    // Two keys with the same text: the later entry wins.
    EXPECT_EQ(compact(JSONOutput::make(std::map<double, int>{{1.00001, 1}, {1.00002, 2}})), "{\"1\":2}");
}

TEST(JSONOutputTest, PrintWritesOneLineOfTextOrTheErrorLine)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_TRUE(JSONOutput::print(Json{{"a", "x/y"}}, JSONFormat::report(), out, err));
    EXPECT_EQ(out.str(), "{\n  \"a\" : \"x/y\"\n}\n");
    EXPECT_EQ(err.str(), "");

    out.str("");
    EXPECT_FALSE(JSONOutput::print(Json{{"a", kNaN}}, JSONFormat::report(), out, err));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "qelvane: could not encode JSON\n");
}

TEST(JSONOutputTest, PrintToAFailedStreamIsNoSuccess)
{
    std::ostringstream out;
    std::ostringstream err;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(JSONOutput::print(Json{{"a", 1}}, JSONFormat::report(), out, err));
    EXPECT_EQ(err.str(), "qelvane: could not write the report\n");
}

class JSONOutputFileTest : public ::testing::Test {
protected:
    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    test::TempFolder m_folder{"qelvane-json-test"};
    std::filesystem::path m_dir = m_folder.path();
};

TEST_F(JSONOutputFileTest, WriteReplacesTheFileWithoutTrailingNewline)
{
    const auto path = m_dir / "report.json";
    std::ofstream(path) << "a much longer previous content that must not survive";
    std::ostringstream err;
    EXPECT_TRUE(JSONOutput::write(Json::array({1}), path, JSONFormat::report(), err));
    EXPECT_EQ(contents(path), "[\n  1\n]");
    EXPECT_EQ(err.str(), "");
}

TEST_F(JSONOutputFileTest, WriteFailuresGiveOneErrorLineWithThePath)
{
    const auto missingFolder = m_dir / "missing" / "report.json";
    std::ostringstream err;
    EXPECT_FALSE(JSONOutput::write(Json::array({1}), missingFolder, JSONFormat::report(), err));
    EXPECT_EQ(err.str(), "qelvane: could not write JSON to " + missingFolder.string() + "\n");

    const auto path = m_dir / "kept.json";
    std::ofstream(path) << "old";
    err.str("");
    EXPECT_FALSE(JSONOutput::write(Json::array({kInfinity}), path, JSONFormat::report(), err));
    EXPECT_EQ(err.str(), "qelvane: could not write JSON to " + path.string() + "\n");
    EXPECT_EQ(contents(path), "old"); // nothing encoded, nothing touched
}

} // namespace json_output_test
} // namespace qelvane
