/*
 * Drives the scripted sky demo on a virtual loop and a fixed wall clock, and checks the lines it
 * writes, the callbacks it makes and what the header does with them. A run is started with both
 * clocks, the callbacks and a line writer; advancing the clocks then lets the loop carry out the
 * steps, whose lines and calls collect in DemoClocks and Recorder. The loop wakes the run while
 * the wall clock gives the time, so a test can make steps late by moving the wall alone. The last
 * two tests cover the culprit's icon and the taps on the live sky.
 */
#include "Model/AppModel.h"
#include "Core/Runtime/Observation.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Sky/SkyDemo.h"
#include "UI/Sky/SkyLiveCulprit.h"
#include "UI/Sky/SkyLiveView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace qelvane;

namespace sky_demo_test {

// A virtual loop and a wall clock that move together unless told otherwise.
struct DemoClocks {
    VirtualMainLoop loop;
    FixedClock wall{Date::fromSecondsSinceReferenceDate(700'000'000)};
    std::vector<std::string> lines;
    // The writer keeps a pointer to this object, so the clocks must outlive a run that writes
    // through it.
    std::function<void(const std::string&)> writer()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    // Moves in small steps, the wall before the loop, so that a task the loop runs reads the time
    // at the end of its step. The 1e-9 stops rounding from adding a step when the sum of many
    // 0.01s ends just short of the span. A span that is no multiple of the step runs over: 0.015
    // takes two steps of 0.01.
    void advance(double seconds, double step = 0.01)
    {
        for (double done = 0; done < seconds - 1e-9; done += step) {
            wall.advanceBySeconds(step);
            loop.advanceBy(durationFromSeconds(step));
        }
    }
    // "sky-demo <unix> <elapsed> <name>": the elapsed time and the name.
    static std::pair<double, std::string> parse(const std::string& line)
    {
        double unix = 0, elapsed = 0;
        char name[32] = {};
        // %31s leaves the last of the 32 bytes for the terminator and stops at white space, so the
        // newline stays out of the name. A line that does not start with "sky-demo" gives 0 and an
        // empty name.
        std::sscanf(line.c_str(), "sky-demo %lf %lf %31s", &unix, &elapsed, name);
        return {elapsed, name};
    }
};

struct Recorder {
    std::vector<std::string> calls;
    std::vector<std::optional<GoldenFishFrame>> fish;
    SkyDemo::Callbacks callbacks()
    {
        SkyDemo::Callbacks c;
        c.pet = [this] { calls.push_back("pet"); };
        c.pickup = [this] { calls.push_back("pickup"); };
        // An empty frame, which takes the fish away, is recorded too, so the n-th entry of fish
        // belongs to the n-th "fish" in calls.
        c.fish = [this](std::optional<GoldenFishFrame> f) {
            calls.push_back("fish");
            fish.push_back(f);
        };
        c.celebrate = [this] { calls.push_back("celebrate"); };
        c.swap = [this] { calls.push_back("swap"); };
        c.compact = [this](bool on) { calls.push_back(on ? "compact" : "full"); };
        return c;
    }
};

struct Icons final : ProcessIconSource {
    bool fileExists(const std::string&) override { return true; }
    std::string resolvedPath(const std::string& path) override { return path; }
    std::optional<gfx::Image> programIcon(const std::string& path, ProcessIconFallback) override
    {
        if (path != "/usr/bin/blender")
            return std::nullopt;
        gfx::Image image = *gfx::Image::create(64, 64);
        image.fill(gfx::Color::hex(0xFF8800));
        return image;
    }
    std::optional<gfx::Image> genericIcon() override { return std::nullopt; }
};

} // namespace sky_demo_test

using namespace sky_demo_test;

