#include "Core/Util/XdgBaseDirectories.h"

#include <gtest/gtest.h>

#include <map>
#include <pwd.h>
#include <unistd.h>

namespace qelvane {
namespace {

using Paths = std::vector<std::filesystem::path>;

XdgBaseDirectories directoriesWith(std::map<std::string, std::string> variables)
{
    return XdgBaseDirectories([variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

TEST(XdgBaseDirectories, AnAbsoluteVariableWinsAndAnythingElseFallsBackUnderHome)
{
    struct Case {
        std::optional<std::string> value;
        std::string expectedUnderHome; // empty: the value itself
    };
    const std::vector<Case> cases = {
        {"/x/base", ""}, {std::nullopt, "fallback"}, {"", "fallback"}, {"relative/dir", "fallback"}};
    struct Folder {
        const char* variable;
        const char* underHome;
        std::optional<std::filesystem::path> (XdgBaseDirectories::*read)() const;
    };
    const std::vector<Folder> folders = {
        {"XDG_DATA_HOME", ".local/share", &XdgBaseDirectories::dataHome},
        {"XDG_CONFIG_HOME", ".config", &XdgBaseDirectories::configHome},
        {"XDG_CACHE_HOME", ".cache", &XdgBaseDirectories::cacheHome},
        {"XDG_STATE_HOME", ".local/state", &XdgBaseDirectories::stateHome},
    };
    for (const Folder& folder : folders)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(folder.variable) + " = " + c.value.value_or("(unset)"));
            std::map<std::string, std::string> variables{{"HOME", "/home/u"}};
            if (c.value)
                variables[folder.variable] = *c.value;
            const auto got = (directoriesWith(variables).*folder.read)();
            ASSERT_TRUE(got);
            EXPECT_EQ(*got,
                      c.expectedUnderHome.empty() ? std::filesystem::path(*c.value)
                                                  : std::filesystem::path("/home/u") / folder.underHome);
        }
}

TEST(XdgBaseDirectories, WithoutAUsableHomeTheAccountsFolderIsTheBase)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    EXPECT_EQ(directoriesWith({{"HOME", "relative"}}).cacheHome(), std::filesystem::path(entry->pw_dir) / ".cache");
    EXPECT_EQ(directoriesWith({}).home(), std::filesystem::path(entry->pw_dir));
}

TEST(XdgBaseDirectories, TheRuntimeFolderHasNoFallback)
{
    EXPECT_EQ(directoriesWith({{"XDG_RUNTIME_DIR", "/run/user/1000"}}).runtimeDir(),
              std::filesystem::path("/run/user/1000"));
    EXPECT_EQ(directoriesWith({{"HOME", "/home/u"}}).runtimeDir(), std::nullopt);
    EXPECT_EQ(directoriesWith({{"XDG_RUNTIME_DIR", "run/user"}}).runtimeDir(), std::nullopt);
}

TEST(XdgBaseDirectories, SearchListsSkipRelativeEntriesAndDefaultWhenNothingCounts)
{
    EXPECT_EQ(directoriesWith({}).dataDirs(), (Paths{"/usr/local/share", "/usr/share"}));
    EXPECT_EQ(directoriesWith({}).configDirs(), (Paths{"/etc/xdg"}));
    EXPECT_EQ(directoriesWith({{"XDG_DATA_DIRS", "/opt/share::relative:/usr/share"}}).dataDirs(),
              (Paths{"/opt/share", "/usr/share"}));
    EXPECT_EQ(directoriesWith({{"XDG_DATA_DIRS", "relative:"}}).dataDirs(), (Paths{"/usr/local/share", "/usr/share"}));
    EXPECT_EQ(directoriesWith({{"XDG_CONFIG_DIRS", "/etc/xdg/xfce4:/etc/xdg"}}).configDirs(),
              (Paths{"/etc/xdg/xfce4", "/etc/xdg"}));
}

} // namespace
} // namespace qelvane
