#include "App/Move/MoveToApplications.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qelvane {
namespace {

using MoveToApplications::Decision;

TEST(MoveToApplicationsTest, PathRules)
{
    const std::string home = "/home/ann";
    struct Case {
        std::string path;
        std::string standardized;
        Decision decision;
        std::string reason;
    };
    const Case cases[] = {
        {"/Applications/Qelvane.app", "/Applications/Qelvane.app", Decision::alreadyInApplications, "inside an Applications folder"},
        {"/Applications/Tools/Qelvane.app/", "/Applications/Tools/Qelvane.app", Decision::alreadyInApplications, "inside an Applications folder"},
        {"~/Applications/Qelvane.app", "/home/ann/Applications/Qelvane.app", Decision::alreadyInApplications, "inside an Applications folder"},
        {"/Applications", "/Applications", Decision::notNeeded, "developer or custom location"},
        {"/Volumes/x/AppTranslocation/y/Qelvane.app", "/Volumes/x/AppTranslocation/y/Qelvane.app", Decision::prompt,
         "App Translocation (quarantined app opened in place)"},
        {"/Volumes/Qelvane/Qelvane.app", "/Volumes/Qelvane/Qelvane.app", Decision::prompt, "running from a mounted disk image or volume"},
        {"/home/ann/Downloads/./x/../Qelvane.app", "/home/ann/Downloads/Qelvane.app", Decision::prompt, "running from Downloads"},
        {"/home/ann/Desktop/Qelvane.app", "/home/ann/Desktop/Qelvane.app", Decision::notNeeded, "developer or custom location"},
        {"build/./qelvane", "build/qelvane", Decision::notNeeded, "developer or custom location"},
    };
    for (const Case& c : cases) {
        const auto evaluation = MoveToApplications::evaluate(c.path, home);
        EXPECT_EQ(evaluation, (MoveToApplications::Evaluation{c.standardized, c.decision, c.reason})) << c.path;
    }
    EXPECT_FALSE(MoveToApplications::promptIfNeeded());
    EXPECT_EQ(MoveToApplications::wouldTranslocate("/Applications/Qelvane.app"), false);
}

TEST(MoveToApplicationsTest, CheckHarnessKeepsTheOrderOfThePaths)
{
    std::ostringstream out, err;
    EXPECT_EQ(MoveToApplications::runHarness({"/Volumes/a/Q.app", "/Applications/Q.app", "/opt/q"}, out, err), 0);
    const auto report = nlohmann::json::parse(out.str());
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0]["decision"], "prompt");
    EXPECT_EQ(report[1]["decision"], "alreadyInApplications");
    EXPECT_EQ(report[2], (nlohmann::json{{"path", "/opt/q"}, {"decision", "notNeeded"}, {"reason", "developer or custom location"}}));
}

struct Scratch {
    std::filesystem::path root = std::filesystem::temp_directory_path()
        / ("qelvane-move-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::optional<std::string> savedData;
    Scratch()
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "src/Qelvane/bin");
        std::filesystem::create_directories(root / "apps");
        std::ofstream(root / "src/Qelvane/bin/qelvane") << "new";
        if (const char* data = std::getenv("XDG_DATA_HOME")) savedData = data;
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    ~Scratch()
    {
        if (savedData) ::setenv("XDG_DATA_HOME", savedData->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root);
    }
};

TEST(MoveToApplicationsTest, CopyReplacesAnOlderCopyThroughTheTrash)
{
    Scratch s;
    std::filesystem::create_directories(s.root / "apps/Qelvane/bin");
    std::ofstream(s.root / "apps/Qelvane/bin/qelvane") << "old";
    std::ostringstream out, err;
    EXPECT_EQ(MoveToApplications::runCopyHarness((s.root / "src/Qelvane").string(), (s.root / "apps").string(), out, err), 0)
        << out.str();
    const auto report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["pass"], true);
    EXPECT_EQ(report["copyQuarantinedFiles"], 0);
    EXPECT_TRUE(report["sourceQuarantine"].is_null());
    std::ifstream copied(s.root / "apps/Qelvane/bin/qelvane");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "new");
    // The old copy sits in the Trash with its record; the source stays.
    EXPECT_TRUE(std::filesystem::exists(s.root / "data/Trash/files/Qelvane/bin/qelvane"));
    std::ifstream info(s.root / "data/Trash/info/Qelvane.trashinfo");
    const std::string record(std::istreambuf_iterator<char>(info), {});
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + (s.root / "apps/Qelvane").string() + "\nDeletionDate=", 0), 0u) << record;
    EXPECT_TRUE(std::filesystem::exists(s.root / "src/Qelvane"));
}

TEST(MoveToApplicationsTest, AnotherProgramOfTheSameNameBlocksTheCopy)
{
    Scratch s;
    std::filesystem::create_directories(s.root / "apps/Qelvane");
    std::ofstream(s.root / "apps/Qelvane/other") << "x";
    std::ostringstream out, err;
    EXPECT_EQ(MoveToApplications::runCopyHarness((s.root / "src/Qelvane").string(), (s.root / "apps").string(), out, err), 1);
    const auto report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["error"], "Another program named Qelvane is already in " + (s.root / "apps").string() + ".");
    EXPECT_EQ(report["pass"], false);
    EXPECT_FALSE(report.contains("copy"));
    EXPECT_TRUE(std::filesystem::exists(s.root / "apps/Qelvane/other"));
}

} // namespace
} // namespace qelvane
