/*
 * Runs SnapshotRunner inside the test process on hand-made catalogues and checks render order,
 * summary text, index.json and the returned code. A test fills Harness::catalogues, calls run() or
 * list(), then inspects the streams, the scratch folder and the recorded calls. Those records and
 * streams add up over calls, so a test that needs a second result makes a second Harness. Two
 * tests build the runner themselves, because they need a target folder or a catalogue function
 * that the harness does not offer.
 */
#include "Debug/SnapshotRunner.h"
#include "SnapshotTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace qelvane {
namespace snapshot_runner_test {

using test::imageScene;
using Call = test::RecordingRenderer::Call;
constexpr auto light = SnapshotAppearance::light;
constexpr auto dark = SnapshotAppearance::dark;

// A runner over catalogues given as lists of scenes, with a recording renderer, string streams and a real
// QA model per run.
struct Harness {
    // Provider name and scenes, in registry order. They must be set before run() or list(), which
    // copy them into a new registry; a later change reaches only the next call.
    std::vector<std::pair<std::string, std::vector<SnapshotScene>>> catalogues;
    test::RecordingRenderer renderer;
    std::ostringstream out;
    std::ostringstream err;
    // One "name:fixture" entry per catalogue call, such as "UISnapshots:busy", so a catalogue
    // asked twice or skipped shows up.
    std::vector<std::string> asked;
    // One entry per makeModel call, which lets a test prove that several catalogues share a single
    // model.
    std::vector<MetricsFixture> modelsBuilt;
    VirtualMainLoop loop;
    test::ScratchFolder folder{"snapshot-run"};

    SnapshotRegistry registry()
    {
        std::vector<SnapshotCatalogue> list;
        for (const auto& [name, scenes] : catalogues) {
            // The name and scenes are captured by value, so each catalogue function owns its copy.
            // The harness itself is captured by pointer and must stay in place while the registry
            // is in use.
            list.push_back({name, [this, name, scenes](const SnapshotContext& context) {
                                asked.push_back(name + ":" + std::string(rawValue(context.fixture)));
                                return scenes;
                            }});
        }
        return SnapshotRegistry(std::move(list));
    }

    // Returns the runner's exit code. The "shots" folder is not made here, so the runner has to
    // create it unless the test did so first.
    int run(std::vector<std::string> only = {}, MetricsFixture fixture = MetricsFixture::normal)
    {
        return runner().run(folder.path() / "shots", fixture, only);
    }
    int list(std::vector<std::string> only = {}) { return runner().list(MetricsFixture::normal, only); }

    nlohmann::json index() const
    {
        // The file is read again on each call, and malformed JSON throws, which GoogleTest reports
        // as a failure of the test.
        return nlohmann::json::parse(test::fileText(folder.path() / "shots" / "index.json"));
    }
    std::vector<std::string> outLines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        // std::getline drops the newline and yields no extra entry after the last one: "x\n
        // a.png\n" gives two lines, not three.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    // Kept in the harness rather than as a local of runner(), so that it is still alive while the
    // returned runner works.
    std::optional<SnapshotRegistry> m_registry;

