#include "SnapshotTestSupport.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/Format.h"
#include "Debug/PerfSnapshots.h"
#include "Debug/TickerCheck.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace qelvane {
namespace ticker_check_test {

struct TickerCheckHarnessTest : ::testing::Test {
    VirtualMainLoop loop;
    TickerCheck::Pump pump = [this](Duration d) { loop.advanceBy(d); };
    void SetUp() override { gfx::ensureGuiApplication(); }
};

gfx::Image solid(int w, int h, gfx::Color colour, double scale = 1)
{
    gfx::Image image = *gfx::Image::create(w, h, scale);
    image.fill(colour);
    return image;
}

// A stage that records what a film does to it.
struct RecordingStage : TickerCheck::Stage {
    double time = 0;
    std::vector<std::pair<double, std::string>> shown; // (clock time, text) of each value shown after the first rest
    bool rested = false;
    void show(const FormatParts& parts, std::optional<double>, bool) override
    {
        if (rested)
            shown.emplace_back(time, parts.text);
    }
    void settle() override {}
    void rest() override { rested = true; }
    void setTime(double t) override { time = t; }
};

TEST(TickerCheckRequested, AnswersForTheVariableOrAPerfPiece)
{
    struct Row {
        bool env;
        std::vector<std::string> args;
        bool expected;
    };
    const std::vector<Row> rows = {
        {true, {"qelvane"}, true},
        {false, {"qelvane", "--only", "perf"}, true},
        {false, {"qelvane", "--only", "perf-t"}, true},
        {false, {"qelvane", "--only", "perf-ticker-rest"}, true},
        {false, {"qelvane", "--only", "perf-sky"}, false},
        {false, {"qelvane", "--only", "ticker"}, false},
        {false, {"qelvane", "--only"}, false},
        {false, {"qelvane", "--only", "perf,,x"}, true},
        {false, {"qelvane", "--only", ",,x"}, false},
        {false, {"qelvane", "--only", " perf"}, false}, // not trimmed
        {false, {"qelvane", "--only", "header", "--only", "x,perf-ticker"}, true},
        {false, {"qelvane", "perf-ticker"}, false},
    };
    for (const Row& row : rows) {
        std::string joined;
        for (const auto& a : row.args)
            joined += a + " ";
        EXPECT_EQ(PerfSnapshots::requested("perf-ticker", row.env, row.args), row.expected) << joined;
    }
}

TEST_F(TickerCheckHarnessTest, HarnessFreezesTheClockAndShowsTheSettledValuePastTheDuration)
{
    TickerCheck::Harness harness(loop, pump, TickerCheck::heroCard(), Format::percentParts(0.34),
                                 SnapshotAppearance::light, false);
    ASSERT_TRUE(harness.clock());
    ASSERT_TRUE(TickerLayerDrawing::sweepsPaused);
    const double before = harness.clock()->now();
    loop.advanceBy(std::chrono::seconds(3));
    EXPECT_EQ(harness.clock()->now(), before);

    harness.rest();
    harness.show(Format::percentParts(0.35), std::nullopt, true);
    harness.setTime(5);
    const auto moved = harness.frame(TickerCheck::background(SnapshotAppearance::light));

    TickerCheck::Harness fresh(loop, pump, TickerCheck::heroCard(), Format::percentParts(0.35),
                               SnapshotAppearance::light, false);
    const auto still = fresh.frame(TickerCheck::background(SnapshotAppearance::light));
    ASSERT_TRUE(moved && still);
    const auto d = PerfSnapshots::difference(*moved, *still, 1);
    EXPECT_LE(d.max, 2);
}

TEST_F(TickerCheckHarnessTest, StaticTextProbeHasNoFrameAndNoClock)
{
    TickerCheck::Harness harness(loop, pump, TickerCheck::io(), Format::percentParts(0.2), SnapshotAppearance::dark,
                                 true);
    EXPECT_FALSE(harness.clock());
    EXPECT_FALSE(harness.frame(gfx::Color::black()));
}

TEST_F(TickerCheckHarnessTest, ReleasingOneHarnessClearsThePausedSweeps)
{
    auto first = std::make_unique<TickerCheck::Harness>(loop, pump, TickerCheck::small(), Format::percentParts(0.1),
                                                        SnapshotAppearance::light, false);
    TickerCheck::Harness second(loop, pump, TickerCheck::small(), Format::percentParts(0.2), SnapshotAppearance::light,
                                false);
    EXPECT_TRUE(TickerLayerDrawing::sweepsPaused);
    first.reset();
    EXPECT_FALSE(TickerLayerDrawing::sweepsPaused);
}

TEST_F(TickerCheckHarnessTest, FindTakesTheFirstTickerDepthFirst)
{
    auto clock = std::make_shared<views::ManualAnimationClock>(0);
    const views::Env env = views::Env().with<views::DisplayScaleKey>(2).with<UIRuntimeKey>(
        UIRuntime{&loop, nullptr, clock});
    views::Host host(
        views::VStack(
            views::HAlign::leading, 0,
            {views::View(
                 views::HStack(views::VAlign::center, 0, {views::View(TickerCheck::heroCard().ticker({"7", "%", 7}))}))
                 .environment<views::AnimatesLiveKey>(true),
             views::View(TickerCheck::heroCard().ticker({"8", "%", 8})).environment<views::AnimatesLiveKey>(true)}),
        env);
    host.update(views::Proposal::unspecified());
    auto* found = TickerCheck::Harness::find(host.root());
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->view->shown());
    EXPECT_EQ(found->view->shown()->parts.text, "7");
    EXPECT_FALSE(TickerCheck::Harness::find(nullptr));
}