TEST(SkyDemo, TheScriptWritesItsSeventeenLinesAtTheirDueTimes)
{
    DemoClocks clocks;
    SkyDemo demo;
    Recorder recorder;
    std::vector<std::pair<double, std::optional<SkyCulprit>>> culprits;
    const auto run = demo.run(clocks.loop, clocks.wall, recorder.callbacks(), clocks.writer());
    ASSERT_EQ(clocks.lines.size(), 1u); // "calm" at once
    EXPECT_EQ(demo.conditions(), SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm));
    double elapsed = 0;
    // The 60 s limit keeps a run that never finishes from hanging the test.
    while (!run->isFinished() && elapsed < 60) {
        clocks.advance(0.01);
        elapsed += 0.01;
        culprits.emplace_back(elapsed, demo.culprit());
    }
    ASSERT_EQ(clocks.lines.size(), 17u);
    for (std::size_t i = 0; i < 17; ++i) {
        const auto [at, name] = DemoClocks::parse(clocks.lines[i]);
        EXPECT_EQ(name, SkyDemo::script()[i].name);
        // The clocks move 0.01 s at a time, so a step may come that much late; 0.02 s leaves room
        // for it and 1e-6 for rounding.
        EXPECT_GE(at, SkyDemo::script()[i].due - 1e-6) << name;
        EXPECT_LT(at, SkyDemo::script()[i].due + 0.02) << name;
        EXPECT_EQ(clocks.lines[i].back(), '\n');
    }
    // The unix field is the wall time counted from the Unix epoch. It ends in .000 because the
    // first line is written before the clock has moved.
    const std::string unix = std::to_string(static_cast<long long>(700'000'000 + Date::referenceDateUnixSeconds));
    EXPECT_EQ(clocks.lines[0].rfind("sky-demo " + unix + ".000 0.00 calm\n", 0), 0u) << clocks.lines[0];
    EXPECT_EQ(
        recorder.calls,
        (std::vector<std::string>{"pet", "pickup", "fish", "fish", "celebrate", "fish", "swap", "compact", "full"}));
    ASSERT_EQ(recorder.fish.size(), 3u);
    ASSERT_TRUE(recorder.fish[0] && recorder.fish[1]);
    EXPECT_EQ(recorder.fish[0]->swimSeconds, 4.6);
    EXPECT_FALSE(recorder.fish[0]->spawnID);
    // A catch sends the same fish again, with its spawn time kept and the time of the catch added,
    // here 2 s after the spawn.
    EXPECT_EQ(recorder.fish[1]->spawnTime, recorder.fish[0]->spawnTime);
    EXPECT_NEAR(*recorder.fish[1]->caughtTime - recorder.fish[0]->spawnTime, 2, 0.02);
    EXPECT_FALSE(recorder.fish[2]);
    // The culprit shows only from "storm" to "heatwave".
    for (const auto& [at, culprit] : culprits)
        if (std::abs(at - 19) > 0.05 && std::abs(at - 24) > 0.05) {
            // Samples within 0.05 s of 19 and 24 are left out, since the summed time may fall on
            // either side of the change.
            EXPECT_EQ(culprit.has_value(), at > 19 && at < 24) << at;
        }
    EXPECT_EQ(demo.conditions(), SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm));
}

TEST(SkyDemo, ABusyLoopRunsOverdueStepsBackToBackAndLaterOnesKeepTheirTimes)
{
    DemoClocks clocks;
    SkyDemo demo;
    Recorder recorder;
    const auto run = demo.run(clocks.loop, clocks.wall, recorder.callbacks(), clocks.writer());
    clocks.advance(1.6); // "pet"
    ASSERT_EQ(clocks.lines.size(), 2u);
    // A task holds the main thread for 7.5 s, past the due times of "pickup" to "swap".
    clocks.loop.post([&] { clocks.wall.advanceBySeconds(7.5); });
    clocks.advance(1.45);
    ASSERT_EQ(clocks.lines.size(), 7u); // pickup, fish, catch, celebrate, swap back to back
    for (std::size_t i = 2; i < 7; ++i)
        EXPECT_NEAR(DemoClocks::parse(clocks.lines[i]).first, 10.5, 0.02) << clocks.lines[i];
    // The wall goes from 10.55 to 10.95 s, still short of the 11 s at which "breezy" is due.
    clocks.advance(0.4);
    ASSERT_EQ(clocks.lines.size(), 7u);
    clocks.advance(0.15); // "breezy" at 11 s from the start, not from the late steps
    ASSERT_EQ(clocks.lines.size(), 8u);
    EXPECT_NEAR(DemoClocks::parse(clocks.lines[7]).first, 11.0, 0.02);
    EXPECT_EQ(DemoClocks::parse(clocks.lines[7]).second, "breezy");
}

