#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/PerfSnapshots.h"
#include "Debug/SkyRasterCheck.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/Sky/SkyLiveStack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qelvane {
namespace {

gfx::Image solid(int w, int h, gfx::Color colour)
{
    gfx::Image image = *gfx::Image::create(w, h, 2);
    image.fill(colour);
    return image;
}

TEST(PerfSnapshotsDifference, CountsChannelsAsTheCheckReadsThem)
{
    gfx::ensureGuiApplication();
    const gfx::Image grey = solid(4, 2, gfx::Color::grey(0.5));
    const auto same = PerfSnapshots::difference(grey, grey, 8);
    ASSERT_TRUE(same.image);
    EXPECT_EQ(same.max, 0);
    EXPECT_EQ(same.mean, 0);
    EXPECT_EQ(same.over8, 0);
    EXPECT_EQ(same.image->premultipliedPixel(1, 1), (gfx::Rgba8{0, 0, 0, 255}));

    const auto other = PerfSnapshots::difference(grey, solid(4, 3, gfx::Color::grey(0.5)), 1);
    EXPECT_FALSE(other.image);
    EXPECT_EQ(other.max, 255);
    EXPECT_EQ(other.mean, 255);
    EXPECT_EQ(other.over8, 1);

    // Only alpha differs: the maximum sees it, the mean does not.
    const auto alpha = PerfSnapshots::difference(solid(2, 2, gfx::Color::clear()), solid(2, 2, {0, 0, 0, 0.5}), 1);
    EXPECT_EQ(alpha.max, 128);
    EXPECT_EQ(alpha.mean, 0);
    EXPECT_EQ(alpha.over8, 1);

    // One red pixel differs by 100: gain 2 shows 200, the mean spreads it over every colour channel.
    gfx::Image dotted = solid(2, 2, gfx::Color::black());
    {
        gfx::RasterCanvas canvas(dotted, gfx::CanvasOrientation::yDown);
        canvas.fillRect({0, 0, 0.5, 0.5}, gfx::Color{100 / 255.0, 0, 0, 1});
    }
    const auto red = PerfSnapshots::difference(solid(2, 2, gfx::Color::black()), dotted, 2);
    EXPECT_EQ(red.max, 100);
    EXPECT_NEAR(red.mean, 100.0 / 12, 1e-9);
    EXPECT_EQ(red.over8, 0.25);
    EXPECT_EQ(red.image->premultipliedPixel(0, 1).r, 200); // the top-left pixel
    const auto pixels = PerfSnapshots::pixels(dotted);
    ASSERT_TRUE(pixels);
    EXPECT_EQ((*pixels)[0], 100); // rows from the top
}

TEST(Footprint, ReadsResidentSizeAndPeak)
{
    const Footprint f = Footprint::parse("Name:\tqelvane\nVmHWM:\t   52224 kB\nVmRSS:\t   35891 kB\n");
    EXPECT_EQ(f.mb, 35.0);
    EXPECT_EQ(f.peakMB, 51.0);
    EXPECT_EQ(Footprint::parse("nothing here").mb, 0);
    const Footprint live = Footprint::read();
    EXPECT_GT(live.mb, 1);
    EXPECT_GE(live.peakMB, live.mb);
}

TEST(SkyRasterCheck, StagedAndReusedStacksMatchTheSynchronousOnes)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    const auto report = SkyRasterCheck::run(
        loop, [&loop](Duration d) { loop.advanceBy(d); }, Duration::zero(), Duration::zero());
    EXPECT_TRUE(report["pass"].get<bool>()) << report.dump(2);
    EXPECT_EQ(report["note"], SkyRasterCheck::note);
    for (const char* array : {"staged", "reuse"}) {
        ASSERT_EQ(report[array].size(), 5u) << array;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(report[array][i]["stack"], SkyRasterCheck::caseNames()[i]) << array;
            EXPECT_EQ(report[array][i]["replayMisses"], 0) << array;
            EXPECT_TRUE(report[array][i]["pass"].get<bool>()) << array;
        }
    }
    EXPECT_EQ(report["staged"][0]["maxChannelDiffVsSync"], 0);
    EXPECT_EQ(report["reuse"][0]["maxChannelDiffVsBuilt"], 0);
    EXPECT_GT(report["reuse"][0]["images"].get<int>(), 10);
    EXPECT_EQ(report["staged"][0]["steps"].get<int>(), report["reuse"][0]["images"].get<int>() + 2);
    for (const char* key : {"stackBuildMsMedian", "stackBuildMsMax", "footprintBeforeMB", "footprintRightAfterMB",
                            "footprintAfter1500msMB", "footprintPeakDuringMB"})
        EXPECT_TRUE(report["build"].contains(key)) << key;

    const auto file = std::filesystem::temp_directory_path() /
        ("sky-raster-check-" + std::to_string(::getpid()) + ".json");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SkyRasterCheck::write(report, file));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sky-raster-check: PASS -> " + file.string() + "\n");
    std::ifstream in(file);
    EXPECT_EQ(nlohmann::json::parse(in), report);
    std::filesystem::remove(file);
}

// The five cases composited at media time 0 and 1.5 s beside the painted scene of the same conditions.
TEST(SkyRasterCheck, WritesTheStackSheet)
{
    gfx::ensureGuiApplication();
    const double tileW = 376, tileH = 128, gap = 12;
    const auto names = SkyRasterCheck::caseNames();
    const std::array<std::pair<SkyPhase, SkyConditions::Preset>, 5> cases{
        {{SkyPhase::day, SkyConditions::Preset::calm},
         {SkyPhase::day, SkyConditions::Preset::storm},
         {SkyPhase::dusk, SkyConditions::Preset::heatwave},
         {SkyPhase::night, SkyConditions::Preset::rain},
         {SkyPhase::dawn, SkyConditions::Preset::breezy}}};
    auto sheet = gfx::Image::createForPoints({3 * tileW + 4 * gap, 5 * tileH + 6 * gap}, 2);
    ASSERT_TRUE(sheet);
    gfx::RasterCanvas canvas(*sheet, gfx::CanvasOrientation::yDown);
    canvas.fillRect({0, 0, 3 * tileW + 4 * gap, 5 * tileH + 6 * gap}, gfx::Color::hex(0xEEF0F7));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SkyConditions conditions = SkyConditions::preset(cases[i].first, cases[i].second);
        const SkyLiveStack stack(SkyLiveStack::Key::of(conditions, {tileW, tileH}, true), conditions, 0);
        const double y = gap + i * (tileH + gap);
        const auto still = PerfSnapshots::composite(stack, 0), later = PerfSnapshots::composite(stack, 1.5);
        ASSERT_TRUE(still && later) << names[i];
        // Weather moves by itself; a calm sky waits for the live view to scroll it.
        const bool weather = conditions.rain > 0 || conditions.heatwave > 0;
        EXPECT_EQ(still->pixelsEqual(*later), !weather) << names[i];
        canvas.drawImage(*still, {gap, y, tileW, tileH});
        canvas.drawImage(*later, {2 * gap + tileW, y, tileW, tileH});
        gfx::CanvasStateSaver saved(canvas);
        canvas.translate(3 * gap + 2 * tileW, y);
        canvas.clipToRect({0, 0, tileW, tileH});
        SkyPainter painter = stack.painter;
        painter.reduceMotion = false;
        painter.particles = true;
        painter.paint(canvas);
    }
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sheet->writePng(folder / "sky-stack-sheet.png"));
}

} // namespace
} // namespace qelvane
