#include "Core/Settings/DefaultsFile.h"
#include "Core/Util/AppDataLocation.h"
#include "Core/Util/HomeFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace qelvane {
namespace {

// The account's own entry, as the tests' oracle.
std::filesystem::path accountHome()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

HomeFolder::EnvironmentLookup withHome(std::optional<std::string> home)
{
    return [home](const char* name) { return std::string(name) == "HOME" ? home : std::nullopt; };
}

TEST(HomeFolder, AnAbsoluteHomeWinsAndAnythingElseAsksTheAccount)
{
    EXPECT_EQ(HomeFolder::find(withHome("/home/u")), std::filesystem::path("/home/u"));
    for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>(""),
                                                  std::optional<std::string>("relative/dir")}) {
        SCOPED_TRACE(home.value_or("(unset)"));
        EXPECT_EQ(HomeFolder::find(withHome(home)), accountHome());
    }
}

TEST(HomeFolder, TheDataAndSettingsFoldersAgreeOnTheHomeFolder)
{
    for (const char* home : {"/home/u", "relative/dir", ""}) {
        SCOPED_TRACE(home);
        const auto expected = HomeFolder::find(withHome(home)).value();
        EXPECT_EQ(AppDataLocation::directory(AppDataLocation::defaultAppId, withHome(home)),
                  expected / ".local/share/Qelvane");
        EXPECT_EQ(DefaultsFile::standardPath(nullptr, home), expected / ".config/qelvane/defaults.json");
    }
}

} // namespace
} // namespace qelvane
