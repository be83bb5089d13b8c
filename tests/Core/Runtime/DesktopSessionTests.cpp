#include "Core/Runtime/DesktopSession.h"

#include <gtest/gtest.h>

#include <map>

namespace qelvane {
namespace {

using Names = std::vector<std::string>;

DesktopSession sessionWith(std::map<std::string, std::string> variables)
{
    return DesktopSession([variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

TEST(DesktopSession, TheCurrentDesktopIsAListMatchedWithoutCase)
{
    const DesktopSession ubuntu = sessionWith({{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}});
    EXPECT_EQ(ubuntu.currentDesktops(), (Names{"ubuntu", "GNOME"}));
    EXPECT_TRUE(ubuntu.runsDesktop("gnome"));
    EXPECT_FALSE(ubuntu.runsDesktop("GNOM"));
    EXPECT_TRUE(sessionWith({{"XDG_CURRENT_DESKTOP", "XFCE"}}).runsDesktop("XFCE"));
    EXPECT_EQ(sessionWith({{"XDG_CURRENT_DESKTOP", ""}}).currentDesktops(), Names{});
    EXPECT_FALSE(sessionWith({}).runsDesktop("LXQt"));
}

TEST(DesktopSession, ALocaleComesFromLcAllThenItsCategoryThenLang)
{
    struct Case {
        std::map<std::string, std::string> variables;
        std::optional<std::string> time;
    };
    const std::vector<Case> cases = {
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_TIME", "de_DE"}, {"LANG", "en_GB"}}, "fr_FR.UTF-8"},
        {{{"LC_ALL", ""}, {"LC_TIME", "de_DE"}, {"LANG", "en_GB"}}, "de_DE"},
        {{{"LC_MESSAGES", "ja_JP"}, {"LANG", "en_GB"}}, "en_GB"},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionWith(c.variables).locale("TIME"), c.time);
    EXPECT_EQ(sessionWith({{"LANGUAGE", "pt_BR::pt"}}).languages(), (Names{"pt_BR", "pt"}));
}

TEST(DesktopSession, EmptyValuesCountAsUnsetButAnEmptyTimeZoneIsUtc)
{
    const DesktopSession empty = sessionWith({{"DISPLAY", ""},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"XDG_SESSION_TYPE", ""},
                                              {"DBUS_SESSION_BUS_ADDRESS", ""},
                                              {"TZ", ""}});
    EXPECT_EQ(empty.x11Display(), std::nullopt);
    EXPECT_EQ(empty.waylandDisplay(), std::nullopt);
    EXPECT_EQ(empty.sessionType(), std::nullopt);
    EXPECT_EQ(empty.busAddress(true), std::nullopt);
    EXPECT_EQ(empty.timeZone(), "");
    EXPECT_EQ(sessionWith({}).timeZone(), std::nullopt);
    const DesktopSession x11 = sessionWith({{"DISPLAY", ":1"},
                                            {"XDG_SESSION_TYPE", "x11"},
                                            {"XDG_SESSION_ID", "c2"},
                                            {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/dbus/system_bus_socket"}});
    EXPECT_EQ(x11.x11Display(), ":1");
    EXPECT_EQ(x11.sessionType(), "x11");
    EXPECT_EQ(x11.sessionId(), "c2");
    EXPECT_EQ(x11.busAddress(false), "unix:path=/run/dbus/system_bus_socket");
    EXPECT_EQ(x11.busAddress(true), std::nullopt);
}

} // namespace
} // namespace qelvane
