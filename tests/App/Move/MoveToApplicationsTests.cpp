/*
 * Checks when the program offers to move itself into the user's programs folder and what a move
 * leaves on disk. The first tests pass plain paths and compare the decisions and reasons; the
 * others work on small fake archives in a Scratch folder, through the copy harness, move or
 * promptIfNeeded. Offer stands in for the user and the desktop: it answers the prompt's callbacks
 * and records what was asked, shown, logged and relaunched. Copies carry the text "new" or "old"
 * as their program, which tells the tests which one ended up where.
 */
#include "App/Move/MoveToApplications.h"
#include "Model/AppInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace qelvane {
namespace {

using MoveToApplications::Decision;

// The home folder is passed in, so the results don't depend on who runs the test.
TEST(MoveToApplicationsTest, PathRules)
{
    const std::string home = "/home/ann";
    struct Case {
        std::string path;
        std::string standardized;
        Decision decision;
        std::string reason;
    };
    // A folder doesn't count as lying inside itself: /usr and /home/ann/.local/opt/qelvane are
    // notNeeded, while the listed programs beneath them are alreadyInApplications. Dot segments
    // are resolved before the rules apply, so Downloads/./x/../qelvane-0.1.0 becomes
    // Downloads/qelvane-0.1.0. A leading ~ becomes the given home, and a relative path stays
    // relative.
    const Case cases[] = {
        {"/home/ann/.local/opt/qelvane/0.2.0/bin/qelvane", "/home/ann/.local/opt/qelvane/0.2.0/bin/qelvane",
         Decision::alreadyInApplications, "inside your programs folder"},
        {"~/.local/opt/qelvane/current/qelvane", "/home/ann/.local/opt/qelvane/current/qelvane",
         Decision::alreadyInApplications, "inside your programs folder"},
        {"/home/ann/.local/opt/qelvane", "/home/ann/.local/opt/qelvane", Decision::notNeeded,
         "developer or custom location"},
        {"/usr/bin/qelvane", "/usr/bin/qelvane", Decision::alreadyInApplications,
         "installed by the system's package manager"},
        {"/home/ann/Downloads/./x/../qelvane-0.1.0/bin/qelvane", "/home/ann/Downloads/qelvane-0.1.0/bin/qelvane",
         Decision::prompt, "running from Downloads"},
        {"/tmp/q/qelvane", "/tmp/q/qelvane", Decision::prompt, "running from a temporary folder"},
        {"/media/ann/STICK/qelvane/qelvane", "/media/ann/STICK/qelvane/qelvane", Decision::prompt,
         "running from a removable volume"},
        {"/run/media/ann/STICK/qelvane", "/run/media/ann/STICK/qelvane", Decision::prompt,
         "running from a removable volume"},
        {"/home/ann/Desktop/qelvane", "/home/ann/Desktop/qelvane", Decision::notNeeded, "developer or custom location"},
        {"/usr", "/usr", Decision::notNeeded, "developer or custom location"},
        {"build/./qelvane", "build/qelvane", Decision::notNeeded, "developer or custom location"},
    };
    for (const Case& c : cases) {
        const auto evaluation = MoveToApplications::evaluate(c.path, home);
        EXPECT_EQ(evaluation, (MoveToApplications::Evaluation{c.standardized, c.decision, c.reason})) << c.path;
    }
    EXPECT_EQ(MoveToApplications::wouldTranslocate("/usr/bin/qelvane"), false);
}

TEST(MoveToApplicationsTest, CheckHarnessKeepsTheOrderOfThePaths)
{
    std::ostringstream out, err;
    // The status is 0 although the first path would prompt: it doesn't reflect the decisions.
    EXPECT_EQ(MoveToApplications::runHarness({"/media/a/q", "/usr/bin/qelvane", "/opt/q"}, out, err), 0);
    const auto report = nlohmann::json::parse(out.str());
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0]["decision"], "prompt");
    EXPECT_EQ(report[1]["decision"], "alreadyInApplications");
    // Comparing the whole object also fixes its keys, so an extra or missing field fails here.
    EXPECT_EQ(
        report[2],
        (nlohmann::json{{"path", "/opt/q"}, {"decision", "notNeeded"}, {"reason", "developer or custom location"}}));
}

// Version folders are named after this value, so the tests needn't change when the version does.
const std::string& version() { return AppInfo::current().version; }