    SnapshotRunner runner()
    {
        // Replaces and destroys the registry of the previous call, so runners must be used one at
        // a time. run() and list() comply by using a temporary that ends with their return
        // statement.
        m_registry.emplace(registry());
        return SnapshotRunner({
            .registry = *m_registry,
            .makeModel = [this](MetricsFixture fixture) -> std::shared_ptr<AppModel> {
                modelsBuilt.push_back(fixture);
                return AppModel::snapshot(fixture, loop, {});
            },
            .renderer = renderer,
            .app = "Qelvane 0.1.0 (1)",
            .out = out,
            .err = err,
            .writeSlots = 2,
        });
    }
};

// The summary's first line with its time taken out.
std::string headline(const std::string& line)
{
    // Turns " in 12 ms " into " in <ms> ms ". Text without a match passes through unchanged, so
    // whole outputs with file lines after the summary can be given too.
    return std::regex_replace(line, std::regex(" in [0-9]+ ms "), " in <ms> ms ");
}

TEST(SnapshotRunnerTest, WritesOneFilePerAppearanceInRegistryOrder)
{
    Harness h;
    // A scene without appearances renders once under its bare name; otherwise there is one render
    // and one suffixed file per appearance. That makes 1 + 1 + 2 + 0 + 1 = 5 files, and 6 output
    // lines with the headline.
    h.catalogues = {{"UISnapshots", {imageScene("a", {}), imageScene("b", {light}), imageScene("c", {light, dark})}},
                    {"MascotSnapshots", {}},
                    {"ShellSnapshots", {imageScene("d", {dark}, 5, 7)}}};
    EXPECT_EQ(h.run({}, MetricsFixture::busy), 0);

    EXPECT_EQ(h.renderer.calls,
              (std::vector<Call>{{"a", std::nullopt}, {"b", light}, {"c", light}, {"c", dark}, {"d", dark}}));
    // The empty catalogue is asked as well, and all three answers come from one model.
    EXPECT_EQ(h.asked, (std::vector<std::string>{"UISnapshots:busy", "MascotSnapshots:busy", "ShellSnapshots:busy"}));
    EXPECT_EQ(h.modelsBuilt, std::vector<MetricsFixture>{MetricsFixture::busy});
    const auto shots = h.folder.path() / "shots";
    const auto lines = h.outLines();
    // ASSERT rather than EXPECT, because the lines are indexed below and a short list would be
    // read out of bounds.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(headline(lines[0]), "snapshot: wrote 5 PNGs to " + shots.string() + " in <ms> ms (fixture: busy)");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"  a.png", "  b-light.png", "  c-light.png", "  c-dark.png", "  d-dark.png"}));
    EXPECT_EQ(h.err.str(), "");

    const auto index = h.index();
    EXPECT_EQ(index["fixture"], "busy");
    EXPECT_EQ(index["only"], nlohmann::json::array());
    EXPECT_EQ(index["app"], "Qelvane 0.1.0 (1)");
    EXPECT_EQ(index["failures"], nlohmann::json::array());
    ASSERT_EQ(index["files"].size(), 5u);
    // Entry 4 is the last file; its width and height are the 5 and 7 given to imageScene for "d".
    EXPECT_EQ(index["files"][4]["file"], "d-dark.png");
    EXPECT_EQ(index["files"][4]["provider"], "ShellSnapshots");
    EXPECT_EQ(index["files"][4]["width"], 5);
    EXPECT_EQ(index["files"][4]["height"], 7);
    for (const char* file : {"a.png", "b-light.png", "c-light.png", "c-dark.png", "d-dark.png"})
        EXPECT_TRUE(gfx::Image::readPng(shots / file)) << file;
}

TEST(SnapshotRunnerTest, ARepeatedFileNameFailsWithoutRenderingAgain)
{
    Harness h;
    // "y-light" without appearances and the light render of "y" make the same file.
    h.catalogues = {
        {"UISnapshots", {imageScene("y", {light}), imageScene("x", {light, dark})}},
        {"ShellSnapshots", {imageScene("x", {dark, light}), imageScene("y-light", {}), imageScene("z", {})}}};
    // One failure is enough for exit code 1, even though four files are written.
    EXPECT_EQ(h.run(), 1);

    // Seven renders are asked for and four happen. The first catalogue claims y-light, x-light and
    // x-dark, so both renders of the second "x" and the scene named "y-light" are refused before
    // reaching the renderer, while "z" still runs.
    EXPECT_EQ(h.renderer.calls, (std::vector<Call>{{"y", light}, {"x", light}, {"x", dark}, {"z", std::nullopt}}));
    const auto lines = h.outLines();
    // Failures keep the order in which the refused scene lists its appearances, here dark before
    // light, and follow the written files.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"  y-light.png", "  x-light.png", "  x-dark.png", "  z.png",
                                        "snapshot: FAILED x-dark.png (duplicate scene name)",
                                        "snapshot: FAILED x-light.png (duplicate scene name)",
                                        "snapshot: FAILED y-light.png (duplicate scene name)"}));
    // The provider is that of the refused scene, not of the catalogue that claimed the name first.
    EXPECT_EQ(
        h.index()["failures"][2],
        (nlohmann::json{{"file", "y-light.png"}, {"reason", "duplicate scene name"}, {"provider", "ShellSnapshots"}}));
    EXPECT_EQ(h.index()["files"].size(), 4u);
}

