#include "Platform/Linux/DesktopClockFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace qelvane;

TEST(DesktopClockFormat, AStrftimePatternsHourForm)
{
    struct Case {
        const char* pattern;
        std::optional<bool> hour24;
    };
    const Case cases[] = {
        {"%R", true},        {"%H:%M", true},       {"%a %-H:%M", true},   {"%k:%M:%S", true}, {"%T", true},
        {"%I:%M %p", false}, {"%l:%M", false},      {"%r", false},         {"%_I:%M %P", false},
        {"%Y-%m-%d", std::nullopt}, {"%X", std::nullopt}, {"%%H", std::nullopt}, {"", std::nullopt}, {"%", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopClockFormat::strftime24Hour(c.pattern), c.hour24) << c.pattern;
}

namespace {

std::string panel(const std::string& clockChildren, const std::string& clockName = "plugin-8")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="panels" type="array">
    <value type="int" value="1"/>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="applicationsmenu"/>
    <property name="plugin-5" type="string" value="systray">
      <property name="digital-time-format" type="string" value="%I:%M"/>
    </property>
    <property name=")" + clockName + R"(" type="string" value="clock")" +
        (clockChildren.empty() ? std::string("/>") : ">" + clockChildren + "</property>") + R"(
    <property name="plugin-9" type="string" value="clock">
      <property name="digital-time-format" type="string" value="%I:%M %p"/>
    </property>
  </property>
</channel>
)";
}

} // namespace

TEST(DesktopClockFormat, TheXfcePanelsFirstClockTells)
{
    struct Case {
        const char* name;
        std::string xml;
        std::optional<bool> hour24;
    };
    const Case cases[] = {
        {"Xfce's default format", panel(""), true},
        {"a 12-hour format", panel(R"(<property name="digital-time-format" type="string" value="%l:%M %p"/>)"),
         false},
        {"the older key", panel(R"(<property name="digital-format" type="string" value="%H:%M"/>)"), true},
        {"digital mode named", panel(R"(<property name="mode" type="uint" value="2"/>)"), true},
        {"an analog clock", panel(R"(<property name="mode" type="uint" value="0"/>)"), std::nullopt},
        {"the date alone", panel(R"(<property name="digital-layout" type="uint" value="2"/>)"), std::nullopt},
        {"no clock", R"(<channel name="xfce4-panel"><property name="plugins" type="empty">
            <property name="plugin-1" type="string" value="systray"/></property></channel>)",
         std::nullopt},
        {"not XML", "plugin-8 clock %I", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopClockFormat::xfcePanel24Hour(c.xml), c.hour24) << c.name;
}