TEST_F(TickerCheckHarnessTest, InkBoxAndAlignment)
{
    const gfx::Color bg = TickerCheck::background(SnapshotAppearance::light);
    const gfx::Image blank = solid(20, 10, bg);
    EXPECT_FALSE(TickerCheck::inkBox(blank, bg));
    gfx::Image dotted = solid(20, 10, bg);
    {
        gfx::RasterCanvas canvas(dotted, gfx::CanvasOrientation::yDown);
        canvas.fillRect({5, 2, 3, 4}, gfx::Color::black());
    }
    EXPECT_EQ(TickerCheck::inkBox(dotted, bg), (TickerCheck::PixelBox{5, 2, 3, 4}));

    // No ink on one side: both come back as they were.
    const auto [a, b] = TickerCheck::alignOnInk(blank, dotted, bg);
    EXPECT_EQ(a.widthPx(), 20);
    EXPECT_TRUE(b.pixelsEqual(dotted));

    // A larger, padded image with the same ink lines up with the small one.
    gfx::Image padded = solid(40, 30, bg);
    {
        gfx::RasterCanvas canvas(padded, gfx::CanvasOrientation::yDown);
        canvas.fillRect({17, 11, 3, 4}, gfx::Color::black());
    }
    const auto [x, y] = TickerCheck::alignOnInk(dotted, padded, bg);
    EXPECT_EQ(x.widthPx(), 11);
    EXPECT_EQ(x.heightPx(), 12);
    EXPECT_EQ(TickerCheck::inkBox(x, bg), (TickerCheck::PixelBox{4, 4, 3, 4}));
    EXPECT_EQ(PerfSnapshots::difference(x, y, 1).max, 0);
}

TEST_F(TickerCheckHarnessTest, ACaseWithAMissingImageIsLeftOut)
{
    const auto& c = TickerCheck::restCases().front();
    const gfx::Image image = solid(4, 4, gfx::Color::white(), 2);
    EXPECT_FALSE(TickerCheck::compareCase(c, SnapshotAppearance::light, {std::nullopt, image, image}));
    EXPECT_FALSE(TickerCheck::compareCase(c, SnapshotAppearance::light, {image, std::nullopt, image}));
    EXPECT_FALSE(TickerCheck::compareCase(c, SnapshotAppearance::light, {image, image, std::nullopt}));
    const auto kept = TickerCheck::compareCase(c, SnapshotAppearance::dark, {image, image, image});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->row["case"], "CPU card 24pt 34 %");
    EXPECT_EQ(kept->row["appearance"], "dark");
    EXPECT_EQ(kept->label, "CPU card 24pt  34 %");
    EXPECT_EQ(kept->sheetRow.size(), 4u);
    EXPECT_EQ(TickerCheck::restCases()[6].spec.name + " " + TickerCheck::restCases()[6].parts.joined(),
              "Coin pill 13pt 1,250");
}

