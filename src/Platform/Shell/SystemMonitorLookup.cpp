#include "Platform/Shell/SystemMonitorLookup.h"

#include "Core/Runtime/DesktopSession.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cctype>

namespace qelvane {

SystemMonitorLookup::SystemMonitorLookup(Finder find, Clock now) : m_find(std::move(find)), m_now(std::move(now)) {}

const std::string& SystemMonitorLookup::program()
{
    if (!m_searchedAt || m_now() - *m_searchedAt >= kLifetime)
        return refreshed();
    return m_program;
}

const std::string& SystemMonitorLookup::refreshed()
{
    m_program = m_find();
    m_searchedAt = m_now();
    return m_program;
}

namespace {

struct DesktopMonitors {
    const char* desktop; // as XDG_CURRENT_DESKTOP names it
    std::vector<const char*> programs;
};

// Each desktop's own system monitor; desktops built on GNOME's parts use GNOME's.
const std::vector<DesktopMonitors>& desktopMonitors()
{
    static const std::vector<DesktopMonitors> table = {
        {"GNOME", {"gnome-system-monitor"}},
        {"Unity", {"gnome-system-monitor"}},
        {"X-Cinnamon", {"gnome-system-monitor"}},
        {"Budgie", {"gnome-system-monitor"}},
        {"KDE", {"plasma-systemmonitor", "ksysguard"}},
        {"MATE", {"mate-system-monitor"}},
        {"XFCE", {"xfce4-taskmanager"}},
        {"LXQt", {"qps"}},
        {"LXDE", {"lxtask"}},
    };
    return table;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::vector<std::string> SystemMonitorLookup::candidates(const DesktopSession& session)
{
    std::vector<std::string> out;
    const auto add = [&out](const char* program) {
        if (std::find(out.begin(), out.end(), program) == out.end())
            out.emplace_back(program);
    };
    for (const std::string& name : session.currentDesktops())
        for (const DesktopMonitors& entry : desktopMonitors())
            if (sameName(name, entry.desktop))
                for (const char* program : entry.programs)
                    add(program);
    for (const DesktopMonitors& entry : desktopMonitors())
        for (const char* program : entry.programs)
            add(program);
    return out;
}

std::string SystemMonitorLookup::installed()
{
    for (const std::string& name : candidates(DesktopSession::process())) {
        const QString program = QStandardPaths::findExecutable(QString::fromStdString(name));
        if (!program.isEmpty())
            return program.toStdString();
    }
    return {};
}

} // namespace qelvane