// A folder tree of its own for one test, with an archive to copy in src/Qelvane and an empty apps
// folder as the target. The process id and test name in the path keep parallel runs apart. Build
// it inside a running test only, since current_test_info() is null elsewhere. XDG_DATA_HOME points
// into the tree until the destructor puts it back.
struct Scratch {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
        ("qelvane-move-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Empty means the variable wasn't set, and the destructor then unsets it instead of leaving an
    // empty value.
    std::optional<std::string> savedData;
    Scratch()
    {
        // Clears what an interrupted run with the same process id and test name may have left.
        std::filesystem::remove_all(root);
        makeCopy(root / "src/Qelvane", "new");
        std::filesystem::create_directories(root / "apps");
        // The value is copied into a string before setenv, which may invalidate the pointer from
        // getenv.
        if (const char* data = std::getenv("XDG_DATA_HOME"))
            savedData = data;
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    ~Scratch()
    {
        if (savedData)
            ::setenv("XDG_DATA_HOME", savedData->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root);
    }
    // A copy of the program as its archive unpacks: the launcher, the program, an icon and the archive's mark.
    static void makeCopy(const std::filesystem::path& folder, const std::string& program)
    {
        // The folders come first because an ofstream creates files but no directories. Each
        // unnamed stream below closes at the end of its statement, so the files are fully written
        // when this returns.
        std::filesystem::create_directories(folder / "bin");
        std::filesystem::create_directories(folder / "share/icons/hicolor/256x256/apps");
        std::filesystem::create_directories(folder / "share/qelvane");
        std::ofstream(folder / MoveToApplications::kArchiveMark) << "mark";
        std::ofstream(folder / "qelvane") << "#!/bin/sh\n";
        std::ofstream(folder / "bin/qelvane") << program;
        std::ofstream(folder / "share/icons/hicolor/256x256/apps/dev.qelvane.app.png") << "png";
    }
    // Lists direct children only. The error code keeps a missing folder from throwing, so it gives
    // an empty set just as an empty folder does.
    std::set<std::string> names(const std::filesystem::path& folder) const
    {
        std::set<std::string> result;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(folder, error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            result.insert(it->path().filename().string());
        return result;
    }
};

// A file that can't be opened reads as an empty string, so a comparison with expected text fails
// rather than throws.
std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MoveToApplicationsTest, CopyInstallsAVersionFolderMakesItCurrentAndAddsTheMenuEntry)
{
    Scratch s;
    std::ostringstream out, err;
    EXPECT_EQ(
        MoveToApplications::runCopyHarness((s.root / "src/Qelvane").string(), (s.root / "apps").string(), out, err), 0)
        << out.str();
    const auto report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["pass"], true);
    EXPECT_EQ(report["copy"], (s.root / "apps" / version()).string());
    // The exact set also proves that no temporary folder stays behind.
    EXPECT_EQ(s.names(s.root / "apps"), (std::set<std::string>{version(), "current", "share"}));
    // The link holds just the version name, so it is resolved relative to the apps folder.
    EXPECT_EQ(std::filesystem::read_symlink(s.root / "apps/current"), version());
    EXPECT_EQ(contents(s.root / "apps/current/bin/qelvane"), "new");
    // The harness writes only inside the folder it was given: the user's own menu and icons stay as they were.
    EXPECT_FALSE(std::filesystem::exists(s.root / "data"));
    const std::string entry = contents(s.root / "apps/share/applications/dev.qelvane.app.desktop");
    // The menu entry starts the program through current, not through the version folder. The
    // closing quote and line end in the searched text rule out anything after the path.
    EXPECT_NE(entry.find("Exec=\"" + (s.root / "apps/current/qelvane").string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=dev.qelvane.app\n"), std::string::npos) << entry;
    EXPECT_EQ(contents(s.root / "apps/share/icons/hicolor/256x256/apps/dev.qelvane.app.png"), "png");
    // The harness leaves its source in place, unlike an accepted offer, which sends the download
    // to the Trash.
    EXPECT_TRUE(std::filesystem::exists(s.root / "src/Qelvane"));
}

TEST(MoveToApplicationsTest, CopyReplacesAnOlderCopyThroughTheTrash)
{
    Scratch s;
    // A complete copy already holds the version's folder name, so the new one can't simply be put
    // there.
    Scratch::makeCopy(s.root / "apps" / version(), "old");
    std::ostringstream out, err;
    EXPECT_EQ(
        MoveToApplications::runCopyHarness((s.root / "src/Qelvane").string(), (s.root / "apps").string(), out, err), 0)
        << out.str();
    EXPECT_EQ(contents(s.root / "apps" / version() / "bin/qelvane"), "new");
    // The old copy sits in the harness's own Trash with its record; the source stays.
    EXPECT_EQ(contents(s.root / "apps/share/Trash/files" / version() / "bin/qelvane"), "old");
    const std::string record = contents(s.root / "apps/share/Trash/info" / (version() + ".trashinfo"));
    // rfind with position 0 tests for a prefix, which leaves the changing deletion date out of the
    // comparison. Path names the place the copy was taken from.
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + (s.root / "apps" / version()).string() + "\nDeletionDate=", 0), 0u)
        << record;
    EXPECT_TRUE(std::filesystem::exists(s.root / "src/Qelvane"));
}

// The version's folder exists but holds only a foreign file. The harness must refuse with status
// 1, still write its JSON report, and leave that folder untouched.
TEST(MoveToApplicationsTest, AnotherProgramOfTheSameNameBlocksTheCopy)
{
    Scratch s;
    std::filesystem::create_directories(s.root / "apps" / version());
    std::ofstream(s.root / "apps" / version() / "other") << "x";
    std::ostringstream out, err;
    EXPECT_EQ(
        MoveToApplications::runCopyHarness((s.root / "src/Qelvane").string(), (s.root / "apps").string(), out, err), 1);
    const auto report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["error"], "Another program named Qelvane is already in " + (s.root / "apps").string() + ".");
    EXPECT_EQ(report["pass"], false);
    // On failure the key is absent, not present with an empty value.
    EXPECT_FALSE(report.contains("copy"));
    EXPECT_TRUE(std::filesystem::exists(s.root / "apps" / version() / "other"));
    // Nothing of the copy was left: no staging folder, no current, no menu entry.
    EXPECT_EQ(s.names(s.root / "apps"), std::set<std::string>{version()});
    EXPECT_FALSE(std::filesystem::exists(s.root / "data/applications"));
}

