/*
 * Builds the application's name, version and build from a JSON object, with a default for each
 * value that is missing or not text. The same conversion fed with the compiled-in information has
 * to give the shared current() instance.
 */
#include "Model/AppInfo.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using Json = nlohmann::json;

// The name is taken from displayName, then name, then the default. A displayName of 7 is skipped
// as if absent, so "Runner" wins; a null document acts like an empty object.
TEST(AppInfoTest, TextValuesWinAndEverythingElseFallsBack)
{
    struct Case {
        Json information;
        std::string name;
        std::string version;
        std::string build;
    };
    const std::vector<Case> cases = {
        {Json::object(), "Qelvane", "0.0.0", "0"},
        {Json(nullptr), "Qelvane", "0.0.0", "0"},
        {{{"name", "Runner"}}, "Runner", "0.0.0", "0"},
        {{{"name", "Runner"}, {"displayName", "Runner Pro"}}, "Runner Pro", "0.0.0", "0"},
        {{{"displayName", 7}, {"name", "Runner"}}, "Runner", "0.0.0", "0"},
        {{{"build", 42}, {"version", "1.0"}}, "Qelvane", "1.0", "0"}, // a number is not a build text
        {{{"version", ""}}, "Qelvane", "", "0"}, // empty text is still text
    };
    for (const auto& c : cases) {
        const auto info = AppInfo::fromInformation(c.information);
        EXPECT_EQ(info.name, c.name) << c.information;
        EXPECT_EQ(info.version, c.version) << c.information;
        EXPECT_EQ(info.build, c.build) << c.information;
    }
    const auto bare = AppInfo::fromInformation(Json::object());
    EXPECT_EQ(bare.copyright, "\u00A9 Qelvane");
    EXPECT_FALSE(bare.minimumSystemVersion.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(bare.privacyURL.rfind("https://", 0), 0u);
}

TEST(AppInfoTest, CurrentCarriesTheCompiledVersionAndBuild)
{
    const auto& info = AppInfo::current();
    // Equal addresses show that repeated calls return one object, not a new copy each time.
    EXPECT_EQ(&info, &AppInfo::current());
    EXPECT_EQ(info, AppInfo::fromInformation(AppInfo::compiledInformation()));
    EXPECT_NE(info.version, "0.0.0");
    EXPECT_FALSE(info.build.empty());
}

} // namespace
} // namespace qelvane
