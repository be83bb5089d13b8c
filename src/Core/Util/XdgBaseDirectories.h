#pragma once

#include "Core/Util/HomeFolder.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace qelvane {

// The user's base folders as the XDG base-directory rules give them: a variable counts only when it holds an
// absolute path, else the folder under the home folder; in the search lists a relative entry is skipped, and
// an unset or empty list gives the standard one. The one place the app reads these variables and HOME.
class XdgBaseDirectories {
public:
    explicit XdgBaseDirectories(HomeFolder::EnvironmentLookup environment = HomeFolder::processEnvironment);

    // The process's own environment, for callers that do not inject one.
    static const XdgBaseDirectories& process();

    // $HOME when absolute, else the password database's entry (HomeFolder::find).
    std::optional<std::filesystem::path> home() const;
    // The home-based folders are absent only when their variable does not count and no home is known.
    std::optional<std::filesystem::path> dataHome() const; // XDG_DATA_HOME, ~/.local/share
    std::optional<std::filesystem::path> configHome() const; // XDG_CONFIG_HOME, ~/.config
    std::optional<std::filesystem::path> cacheHome() const; // XDG_CACHE_HOME, ~/.cache
    std::optional<std::filesystem::path> stateHome() const; // XDG_STATE_HOME, ~/.local/state
    // XDG_RUNTIME_DIR when absolute; it has no fallback.
    std::optional<std::filesystem::path> runtimeDir() const;
    std::vector<std::filesystem::path> dataDirs() const; // XDG_DATA_DIRS, /usr/local/share:/usr/share
    std::vector<std::filesystem::path> configDirs() const; // XDG_CONFIG_DIRS, /etc/xdg

private:
    std::optional<std::filesystem::path> absolute(const char* name) const;
    std::optional<std::filesystem::path> homeBased(const char* name, const char* underHome) const;
    std::vector<std::filesystem::path> searchList(const char* name, std::vector<std::filesystem::path> standard) const;

    HomeFolder::EnvironmentLookup m_environment;
};

} // namespace qelvane
