#include "Core/Util/AppDataLocation.h"

#include "Core/Util/HomeFolder.h"
#include "Core/Util/PosixFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace qelvane::AppDataLocation {

namespace fs = std::filesystem;

std::optional<std::string> processEnvironment(const char* name) { return HomeFolder::processEnvironment(name); }

namespace {

std::optional<fs::path> absolute(const std::optional<std::string>& text)
{
    if (!text || text->empty() || (*text)[0] != '/')
        return std::nullopt;
    return fs::path(*text);
}

std::string folderName(std::string_view appId)
{
    if (appId.empty() || appId == defaultAppId)
        return "Qelvane";
    std::string name = "Qelvane-";
    for (char c : appId) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-' || c == '_';
        name += safe ? c : '_';
    }
    return name;
}

} // namespace

fs::path directory(std::string_view appId, const EnvironmentLookup& environment)
{
    fs::path base;
    if (auto dataHome = absolute(environment("XDG_DATA_HOME")))
        base = *dataHome;
    else
        base = HomeFolder::find(environment).value_or(fs::temp_directory_path()) / ".local" / "share";
    return base / folderName(appId);
}

std::optional<fs::path> ensureDirectory(std::string_view appId, const EnvironmentLookup& environment)
{
    const fs::path folder = directory(appId, environment);
    // Missing folders, the data folder's parents included, are made 0700 whatever the umask.
    if (PosixFile::makePrivateDirectories(folder))
        return std::nullopt;
    // An existing folder may have been made with wider rights.
    ::chmod(folder.c_str(), 0700);
    return folder;
}

} // namespace qelvane::AppDataLocation