TEST(MoveToApplicationsTest, OnlyAMarkedArchiveIsMoved)
{
    // A build tree holds the program too, beside its objects: it is never copied, nor sent to the Trash.
    Scratch s;
    const auto build = s.root / "build";
    std::filesystem::create_directories(build / "CMakeFiles");
    std::ofstream(build / "qelvane") << "program";
    std::ofstream(build / "CMakeCache.txt") << "cache";
    // The first source has no mark at all. The second is a complete archive except that its mark
    // is a symbolic link.
    for (const auto& [source, why] : std::vector<std::pair<std::filesystem::path, std::string>>{
             {build, "a build tree"}, {s.root / "linked", "a mark that is a link"}}) {
        if (why == "a mark that is a link") {
            Scratch::makeCopy(source, "new");
            std::filesystem::remove(source / MoveToApplications::kArchiveMark);
            // The link leads to a genuine mark, so a check that followed links would wrongly
            // accept this folder.
            std::filesystem::create_symlink(s.root / "src/Qelvane" / MoveToApplications::kArchiveMark,
                                            source / MoveToApplications::kArchiveMark);
        }
        EXPECT_FALSE(MoveToApplications::isPerUserArchive(source)) << why;
        // Called despite the answer above, to show that move itself refuses such a folder.
        const auto moved = MoveToApplications::move(source, s.root / "apps", true, s.root / "data");
        EXPECT_FALSE(moved.copy) << why;
        EXPECT_EQ(moved.error, source.string() + " is not an unpacked Qelvane archive") << why;
        EXPECT_TRUE(std::filesystem::exists(source / "qelvane")) << why;
    }
    EXPECT_TRUE(s.names(s.root / "apps").empty());
    EXPECT_FALSE(std::filesystem::exists(s.root / "data/Trash"));
    // The counterpart: an untouched copy with a regular mark file is accepted, so the refusals
    // above come from the mark.
    EXPECT_TRUE(MoveToApplications::isPerUserArchive(s.root / "src/Qelvane"));
}

// Keeps its state between runs, so a choice made in one run affects the next. It refers to the
// Scratch, which must outlive it, and its callbacks capture this, so they are valid only while the
// Offer exists.
struct Offer {
    Scratch& s;
    bool suppressed = false;
    // The first value accepts the move, the second asks not to be offered it again.
    std::pair<bool, bool> answer{true, false};
    int asked = 0;
    std::vector<std::string> failures{};
    std::vector<std::filesystem::path> relaunched{};
    bool visible = true; // a display to show the offer on
    std::vector<std::string> lines{};

    // Passes on promptIfNeeded's result: true after a move that relaunches, false when the program
    // should carry on from where it is. The home folder lies in the scratch tree, so Downloads and
    // the programs folder do too.
    bool run(const std::filesystem::path& executable)
    {
        return MoveToApplications::promptIfNeeded(MoveToApplications::OfferWorld{
            .executable = executable,
            .home = (s.root / "home").string(),
            .suppressed = [this] { return suppressed; },
            .suppress = [this] { suppressed = true; },
            .ask =
                [this]() -> std::optional<std::pair<bool, bool>> {
                    // No value means that the question could not be shown, which differs from a
                    // refusal; asked stays unchanged.
                    if (!visible)
                        return std::nullopt;
                    ++asked;
                    return answer;
                },
            .showFailure =
                [this](const std::string& message, const std::string& information) {
                    failures.push_back(message + " | " + information);
                },
            .relaunch = [this](const std::filesystem::path& program) { relaunched.push_back(program); },
            .log = [this](const std::string& line) { lines.push_back(line); },
        });
    }
};

