#include "Model/WeatherGreetingFont.h"
#include "Debug/Weather/WeatherCLI.h"
#include "Debug/Weather/WeatherPolishCLI.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qelvane {
namespace weather_polish_test {

// A private, empty folder removed at the end.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qelvane-polish-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    bool empty() const { return std::filesystem::is_empty(path); }
};

// Every check passes, except that with our rounded face (Comfortaa) "Good evening in Tokyo, Orwen" is set a
// little wider than the greeting's 258 pt, so the greeting rightly drops the name there.
void expectAllPass(const nlohmann::json& report)
{
    ASSERT_EQ(report["checks"].size(), 28u);
    int failed = 0;
    for (const auto& check : report["checks"]) {
        EXPECT_EQ(check.size(), 3u);
        EXPECT_TRUE(check.contains("detail"));
        if (check["pass"] == true)
            continue;
        ++failed;
        if (check["name"] == "greeting.partlyCloudyEvening" &&
            weatherGreetingWidth("Good evening in Tokyo, Orwen") > 258)
            EXPECT_EQ(check["detail"]["got"], "Good evening in Tokyo");
        else
            ADD_FAILURE() << check.dump();
    }
    EXPECT_EQ(report["failed"], failed);
    EXPECT_EQ(report["passed"], 28 - failed);
}

} // namespace weather_polish_test

using namespace weather_polish_test;

TEST(WeatherPolishCLITest, TheChecksRunAndNothingIsWrittenWithoutAFolder)
{
    gfx::ensureGuiApplication();
    ScratchFolder cwd;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd.path);
    std::ostringstream out, err;
    const std::optional<int> code = WeatherCLI::run({"qelvane", "--weather-polish"}, out, err, {});
    std::filesystem::current_path(previous);

    EXPECT_EQ(err.str(), "");
    const nlohmann::json report = nlohmann::json::parse(out.str());
    EXPECT_EQ(code, report["failed"] == 0 ? 0 : 1);
    expectAllPass(report);
    EXPECT_EQ(report["artifacts"], nlohmann::json::array());
    EXPECT_TRUE(cwd.empty());
    const std::vector<std::string> names{"chip.hugsShortName", "chip.capsLongName", "chip.compact",
                                         "greeting.sameZoneRain"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(report["checks"][i]["name"], names[i]);
    EXPECT_EQ(report["checks"][27]["name"], "copy.privacy");
}

TEST(WeatherPolishCLITest, AFolderGetsFourSkyRenders)
{
    gfx::ensureGuiApplication();
    ScratchFolder folder;
    const auto result = WeatherPolishCLI::runChecks((folder.path / "nested").string());
    expectAllPass(result.report);
    const std::vector<std::string> names{"live-rain-night", "live-snow-day", "live-snow-night",
                                         "live-thunderstorm-night"};
    ASSERT_EQ(result.report["artifacts"].size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::filesystem::path path = result.report["artifacts"][i].get<std::string>();
        EXPECT_EQ(path, folder.path / "nested" / (names[i] + ".png"));
        std::ifstream file(path, std::ios::binary);
        char header[24] = {};
        ASSERT_TRUE(file.read(header, sizeof header)) << path;
        const auto be32 = [&](int at) {
            return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
                (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
        };
        EXPECT_EQ(be32(16), 752u) << path;
        EXPECT_EQ(be32(20), 256u) << path;
    }
}

TEST(WeatherPolishCLITest, AnUnwritableFolderLeavesNoArtifactsAndTheSameChecks)
{
    gfx::ensureGuiApplication();
    ScratchFolder folder;
    const auto blocker = folder.path / "file";
    std::ofstream(blocker) << "not a folder";
    const auto result = WeatherPolishCLI::runChecks((blocker / "out").string());
    expectAllPass(result.report);
    EXPECT_EQ(result.report["failed"], result.failed);
    EXPECT_EQ(result.report["artifacts"], nlohmann::json::array());
}

TEST(WeatherPolishCLITest, AReportThatCannotBePrintedExitsOne)
{
    const WeatherPolishCLI::Result passing{nlohmann::json{{"checks", nlohmann::json::array()}, {"failed", 0}}, 0};
    const WeatherPolishCLI::Result failing{nlohmann::json{{"checks", nlohmann::json::array()}, {"failed", 1}}, 1};
    std::ostringstream out, err, broken;
    broken.setstate(std::ios::badbit);
    EXPECT_EQ(WeatherPolishCLI::print(passing, out, err), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str())["failed"], 0);
    EXPECT_EQ(WeatherPolishCLI::print(failing, out, err), 1);
    EXPECT_EQ(WeatherPolishCLI::print(passing, broken, err), 1);
}

} // namespace qelvane