TEST(SkyDemo, EqualValuesNotifyNoOne)
{
    SkyDemo demo;
    int told = 0;
    auto watch = [&] {
        withObservationTracking(
            [&] {
                (void)demo.conditions();
                (void)demo.culprit();
                (void)demo.petToken();
            },
            [&] { ++told; });
    };
    watch();
    // A new demo already holds these values, so setting them must not count as a change.
    demo.setConditions(std::nullopt);
    demo.setCulprit(std::nullopt);
    demo.setPetToken(0);
    EXPECT_EQ(told, 0);
    demo.setCulprit(SkyCulprit{"gcc", "/usr/bin/gcc"});
    EXPECT_EQ(told, 1);
    // The first watch was used up by the change above; without a new one the next change would go
    // unseen.
    watch();
    demo.setCulprit(SkyCulprit{"gcc", "/usr/bin/gcc"});
    demo.setConditions(std::nullopt);
    EXPECT_EQ(told, 1);
    demo.setPetToken(1);
    EXPECT_EQ(told, 2);
}

TEST(SkyDemo, DroppingTheHeaderMidScriptRunsTheRestAtOnceTouchingNothingOfIt)
{
    gfx::ensureGuiApplication();
    DemoClocks clocks;
    auto model = AppModel::snapshot(MetricsFixture::normal, clocks.loop, {});
    int petted = 0;
    model->events().subscribe([&petted](const AppEvent& e) { petted += e.kind() == AppEvent::Kind::mascotPetted; });
    auto header = std::make_unique<HeaderView::Local>();
    const auto run = HeaderView::startDemo(*header, clocks.loop, clocks.wall, model->events(), model->navigation(),
                                           clocks.writer());
    header->demoRun = run;
    clocks.advance(3.05);
    EXPECT_EQ(petted, 1);
    EXPECT_EQ(header->demo.petToken(), 1);
    EXPECT_EQ(header->pickups.peek().size(), 1u);
    const PanelTab tab = model->navigation().tab.peek();
    header.reset(); // the panel closed
    // Destroying the header writes nothing by itself; the other 14 lines come in the next turn of
    // the loop, stamped about 3.06 s because they no longer wait for their due times.
    EXPECT_EQ(clocks.lines.size(), 3u);
    clocks.advance(0.01);
    ASSERT_EQ(clocks.lines.size(), 17u);
    EXPECT_EQ(DemoClocks::parse(clocks.lines.back()).second, "done");
    EXPECT_LT(DemoClocks::parse(clocks.lines.back()).first, 3.1);
    EXPECT_TRUE(run->isFinished());
    EXPECT_EQ(petted, 1);
    EXPECT_EQ(model->navigation().tab.peek(), tab); // "compact" and "full" did not switch tabs
}