TEST(MoveToApplicationsTest, OfferFromDownloadsInstallsIntoTheProgramsFolderAndRelaunches)
{
    Scratch s;
    const auto downloaded = s.root / "home/Downloads/qelvane-x";
    Scratch::makeCopy(downloaded, "new");
    Offer offer{s};
    EXPECT_TRUE(offer.run(downloaded / "bin/qelvane"));
    const auto programs = s.root / "home/.local/opt/qelvane";
    // The relaunch goes to the launcher beneath current, although the offer was run with the path
    // of bin/qelvane.
    EXPECT_EQ(offer.relaunched, std::vector<std::filesystem::path>{programs / "current/qelvane"});
    EXPECT_EQ(contents(programs / "current/bin/qelvane"), "new");
    // The download went to the Trash.
    EXPECT_FALSE(std::filesystem::exists(downloaded));
    // From there no offer is made.
    EXPECT_FALSE(offer.run(programs / version() / "bin/qelvane"));
    // Still one from the first run: the second ended without a question.
    EXPECT_EQ(offer.asked, 1);
}

TEST(MoveToApplicationsTest, NoOfferForABuildTreeNorWithoutAVisibleDisplay)
{
    Scratch s;
    Offer offer{s};
    // A build tree under a temporary folder: the program without the archive's mark.
    const auto build = s.root / "home/Downloads/qelvane/build";
    std::filesystem::create_directories(build);
    std::ofstream(build / "qelvane") << "program";
    EXPECT_FALSE(offer.run(build / "qelvane"));
    EXPECT_EQ(offer.asked, 0);
    // ASSERT stops the test here if no line was logged, before lines[0] is read.
    ASSERT_EQ(offer.lines.size(), 1u);
    // With the scratch tree under /tmp, both the Downloads and the temporary folder rule would
    // fit; the reason shows that Downloads wins.
    EXPECT_EQ(offer.lines[0], "move offer: running from Downloads, but " + build.string() +
                                  " is no per-user archive: not offered");
    EXPECT_TRUE(std::filesystem::exists(build / "qelvane"));
    // An archive, but nothing to show the offer on: the start goes on, and the log says why.
    const auto downloaded = s.root / "home/Downloads/qelvane-x";
    Scratch::makeCopy(downloaded, "new");
    offer.visible = false;
    // Drops the build tree's line, so the comparison below covers the second run alone.
    offer.lines.clear();
    EXPECT_FALSE(offer.run(downloaded / "bin/qelvane"));
    EXPECT_EQ(offer.lines, (std::vector<std::string>{
                               "move offer: running from Downloads: asking",
                               "move offer: running from Downloads, but no visible display to ask on: not shown, "
                               "starting here"}));
    // An offer that couldn't be shown must not count as "don't ask again", or a later start with a
    // display would stay silent.
    EXPECT_FALSE(offer.suppressed);
    EXPECT_TRUE(std::filesystem::exists(downloaded / "bin/qelvane"));
}

TEST(MoveToApplicationsTest, OfferHonoursDontAskAgainAndShowsFailures)
{
    Scratch s;
    const auto downloaded = s.root / "home/Downloads/qelvane-x";
    Scratch::makeCopy(downloaded, "new");
    Offer offer{s};
    // Declines and asks not to be offered again. The first run stores that through suppress, and
    // the second returns before asking, so asked stays at 1.
    offer.answer = {false, true};
    EXPECT_FALSE(offer.run(downloaded / "bin/qelvane"));
    EXPECT_TRUE(offer.suppressed);
    EXPECT_FALSE(offer.run(downloaded / "bin/qelvane"));
    EXPECT_EQ(offer.asked, 1);
    // A folder of the same version that is not this program stops the move, with the failure alert.
    offer.suppressed = false;
    // With suppression lifted, the user now accepts, so the run gets as far as the move and fails
    // there.
    offer.answer = {true, false};
    const auto programs = s.root / "home/.local/opt/qelvane";
    std::filesystem::create_directories(programs / version() / "other");
    EXPECT_FALSE(offer.run(downloaded / "bin/qelvane"));
    ASSERT_EQ(offer.failures.size(), 1u);
    // The bar is put in by showFailure above, between the alert's message and its details. Only
    // the start is compared, as the rest contains the scratch path.
    EXPECT_EQ(offer.failures[0].rfind("Qelvane couldn't move itself | Another program named", 0), 0u)
        << offer.failures[0];
    EXPECT_TRUE(offer.relaunched.empty());
    // A failed move leaves just the blocking folder, with no current link beside it, and the
    // download is not sent to the Trash.
    EXPECT_EQ(s.names(programs), std::set<std::string>{version()});
    EXPECT_TRUE(std::filesystem::exists(downloaded));
}

} // namespace
} // namespace qelvane
