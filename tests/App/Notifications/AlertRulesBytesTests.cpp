#include "Model/Notifications/AlertRules.h"

#include <gtest/gtest.h>

// The exact bytes of alerts and decisions (kind, title, body in that order), and what hand-written ones read
// back as.
namespace qelvane {
namespace {

using nlohmann::json;
using D = AlertDecision;

TEST(AlertRulesBytes, WritesAlertsAndDecisionsInFieldOrder)
{
    struct Case {
        D decision;
        const char* bytes;
    };
    const Case cases[] = {
        {D::post(Alert{AlertKind::highTemperature, "Hot: 108\xC2\xB0" "F \xF0\x9F\x94\xA5", "Let it \"cool\"\n"}),
         R"({"post":{"_0":{"kind":"highTemperature","title":"Hot: 108°F 🔥","body":"Let it \"cool\"\n"}}})"},
        {D::post(Alert{AlertKind::purchase, "", ""}), R"({"post":{"_0":{"kind":"purchase","title":"","body":""}}})"},
        {D::suppressed(AlertKind::diskAlmostFull, ""), R"({"suppressed":{"_0":"diskAlmostFull","reason":""}})"},
        {D::suppressed(AlertKind::achievement, "budget \xE2\x80\x94 6/h"),
         R"({"suppressed":{"_0":"achievement","reason":"budget — 6/h"}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.decision.toJSON().dump(), c.bytes);
        if (const Alert* alert = c.decision.alert()) {
            EXPECT_EQ(AlertRules::toJSON(*alert).dump(), c.decision.toJSON()["post"]["_0"].dump());
        }
    }
}

TEST(AlertRulesBytes, ReadsHandWrittenDecisionsAsBefore)
{
    struct Case {
        const char* text;
        const char* rewrittenOrError;
    };
    const Case cases[] = {
        {R"({"post":{"_0":{"body":"b","title":"t","kind":"batteryLow","extra":1},"more":2},"note":3})",
         R"({"post":{"_0":{"kind":"batteryLow","title":"t","body":"b"}}})"},
        {R"({"suppressed":{"reason":"\u00e9","_0":"memoryCritical","x":null}})",
         R"({"suppressed":{"_0":"memoryCritical","reason":"é"}})"},
        // Refused.
        {R"({"post":{}})", R"(No value for key "_0".)"},
        {R"({"post":{"_0":null}})", "Expected an alert object."},
        {R"({"post":{"_0":[]}})", "Expected an alert object."},
        {R"({"post":{"_0":{}}})", R"(No value for key "kind".)"},
        {R"({"post":{"_0":{"kind":null,"title":"t","body":"b"}}})",
         "Cannot initialize Kind from invalid String value null"},
        {R"({"post":{"_0":{"kind":"lowCPU","title":"t","body":"b"}}})",
         R"(Cannot initialize Kind from invalid String value "lowCPU")"},
        {R"({"post":{"_0":{"kind":7,"title":"t","body":"b"}}})", "Cannot initialize Kind from invalid String value 7"},
        {R"({"post":{"_0":{"kind":"batteryLow","body":"b"}}})", R"(No string value for key "title".)"},
        {R"({"post":{"_0":{"kind":"batteryLow","title":null,"body":"b"}}})", R"(No string value for key "title".)"},
        {R"({"post":{"_0":{"kind":"batteryLow","title":"t","body":1}}})", R"(No string value for key "body".)"},
        {R"({"suppressed":{"reason":"r"}})", R"(No value for key "_0".)"},
        {R"({"suppressed":{"_0":null,"reason":"r"}})", "Cannot initialize Kind from invalid String value null"},
        {R"({"suppressed":{"_0":"highCPU"}})", R"(No string value for key "reason".)"},
        {R"({"suppressed":{"_0":"highCPU","reason":false}})", R"(No string value for key "reason".)"},
        {R"({"suppressed":"highCPU"})", R"(The value of case "suppressed" is not an object.)"},
        {R"({"posted":{}})", "Invalid number of keys found, expected one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = D::fromJSON(json::parse(c.text));
        EXPECT_EQ(read ? read.value().toJSON().dump() : read.error().message, c.rewrittenOrError);
    }
}

TEST(AlertRulesBytes, ReadsHandWrittenAlertsAsBefore)
{
    struct Case {
        const char* text;
        const char* rewrittenOrError;
    };
    const Case cases[] = {
        {R"({"title":"","body":"","kind":"achievement"})", R"({"kind":"achievement","title":"","body":""})"},
        {"null", "Expected an alert object."},
        {R"("batteryLow")", "Expected an alert object."},
        {R"({"kind":"batteryLow","title":"t"})", R"(No string value for key "body".)"},
        {R"({"title":7})", R"(No value for key "kind".)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = AlertRules::alertFromJSON(json::parse(c.text));
        EXPECT_EQ(read ? AlertRules::toJSON(read.value()).dump() : read.error().message, c.rewrittenOrError);
    }
}

} // namespace
} // namespace qelvane
