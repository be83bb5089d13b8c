#include "Platform/Linux/XdgAutostartLoginItem.h"

#include "Core/Util/XdgBaseDirectories.h"
#include "Core/Util/AppDataLocation.h"
#include "Core/Util/AtomicFileWrite.h"
#include "Core/Util/PosixFile.h"
#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <cstdlib>
#include <sstream>
#include <string_view>
#include <system_error>

namespace qelvane {

namespace {

// Whether the entry's main group asks not to be started: Hidden=true, or a desktop's own off switch.
bool isSwitchedOff(const std::filesystem::path& entry)
{
    // The user may keep the entry as a link; a FIFO or a huge file there is no entry of ours.
    const PosixFile::ReadResult read = PosixFile::readRegular(entry, 1 << 20, PosixFile::Links::follow);
    std::istringstream in(read.bytes);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '#')
            continue;
        if (text.front() == '[') {
            inMainGroup = text == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(text.substr(0, equals));
        const std::string_view value = trimmed(text.substr(equals + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return true;
    }
    return false;
}

// One argument of an Exec key: in double quotes with ", `, $ and \ escaped, then the backslashes of that
// escaped again for the string value.
std::string execArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%"; // a literal percent, not a field code
        else
            value += c;
    }
    return value;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(std::filesystem::path autostartFolder, std::string appId,
                                             std::optional<std::filesystem::path> executable)
    : m_folder(std::move(autostartFolder)), m_appId(std::move(appId)), m_executable(std::move(executable))
{}

std::filesystem::path XdgAutostartLoginItem::userAutostartFolder()
{
    return XdgBaseDirectories::process().configHome().value_or(".config") / "autostart";
}

XdgAutostartLoginItem XdgAutostartLoginItem::live()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    std::optional<std::filesystem::path> known;
    // A replaced or removed executable shows as "... (deleted)": it cannot be started at login.
    if (!error && !executable.empty() && std::filesystem::exists(executable, error))
        known = executable;
    return XdgAutostartLoginItem(userAutostartFolder(), std::string(AppDataLocation::defaultAppId), known);
}

std::filesystem::path XdgAutostartLoginItem::entryPath() const { return m_folder / (m_appId + ".desktop"); }

std::string XdgAutostartLoginItem::entryText(const std::filesystem::path& executable)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Qelvane\n"
           "Comment=System monitor with a running mascot in the tray\n"
           "Exec=" +
        execArgument(executable.string()) +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
}

int XdgAutostartLoginItem::status() const
{
    std::error_code error;
    if (std::filesystem::is_regular_file(entryPath(), error) && !isSwitchedOff(entryPath()))
        return enabled;
    return m_executable ? notRegistered : notFound;
}

bool XdgAutostartLoginItem::registerItem()
{
    // A line break would end the Exec line early: such a path is not written.
    if (!m_executable || m_executable->string().find_first_of("\n\r") != std::string::npos)
        return false;
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return false;
    const auto text = entryText(*m_executable);
    return writeFileAtomically(entryPath(), std::as_bytes(std::span(text.data(), text.size())));
}

bool XdgAutostartLoginItem::unregisterItem()
{
    std::error_code error;
    std::filesystem::remove(entryPath(), error);
    return !error;
}

} // namespace qelvane