TEST_F(TickerCheckHarnessTest, GridGeometry)
{
    const auto one = TickerCheck::grid({{solid(10, 10, gfx::Color::black())}}, {"a"}, "h", SnapshotAppearance::light);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->widthPx(), 50);
    EXPECT_EQ(one->heightPx(), 122);
    const auto none = TickerCheck::grid({}, {}, "h", SnapshotAppearance::dark);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->widthPx(), 50);
    EXPECT_EQ(none->heightPx(), 70);

    // A short image hangs from the top of its row band: 80 px from the sheet's top.
    const gfx::Color red{1, 0, 0, 1};
    const auto two = TickerCheck::grid({{solid(10, 20, gfx::Color::black()), solid(10, 4, red)}}, {"a"}, "h",
                                       SnapshotAppearance::light);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->widthPx(), 40 + 2 * 10 + 12);
    const int h = two->heightPx();
    EXPECT_EQ(two->premultipliedPixel(20 + 22 + 5, h - 1 - 81).r, 255);
    EXPECT_EQ(two->premultipliedPixel(20 + 22 + 5, h - 1 - 90), two->premultipliedPixel(1, 1)); // below it: the sheet
}

TEST(TickerCheckFilms, PurchaseStepsAndRetarget)
{
    const auto films = TickerCheck::films();
    ASSERT_EQ(films.size(), 6u);
    RecordingStage stage;
    std::vector<std::pair<double, std::size_t>> shots; // (time, values shown so far)
    films[3].run(stage, [&](double t) { shots.emplace_back(t, stage.shown.size()); });
    ASSERT_EQ(shots.size(), 10u);
    EXPECT_NEAR(shots[2].first, 0.16, 1e-12);
    EXPECT_EQ(shots[1].second, 2u); // 0 and 0.05 by 0.08
    EXPECT_EQ(shots[2].second - shots[1].second, 2u); // 0.10 and 0.15 before the 0.16 shot
    EXPECT_EQ(stage.shown[2], (std::pair<double, std::string>(0.1, "1,188")));
    EXPECT_EQ(stage.shown[3].second, "1,167");
    // The step due at 0.40 s is taken before the 0.40 s shot.
    EXPECT_EQ(shots[5].second, 9u);
    EXPECT_EQ(shots[7].second, 12u);
    EXPECT_EQ(shots[9].second, 12u); // nothing after 0.55 s
    EXPECT_EQ(stage.shown.back().second, "1,000");

    RecordingStage retarget;
    std::vector<std::size_t> seen;
    films[5].run(retarget, [&](double) { seen.push_back(retarget.shown.size()); });
    // 0.35 shown after the rest, 36 between the 0.08 and 0.12 shots.
    EXPECT_EQ(seen[2], 1u);
    EXPECT_EQ(seen[3], 2u);
    EXPECT_EQ(retarget.shown.back(), (std::pair<double, std::string>(0.1, "36")));
}

TEST(TickerCheckRun, ValueLists)
{
    const auto cases = TickerCheck::updateCases();
    std::vector<std::size_t> counts;
    std::size_t total = 0;
    for (const auto& [spec, values] : cases) {
        counts.push_back(values.size());
        total += values.size();
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{101, 425, 493, 429, 429, 271, 101}));
    EXPECT_EQ(2 * total, 4498u);
    // 30.5 and 31.0 both show 31 and both stay in the list.
    const auto& detail = cases[1].second;
    EXPECT_EQ(detail[101 + 173 + 1].text, "31");
    EXPECT_EQ(detail[101 + 173 + 2].text, "31");
    EXPECT_EQ(detail.back().text, "105");

    EXPECT_EQ(TickerCheck::sequence(0, 1, 0.5), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(TickerCheck::sequence(0, 1, 0.3).size(), 4u); // 0.9 then 1.2: 1 is never reached exactly
    EXPECT_EQ(TickerCheck::sequence(0, 64, 0.37).back(), std::fma(172.0, 0.37, 0));
}

TEST(TickerCheckRun, StatisticsTakeTheUpperMiddleAndRoundHalvesAway)
{
    const auto even = TickerCheck::timings({4, 1, 3, 2});
    EXPECT_EQ(even.median, 3);
    EXPECT_EQ(even.p90, 4);
    EXPECT_EQ(even.max, 4);
    std::vector<double> ten;
    for (int i = 1; i <= 10; ++i)
        ten.push_back(i);
    EXPECT_EQ(TickerCheck::timings(ten).p90, 10);
    EXPECT_EQ(TickerCheck::timings({0.0125}).median, 0.013);
    EXPECT_EQ(TickerCheck::timings({-0.0125}).median, -0.013);
    EXPECT_EQ(TickerCheck::timings({}).median, 0);
}