TEST(SkyDemo, TheHeaderDemoPetsSwapsAndSwitchesTabs)
{
    gfx::ensureGuiApplication();
    DemoClocks clocks;
    auto model = AppModel::snapshot(MetricsFixture::normal, clocks.loop, {});
    HeaderView::Local header;
    header.fish = std::make_unique<GoldenFishDirector>(clocks.loop, clocks.wall);
    std::vector<PanelTab> tabs;
    const auto run = HeaderView::startDemo(header, clocks.loop, clocks.wall, model->events(), model->navigation(),
                                           clocks.writer());
    clocks.advance(5);
    ASSERT_TRUE(header.fish->frame());
    EXPECT_EQ(header.fish->frame()->swimSeconds, 4.6);
    clocks.advance(5);
    EXPECT_FALSE(header.fish->frame());
    EXPECT_EQ(header.celebrations.peek().size(), 1u);
    EXPECT_EQ(header.swapToken.peek(), 1);
    // The clocks reach 43 s, after "compact" and before "full"; 3.5 s more take them past "full",
    // which brings the overview back.
    clocks.advance(33);
    EXPECT_EQ(model->navigation().tab.peek(), PanelTab::processes);
    clocks.advance(3.5);
    EXPECT_EQ(model->navigation().tab.peek(), PanelTab::overview);
    clocks.advance(3);
    EXPECT_TRUE(run->isFinished());
    EXPECT_EQ(header.demo.conditions(), SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm));
}

TEST(SkyLiveCulprit, TheIconIsTheCachesImageElseTheGlyph)
{
    gfx::ensureGuiApplication();
    Icons source;
    FixedClock clock{Date::fromSecondsSinceReferenceDate(1000)};
    ProcessIconCache cache(source, clock);
    const gfx::Image own = SkyLiveCulprit::icon(SkyCulprit{"Blender", "/usr/bin/blender"}, &cache);
    // The source fills its image with 0xFF8800, whose green is 0x88 / 255, about 0.533, so this
    // pixel shows that the image came through the cache.
    EXPECT_NEAR(own.pixel(32, 32).g, 0x88 / 255.0, 0.01);
    // The glyph is used in three cases: the source has no icon for the path, the culprit has no
    // path, and there is no cache.
    EXPECT_TRUE(SkyLiveCulprit::icon(SkyCulprit{"gcc", "/usr/bin/gcc"}, &cache).pixelsEqual(SkyScene::genericIcon()));
    EXPECT_TRUE(SkyLiveCulprit::icon(SkyCulprit{"gcc", std::nullopt}, &cache).pixelsEqual(SkyScene::genericIcon()));
    EXPECT_TRUE(
        SkyLiveCulprit::icon(SkyCulprit{"Blender", "/usr/bin/blender"}, nullptr).pixelsEqual(SkyScene::genericIcon()));
}

TEST(SkyScene, TapsGoWhereTheLiveSkySaysTheyHit)
{
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host(loop, clock);
    auto view = std::make_shared<SkyLiveLayerDrawing>(host, loop, nullptr);
    SkyLiveInput input;
    input.conditions = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).forLiveSky();
    view->setWallClock([] { return 500.0; });
    // Spawned 0.42 s before the wall's 500 with a swim of 4.2 s, the fish is 0.42 / 4.2 = 0.1 of
    // the way along its path, which is the point tapped below.
    input.fish = GoldenFishFrame{500 - 0.42, std::nullopt, 5, 1, 4.2};
    view->apply(input);
    view->layout({376, 128});
    // The controller does not keep the view alive, so a tap has to cope with a view that has been
    // destroyed, as the last one here checks.
    SkyLiveController live{view};
    std::vector<std::string> calls;
    SkyScene scene;
    scene.onCatchFish = [&](double t) { calls.push_back("fish " + std::to_string(static_cast<int>(t))); };
    scene.onPet = [&] { calls.push_back("pet"); };
    scene.onCulprit = [&] { calls.push_back("culprit"); };
    const gfx::Point fishAt = SkyLiveFish::pathPoint(0.1, view->stacks().back()->painter);
    scene.tapped(live, fishAt, 500);
    scene.tapped(live, {5, 5}, 500);
    EXPECT_EQ(calls, std::vector<std::string>{"fish 500"});
    view.reset();
    scene.tapped(live, fishAt, 500); // the view is gone: nothing
    EXPECT_EQ(calls.size(), 1u);
}