TEST(SnapshotRunnerTest, FailedRendersAreListedAfterTheWrittenFilesRunnerFailuresFirst)
{
    Harness h;
    // Has the same size as "dot" below but nothing drawn in it, so the two differ only by the dot.
    // As that dot sits at (777, 13) in a 1000 by 20 image, a blank check that looked only at the
    // edges or the first rows would wrongly refuse it.
    const auto blank = SnapshotScene::image("blank", {}, 1, [](std::optional<SnapshotAppearance>) {
        return std::optional<gfx::Image>(test::imageWithDot(1000, 20, std::nullopt));
    });
    const auto none = SnapshotScene::image(
        "none", {dark}, 1, [](std::optional<SnapshotAppearance>) { return std::optional<gfx::Image>(); });
    const auto dot = SnapshotScene::image("dot", {}, 1, [](std::optional<SnapshotAppearance>) {
        return std::optional<gfx::Image>(test::imageWithDot(1000, 20, std::pair{777, 13}));
    });
    h.catalogues = {{"PerfSnapshots", {blank, none, dot}}};
    EXPECT_EQ(h.run(), 1);

    const auto lines = h.outLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(headline(lines[0]),
              "snapshot: wrote 1 PNGs to " + (h.folder.path() / "shots").string() + " in <ms> ms (fixture: normal)");
    EXPECT_EQ(lines[1], "  dot.png");
    // "none" comes before "blank" although the catalogue lists them the other way round: a render
    // that gave no image is reported ahead of an image found to be blank.
    EXPECT_EQ(lines[2], "snapshot: FAILED none-dark.png (render returned no image)");
    EXPECT_EQ(lines[3], "snapshot: FAILED blank.png (blank (fully transparent) render)");
    // Nothing else may be left beside the target folder, and the listing below shows that the
    // refused blank.png is not left inside it either.
    EXPECT_EQ(h.folder.names(), std::vector<std::string>{"shots"});
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(h.folder.path() / "shots"))
        files.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order, so they are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"dot.png", "index.json"}));
}

TEST(SnapshotRunnerTest, OnlyKeepsMatchingScenesInRegistryOrder)
{
    Harness h;
    h.catalogues = {
        {"UISnapshots", {imageScene("panel-cpu", {}), imageScene("header-day", {}), imageScene("menubar-a", {})}},
        {"ShellSnapshots", {imageScene("menubar-b", {}), imageScene("panel-x", {})}}};
    // The filters select but do not sort: "panel-" is given first, yet both menubar scenes come
    // out between the two panel scenes.
    EXPECT_EQ(h.run({"panel-", "menubar"}), 0);
    EXPECT_EQ(h.renderer.calls,
              (std::vector<Call>{{"panel-cpu", std::nullopt},
                                 {"menubar-a", std::nullopt},
                                 {"menubar-b", std::nullopt},
                                 {"panel-x", std::nullopt}}));
    EXPECT_EQ(headline(h.outLines()[0]),
              "snapshot: wrote 4 PNGs to " + (h.folder.path() / "shots").string() +
                  " in <ms> ms (fixture: normal, only: panel-,menubar)");
    // The index keeps the filters as separate array entries, while the headline joins them with a
    // comma.
    EXPECT_EQ(h.index()["only"], nlohmann::json({"panel-", "menubar"}));
}

