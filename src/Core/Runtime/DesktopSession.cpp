#include "Core/Runtime/DesktopSession.h"

#include <algorithm>
#include <sstream>

namespace qelvane {

namespace {

std::vector<std::string> splitList(const std::optional<std::string>& value)
{
    std::vector<std::string> out;
    if (!value)
        return out;
    std::istringstream stream(*value);
    for (std::string part; std::getline(stream, part, ':');)
        if (!part.empty())
            out.push_back(part);
    return out;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

DesktopSession::DesktopSession(HomeFolder::EnvironmentLookup environment) : m_environment(std::move(environment)) {}

const DesktopSession& DesktopSession::process()
{
    static const DesktopSession session;
    return session;
}

std::optional<std::string> DesktopSession::nonEmpty(const char* name) const
{
    auto value = m_environment(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

std::vector<std::string> DesktopSession::currentDesktops() const { return splitList(nonEmpty("XDG_CURRENT_DESKTOP")); }

bool DesktopSession::runsDesktop(std::string_view name) const
{
    const auto desktops = currentDesktops();
    return std::any_of(desktops.begin(), desktops.end(), [name](const std::string& desktop) {
        return std::equal(desktop.begin(), desktop.end(), name.begin(), name.end(),
                          [](char a, char b) { return lower(a) == lower(b); });
    });
}

std::optional<std::string> DesktopSession::sessionType() const { return nonEmpty("XDG_SESSION_TYPE"); }

std::optional<std::string> DesktopSession::sessionId() const { return nonEmpty("XDG_SESSION_ID"); }

std::optional<std::string> DesktopSession::x11Display() const { return nonEmpty("DISPLAY"); }

std::optional<std::string> DesktopSession::waylandDisplay() const { return nonEmpty("WAYLAND_DISPLAY"); }

std::optional<std::string> DesktopSession::busAddress(bool sessionBus) const
{
    return nonEmpty(sessionBus ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SYSTEM_BUS_ADDRESS");
}

std::optional<std::string> DesktopSession::locale(std::string_view category) const
{
    if (auto all = nonEmpty("LC_ALL"))
        return all;
    if (auto own = nonEmpty(("LC_" + std::string(category)).c_str()))
        return own;
    return nonEmpty("LANG");
}

std::vector<std::string> DesktopSession::languages() const { return splitList(nonEmpty("LANGUAGE")); }

std::optional<std::string> DesktopSession::timeZone() const { return m_environment("TZ"); }

} // namespace qelvane
