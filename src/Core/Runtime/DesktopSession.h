#pragma once

#include "Core/Util/HomeFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// What the user's session says about itself through the environment: the desktop, the display servers, the
// buses, the locale and the time zone. The one place the app reads these variables; each answer is read
// when asked, so a variable a test or the program changes is seen at once. Values that are set but empty
// count as unset, except TZ, where an empty value means UTC.
class DesktopSession {
public:
    explicit DesktopSession(HomeFolder::EnvironmentLookup environment = HomeFolder::processEnvironment);

    // The process's own environment, for callers that do not inject one.
    static const DesktopSession& process();

    // XDG_CURRENT_DESKTOP's names, in order ("ubuntu:GNOME" gives two).
    std::vector<std::string> currentDesktops() const;
    // Whether one of those names is `name`, ignoring ASCII case.
    bool runsDesktop(std::string_view name) const;
    std::optional<std::string> sessionType() const; // XDG_SESSION_TYPE: "x11", "wayland", "tty"
    std::optional<std::string> sessionId() const; // XDG_SESSION_ID
    std::optional<std::string> x11Display() const; // DISPLAY
    std::optional<std::string> waylandDisplay() const; // WAYLAND_DISPLAY
    // DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS.
    std::optional<std::string> busAddress(bool sessionBus) const;
    // The locale of one category ("TIME", "MEASUREMENT", "MESSAGES"): LC_ALL, then LC_<category>, then LANG.
    std::optional<std::string> locale(std::string_view category) const;
    // LANGUAGE's list of languages, in order of preference.
    std::vector<std::string> languages() const;
    // TZ exactly as set (empty included); absent when unset.
    std::optional<std::string> timeZone() const;

private:
    std::optional<std::string> nonEmpty(const char* name) const;

    HomeFolder::EnvironmentLookup m_environment;
};

} // namespace qelvane
