#include "Platform/Shell/SystemMonitorLookup.h"

#include <QStandardPaths>
#include <QString>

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

std::string SystemMonitorLookup::installed()
{
    // The desktops' own system monitors, in no particular order; the first one installed is the one.
    static const char* const candidates[] = {
        "gnome-system-monitor", "plasma-systemmonitor", "ksysguard",
        "mate-system-monitor",  "xfce4-taskmanager",    "lxtask",
    };
    for (const char* name : candidates) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return program.toStdString();
    }
    return {};
}

} // namespace qelvane
