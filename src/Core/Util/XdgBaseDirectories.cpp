#include "Core/Util/XdgBaseDirectories.h"

#include <sstream>
#include <string>

namespace qelvane {

XdgBaseDirectories::XdgBaseDirectories(HomeFolder::EnvironmentLookup environment)
    : m_environment(std::move(environment))
{}

const XdgBaseDirectories& XdgBaseDirectories::process()
{
    static const XdgBaseDirectories directories;
    return directories;
}

std::optional<std::filesystem::path> XdgBaseDirectories::home() const { return HomeFolder::find(m_environment); }

std::optional<std::filesystem::path> XdgBaseDirectories::absolute(const char* name) const
{
    if (const auto value = m_environment(name); value && !value->empty() && (*value)[0] == '/')
        return std::filesystem::path(*value);
    return std::nullopt;
}

std::optional<std::filesystem::path> XdgBaseDirectories::homeBased(const char* name, const char* underHome) const
{
    if (auto set = absolute(name))
        return set;
    if (const auto folder = home())
        return *folder / underHome;
    return std::nullopt;
}

std::vector<std::filesystem::path> XdgBaseDirectories::searchList(const char* name,
                                                                  std::vector<std::filesystem::path> standard) const
{
    std::vector<std::filesystem::path> out;
    if (const auto value = m_environment(name)) {
        std::istringstream stream(*value);
        for (std::string part; std::getline(stream, part, ':');)
            if (!part.empty() && part[0] == '/')
                out.emplace_back(part);
    }
    return out.empty() ? standard : out;
}

std::optional<std::filesystem::path> XdgBaseDirectories::dataHome() const
{
    return homeBased("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> XdgBaseDirectories::configHome() const
{
    return homeBased("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> XdgBaseDirectories::cacheHome() const
{
    return homeBased("XDG_CACHE_HOME", ".cache");
}

std::optional<std::filesystem::path> XdgBaseDirectories::stateHome() const
{
    return homeBased("XDG_STATE_HOME", ".local/state");
}

std::optional<std::filesystem::path> XdgBaseDirectories::runtimeDir() const { return absolute("XDG_RUNTIME_DIR"); }

std::vector<std::filesystem::path> XdgBaseDirectories::dataDirs() const
{
    return searchList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::vector<std::filesystem::path> XdgBaseDirectories::configDirs() const
{
    return searchList("XDG_CONFIG_DIRS", {"/etc/xdg"});
}

} // namespace qelvane