TEST(SnapshotRunnerTest, OnlyMatchingNothingStillWritesTheSummaryAndIndexAndFails)
{
    Harness h;
    h.catalogues = {{"UISnapshots", {imageScene("panel-cpu", {light})}}, {"ShellSnapshots", {}}};
    // "Panel" does not match "panel-cpu", so the filter is case-sensitive.
    EXPECT_EQ(h.run({"zzz", "Panel"}), 1);

    EXPECT_EQ(h.err.str(), "qelvane: --only zzz,Panel matched no scenes\n");
    EXPECT_EQ(h.outLines().size(), 1u);
    EXPECT_EQ(headline(h.out.str()),
              "snapshot: wrote 0 PNGs to " + (h.folder.path() / "shots").string() +
                  " in <ms> ms (fixture: normal, only: zzz,Panel)\n");
    EXPECT_EQ(h.index()["files"], nlohmann::json::array());
    EXPECT_EQ(h.index()["only"], nlohmann::json({"zzz", "Panel"}));
    EXPECT_TRUE(h.renderer.calls.empty());
    // The catalogues are still asked, since scene names are known only from their answers.
    EXPECT_EQ(h.asked, (std::vector<std::string>{"UISnapshots:normal", "ShellSnapshots:normal"}));
}

TEST(SnapshotRunnerTest, EmptyRunsSucceedWithoutAFilter)
{
    Harness h;
    h.catalogues = {{"UISnapshots", {}}, {"ReleaseSnapshots", {}}};
    // No scenes and no filter is a success; the same empty result with a filter returns 1, as the
    // test above shows.
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.err.str(), "");
    EXPECT_EQ(headline(h.out.str()),
              "snapshot: wrote 0 PNGs to " + (h.folder.path() / "shots").string() + " in <ms> ms (fixture: normal)\n");
    EXPECT_EQ(h.index()["files"], nlohmann::json::array());
    EXPECT_EQ(h.index()["failures"], nlohmann::json::array());

    Harness listing;
    listing.catalogues = {{"UISnapshots", {}}};
    EXPECT_EQ(listing.list(), 0);
    EXPECT_EQ(listing.out.str(), "");
    EXPECT_EQ(listing.asked, std::vector<std::string>{"UISnapshots:normal"});
}

TEST(SnapshotRunnerTest, AFolderThatCannotBeMadeEndsTheRunAtOnce)
{
    Harness h;
    h.catalogues = {{"UISnapshots", {imageScene("a", {})}}};
    const auto blocker = h.folder.path() / "file";
    {
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // the run starts.
        std::ofstream(blocker) << "x";
    }
    // A path below a regular file cannot be created as a folder, whichever user runs the test.
    const auto target = blocker / "shots";
    // A null model and an empty registry are enough here, because the run is expected to end at
    // the folder, before either matters.
    EXPECT_EQ(SnapshotRunner({.registry = SnapshotRegistry({}),
                              .makeModel = [](MetricsFixture) -> std::shared_ptr<AppModel> { return nullptr; },
                              .renderer = h.renderer,
                              .app = "Qelvane",
                              .out = h.out,
                              .err = h.err})
                  .run(target, MetricsFixture::normal, {}),
              1);
    // Only the start and the closing newline are checked, which leaves the system's wording of the
    // error open.
    EXPECT_TRUE(h.err.str().starts_with("qelvane: cannot create " + target.string() + ": ")) << h.err.str();
    EXPECT_TRUE(h.err.str().ends_with("\n"));
    EXPECT_EQ(h.out.str(), "");
    EXPECT_TRUE(h.renderer.calls.empty());
}

