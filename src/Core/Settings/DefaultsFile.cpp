#include "Core/Settings/DefaultsFile.h"

#include "Core/Runtime/Log.h"
#include "Core/Util/DamagedFile.h"
#include "Core/Util/FileDescriptor.h"
#include "Core/Util/HomeFolder.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Util/JSONParse.h"
#include "Core/Util/PosixFile.h"
#include "Core/Util/XdgBaseDirectories.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace qelvane {
namespace {

// Without an absolute XDG_CONFIG_HOME or any known home folder, the root's .config, as it always was.
std::filesystem::path pathUnder(const XdgBaseDirectories& directories)
{
    return directories.configHome().value_or("/.config") / "qelvane" / "defaults.json";
}

} // namespace

DefaultsFile::DefaultsFile(std::filesystem::path path, Stamp stamp) : m_path(std::move(path)), m_stamp(std::move(stamp))
{
    load();
}

std::filesystem::path DefaultsFile::standardPath() { return pathUnder(XdgBaseDirectories::process()); }

std::filesystem::path DefaultsFile::standardPath(const char* xdgConfigHome, const char* home)
{
    return pathUnder(XdgBaseDirectories([=](const char* name) -> std::optional<std::string> {
        const std::string_view variable(name);
        const char* value = variable == "XDG_CONFIG_HOME" ? xdgConfigHome : variable == "HOME" ? home : nullptr;
        return value ? std::optional<std::string>(value) : std::nullopt;
    }));
}

std::string DefaultsFile::utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

const nlohmann::json* DefaultsFile::find(const std::string& key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &*it;
}

void DefaultsFile::set(const std::string& key, std::optional<nlohmann::json> value)
{
    const auto it = m_values.find(key);
    if (value) {
        // Same kind and same value: the file already says this.
        if (it != m_values.end() && it->type() == value->type() && *it == *value)
            return;
        m_values[key] = std::move(*value);
    } else {
        if (it == m_values.end())
            return;
        m_values.erase(it);
    }
    const bool written = save();
    if (!written && m_lastWriteSucceeded)
        Log::debug("settings", "could not write " + m_path.string() + "; keeping settings in memory");
    m_lastWriteSucceeded = written;
}

void DefaultsFile::load()
{
    const PosixFile::ReadResult read = PosixFile::readRegular(m_path, kLargestFile);
    if (read.status == PosixFile::ReadResult::Status::missing)
        return;
    auto parsed = read.status == PosixFile::ReadResult::Status::ok ? JSONParse::parse(read.bytes) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        keepBrokenFileAside();
        return;
    }
    m_values = std::move(*parsed);
}

void DefaultsFile::keepBrokenFileAside()
{
    const std::string base = m_path.filename().string() + ".broken-" + m_stamp();
    // A second broken file within one second gets "-1", then "-2"...
    const DamagedFile::Outcome kept = DamagedFile::moveAside(
        m_path, [&base](int n) { return n == 0 ? base : base + "-" + std::to_string(n); }, kBrokenFileNames);
    m_brokenFileKeptAt = kept.keptAt;
    if (!kept.keptAt)
        m_mustNotReplace = true; // never write over a file that could not be kept
    Log::debug("settings",
               kept.keptAt ? "unreadable " + m_path.string() + " kept as " + kept.keptAt->string() + "; using defaults"
                           : "unreadable " + m_path.string() + " could not be moved aside; using defaults");
}

bool DefaultsFile::save() const
{
    if (m_mustNotReplace)
        return false;
    const std::filesystem::path directory = m_path.parent_path();
    if (!directory.empty() && PosixFile::makePrivateDirectories(directory) != std::error_code())
        return false;
    // Text that is not UTF-8 is written with replacement characters rather than losing the whole file.
    const std::string text = JSONOutput::libraryText(m_values, 2) + "\n";

    return !PosixFile::replaceFile(m_path, text);
}

} // namespace qelvane