TEST(TickerCheckRun, Verdict)
{
    const auto row = [](double mean) {
        return nlohmann::json{{"case", "x"}, {"vsWholeLine", {{"meanChannelDiff", mean}}}};
    };
    nlohmann::json report = {
        {"glyphCache", {{"pass", true}}}, {"burst", {{"pass", true}}}, {"rest", nlohmann::json::array()}};
    EXPECT_TRUE(TickerCheck::verdict(report));
    report["rest"].push_back(row(1.5));
    EXPECT_TRUE(TickerCheck::verdict(report));
    report["rest"].push_back(row(1.6));
    EXPECT_FALSE(TickerCheck::verdict(report));
    report["rest"] = nlohmann::json::array({nlohmann::json{{"case", "no line"}}});
    EXPECT_FALSE(TickerCheck::verdict(report));
    report["rest"] = nlohmann::json::array();
    report["burst"]["pass"] = false;
    EXPECT_FALSE(TickerCheck::verdict(report));
    const TickerCheck::BurstCounts missing;
    EXPECT_EQ(missing.cells, -1);
    EXPECT_EQ(missing.leaving, -1);
}

// A cache that keeps within its budget only by dropping glyphs fails: what the sweep asked of it counts.
TEST(TickerCheckRun, TheGlyphCachePassesOnlyWhenWhatWasAskedFitsTheBudget)
{
    struct Case {
        std::size_t peak;
        std::uint64_t asked;
        bool pass;
    };
    for (const Case& c : {Case{1'500'000, 1'500'000, true}, Case{1'572'864, 1'572'864, true},
                          Case{1'179'648, 1'572'865, false}, Case{1'572'865, 1'572'865, false}}) {
        const nlohmann::json section = TickerCheck::glyphCacheReport(c.peak, c.asked, 4498);
        EXPECT_EQ(section["pass"], c.pass) << c.peak << " " << c.asked;
        EXPECT_EQ(section["afterSweep"]["askedBytes"], c.asked);
        EXPECT_EQ(section["afterSweep"]["peakBytes"], c.peak);
        EXPECT_EQ(section["afterSweep"]["budgetBytes"], 1'572'864);
        EXPECT_EQ(section["updates"], 4498);
    }
}

TEST(TickerCheckRun, AReportInAMissingFolderGivesOnlyTheWritersLine)
{
    const std::string path = (std::filesystem::temp_directory_path() / "qelvane-no-such-dir-4711" / "r.json").string();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TickerCheck::write({{"pass", true}}, path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("ticker-check:"), std::string::npos);
    EXPECT_NE(err.find("could not write JSON"), std::string::npos) << err;
}

// The whole check as the program runs it for a listing: it passes, every rest row well within the gate, and the
// sweep asks the glyph cache for no more than its budget, so no glyph is dropped.
TEST(TickerCheckProgram, TheWholeCheckPassesWithNoGlyphDropped)
{
    test::ScratchFolder folder("ticker-check");
    const std::string report = (folder.path() / "ticker.json").string();
    const auto program = std::filesystem::path(QELVANE_BUILD_DIR) / "qelvane";
    const std::string command = "QT_QPA_PLATFORM=offscreen QELVANE_TICKER_CHECK='" + report + "' '" +
        program.string() + "' --list-scenes </dev/null >'" + (folder.path() / "out").string() + "' 2>'" +
        (folder.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string err = test::fileText(folder.path() / "err");
    EXPECT_NE(err.find("ticker-check: PASS -> " + report + "\n"), std::string::npos) << err;
    EXPECT_NE(test::fileText(folder.path() / "out").find("perf-ticker-rest"), std::string::npos);

    const auto json = nlohmann::json::parse(test::fileText(report));
    const auto& sweep = json["glyphCache"]["afterSweep"];
    EXPECT_EQ(sweep["evictions"], 0) << sweep.dump();
    EXPECT_LE(sweep["askedBytes"].get<std::uint64_t>(), TickerCheck::kCacheBudget) << sweep.dump();
    EXPECT_LE(sweep["peakBytes"].get<std::uint64_t>(), TickerCheck::kCacheBudget) << sweep.dump();
    EXPECT_EQ(json["glyphCache"]["updates"], 4498);
    EXPECT_EQ(json["glyphCache"]["pass"], true);
    EXPECT_EQ(json["burst"]["pass"], true) << json["burst"].dump();
    ASSERT_EQ(json["rest"].size(), 16u);
    // Half the gate: a row that passes only by a hair passes by chance.
    for (const auto& row : json["rest"])
        EXPECT_LE(row["vsWholeLine"]["meanChannelDiff"].get<double>(), 0.75) << row.dump();
    EXPECT_EQ(json["pass"], true);
}

} // namespace ticker_check_test
} // namespace qelvane