// The PNGs are there but the tools that compare runs read the index: the run fails and says which file.
TEST(SnapshotRunnerTest, AnIndexThatCannotBeWrittenFailsTheRunAndNamesIt)
{
    Harness h;
    h.catalogues = {{"UISnapshots", {imageScene("a", {light})}}};
    const auto shots = h.folder.path() / "shots";
    std::filesystem::create_directories(shots / "index.json");
    EXPECT_EQ(h.run(), 1);
    // The reason is taken from the standard error code instead of being spelled out, so the
    // expected text follows the library's own message.
    EXPECT_EQ(h.err.str(),
              "qelvane: cannot write " + (shots / "index.json").string() + ": " +
                  std::make_error_code(std::errc::is_a_directory).message() + "\n");
    EXPECT_EQ(headline(h.out.str()),
              "snapshot: wrote 1 PNGs to " + shots.string() + " in <ms> ms (fixture: normal)\n  a-light.png\n");
    EXPECT_TRUE(std::filesystem::exists(shots / "a-light.png"));
    EXPECT_TRUE(std::filesystem::is_directory(shots / "index.json"));
}

TEST(SnapshotRunnerTest, ListingShowsNameProviderAndAppearances)
{
    Harness h;
    h.catalogues = {{"UISnapshots", {imageScene("panel-cpu", {light, dark}), imageScene("header-day", {dark})}},
                    {"ShellSnapshots", {imageScene("shell-icon", {}), imageScene("panel-cpu", {light, dark})}}};
    EXPECT_EQ(h.list(), 0);
    // Duplicates are listed as they are.
    EXPECT_EQ(h.out.str(),
              "panel-cpu\tUISnapshots\tlight,dark\n"
              "header-day\tUISnapshots\tdark\n"
              "shell-icon\tShellSnapshots\t-\n"
              "panel-cpu\tShellSnapshots\tlight,dark\n");
    EXPECT_TRUE(h.renderer.calls.empty());
    // Listing must leave the disk alone, so the target folder is not even created.
    EXPECT_FALSE(std::filesystem::exists(h.folder.path() / "shots"));

    Harness filtered;
    filtered.catalogues = h.catalogues;
    // "shell-" is given first, but header-day is listed first because it comes first in the
    // registry.
    EXPECT_EQ(filtered.list({"shell-", "header"}), 0);
    EXPECT_EQ(filtered.out.str(), "header-day\tUISnapshots\tdark\nshell-icon\tShellSnapshots\t-\n");

    Harness nothing;
    nothing.catalogues = h.catalogues;
    EXPECT_EQ(nothing.list({"nope", "zzz"}), 1);
    EXPECT_EQ(nothing.out.str(), "");
    EXPECT_EQ(nothing.err.str(), "qelvane: --only nope,zzz matched no scenes\n");
    // Both catalogues were asked although neither had a match.
    EXPECT_EQ(nothing.asked.size(), 2u);
}

TEST(SnapshotRunnerTest, CataloguesSeeTheRunsModelLoadedWithTheFixture)
{
    Harness h;
    // Optional, so that a catalogue that was never called is told apart from one that read a load
    // of zero. It is captured by reference and therefore declared before the registry that writes
    // to it.
    std::optional<double> cpuSeen;
    SnapshotRegistry registry({{"UISnapshots", [&cpuSeen](const SnapshotContext& context) {
                                    cpuSeen = context.model.metrics().cpu().total;
                                    return std::vector<SnapshotScene>{};
                                }}});
    SnapshotRunner runner({.registry = registry,
                           .makeModel = [&h](MetricsFixture fixture) -> std::shared_ptr<AppModel> {
                               return AppModel::snapshot(fixture, h.loop, {});
                           },
                           .renderer = h.renderer,
                           .app = "Qelvane",
                           .out = h.out,
                           .err = h.err});
    // Listing is enough to reach the catalogue function with a loaded model, and no scene has to
    // be rendered.
    EXPECT_EQ(runner.list(MetricsFixture::panic, {}), 0);
    ASSERT_TRUE(cpuSeen);
    // Exact equality of doubles is intended: the model has to hand on the fixture's number without
    // rounding or smoothing.
    EXPECT_EQ(*cpuSeen, MetricsFixtures::snapshot(MetricsFixture::panic).cpu.total);
}

} // namespace snapshot_runner_test
} // namespace qelvane
