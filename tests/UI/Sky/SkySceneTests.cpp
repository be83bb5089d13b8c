/*
 * Checks the sky scene from its plain values up to rendered pixels. Scene values give the spoken
 * summary, the equality and a painter for one fixed moment. That painter is then the yardstick for
 * captures: the view is rendered at 376 by 128 points through an environment and compared pixel
 * for pixel with what the painter draws straight onto an image. Model, clock, icons and the
 * desktop's motion setting are replaced by controlled ones.
 */
#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Sky/SkyScene.h"
#include "Ports/ReduceMotionSource.h"

#include <gtest/gtest.h>

using namespace qelvane;

namespace {

SkyScene dayScene()
{
    SkyScene scene;
    scene.conditions = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm);
    return scene;
}

// Answers with red for one known path and none for others, and notes the fallback it was asked
// with. The generic icon is green so that it cannot be mistaken for the scene's own glyph.
struct IconSource final : ProcessIconSource {
    std::optional<ProcessIconFallback> asked;
    bool fileExists(const std::string&) override { return true; }
    std::string resolvedPath(const std::string& path) override { return path; }
    std::optional<gfx::Image> programIcon(const std::string& path, ProcessIconFallback fallback) override
    {
        asked = fallback;
        if (path != "/usr/bin/editor")
            return std::nullopt;
        gfx::Image image = *gfx::Image::create(16, 16);
        image.fill(gfx::Color::hex(0xFF0000));
        return image;
    }
    std::optional<gfx::Image> genericIcon() override
    {
        gfx::Image image = *gfx::Image::create(16, 16);
        image.fill(gfx::Color::hex(0x00FF00));
        return image;
    }
};

} // namespace

TEST(SkyScene, AccessibilitySummary)
{
    struct Case {
        SkyPhase phase;
        std::optional<std::string> title;
        double rain, storm, heatwave, breezy, overcast;
        std::string summary;
    };
    // Strengths count only above one half: in the dusk row rain, storm and wind at 0.5 are left
    // out while heatwave at 0.51 is named. A storm takes the place of rain, and a weather title is
    // put in lower case after the phase without suppressing the conditions.
    const std::vector<Case> cases{
        {SkyPhase::day, std::nullopt, 0.6, 0, 0, 0.7, 0, "Day sky, rain, windy"},
        {SkyPhase::day, std::nullopt, 0.6, 1, 0, 0.7, 0, "Day sky, thunderstorm, windy"},
        {SkyPhase::day, "Light Rain", 0.6, 0, 0, 0.7, 0, "Day sky, light rain, rain, windy"},
        {SkyPhase::night, std::nullopt, 0, 0, 0, 0, 0, "Night sky"},
        {SkyPhase::dusk, std::nullopt, 0.5, 0.5, 0.51, 0.5, 0.9, "Dusk sky, heatwave, overcast"},
        {SkyPhase::dawn, "Fog", 0, 0, 0, 0, 0, "Dawn sky, fog"},
    };
    for (const Case& c : cases) {
        SkyScene scene;
        scene.conditions.phase = c.phase;
        scene.conditions.weatherTitle = c.title;
        scene.conditions.rain = c.rain;
        scene.conditions.storm = c.storm;
        scene.conditions.heatwave = c.heatwave;
        scene.conditions.breezy = c.breezy;
        scene.conditions.overcast = c.overcast;
        EXPECT_EQ(scene.accessibilitySummary(), c.summary);
    }
}

TEST(SkyScene, CallbacksTakeNoPartInEquality)
{
    SkyScene a = dayScene(), b = dayScene();
    int calls = 0;
    b.onPet = [&] { ++calls; };
    b.onCatchFish = [&](double) { ++calls; };
    b.onCulprit = [&] { ++calls; };
    EXPECT_EQ(a, b);
    b.petToken = 1;
    EXPECT_NE(a, b);
    // Copying a over b makes them equal again, so each following inequality comes from the one
    // field changed after it.
    b = a;
    b.frozen = SkyScene::Frozen{5.25, 820, 0.31};
    EXPECT_NE(a, b);
    b = a;
    b.culprit = SkyCulprit{"Editor", std::nullopt};
    EXPECT_NE(a, b);
    b = a;
    b.pickups = {1};
    EXPECT_NE(a, b);
}

TEST(SkyScene, StillPainterShowsTheTargetSkyAtTheMoment)
{
    SkyScene scene = dayScene();
    scene.conditions.rain = 0.8;
    scene.pickups = {3};
    const SkyPainter tall = scene.stillPainter({376, 128}, SkyScene::snapshotMoment, std::nullopt, std::nullopt, false);
    EXPECT_EQ(tall.t, 5.25);
    EXPECT_EQ(tall.distance, 820);
    EXPECT_EQ(tall.e, SkyEngine::target(scene.conditions));
    // The pill sits 50 points in from the right edge, 376 - 50 = 326, and 24 down; the compact
    // height of 56 below gives the same point.
    EXPECT_EQ(tall.pillCenter, (gfx::Point{326, 24}));
    EXPECT_EQ(tall.pickups, std::vector<double>{3});
    EXPECT_TRUE(tall.particles);
    EXPECT_FALSE(tall.reduceMotion);
    EXPECT_TRUE(tall.petTimes.empty());
    EXPECT_EQ(tall.mascotHop, 0);
    const SkyPainter compact = scene.stillPainter({376, 56}, {1, 2, 0}, std::nullopt, std::nullopt, true);
    EXPECT_EQ(compact.pillCenter, (gfx::Point{326, 24}));
    EXPECT_TRUE(compact.reduceMotion);
    EXPECT_FALSE(compact.particles);
}

TEST(SkyScene, CulpritIconIsTheProgramsOwnElseTheGenericGlyph)
{
    gfx::ensureGuiApplication();
    IconSource source;
    FixedClock clock{Date::fromSecondsSinceReferenceDate(1000)};
    ProcessIconCache cache(source, clock);
    EXPECT_FALSE(SkyScene::culpritIcon(std::nullopt, &cache));
    const auto own = SkyScene::culpritIcon(SkyCulprit{"Editor", "/usr/bin/editor"}, &cache);
    ASSERT_TRUE(own);
    EXPECT_EQ(source.asked, ProcessIconFallback::entryOnly);
    // The source icon is only 16 pixels wide, so a red pixel at 32, 32 shows that it was scaled up
    // for the scene.
    EXPECT_EQ(own->pixel(32, 32).r, 1);
    // The source has no icon for this path and the next culprit has no path; both end at the
    // scene's own glyph, not at the source's green one.
    const auto other = SkyScene::culpritIcon(SkyCulprit{"Tool", "/usr/bin/tool"}, &cache);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->pixelsEqual(SkyScene::genericIcon()));
    const auto pathless = SkyScene::culpritIcon(SkyCulprit{"Tool", std::nullopt}, &cache);
    ASSERT_TRUE(pathless);
    EXPECT_TRUE(pathless->pixelsEqual(SkyScene::genericIcon()));
    // The glyph is drawn, not blank: a grey tile with a white prompt.
    const gfx::Image& glyph = SkyScene::genericIcon();
    EXPECT_EQ(glyph.widthPx(), 64);
    EXPECT_GT(glyph.pixel(6, 32).a, 0.99);
}

TEST(SkyScene, CapturesDrawTheSnapshotMomentTheSameEveryTime)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    SkyScene scene = dayScene();
    scene.conditions = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    const views::Env env = views::Env().with<AppModelKey>(model.get());
    const auto capture = [&](const SkyScene& s) {
        return views::ImageRenderer(views::View(s), env).proposal({376.0, 128.0}).scale(2).render();
    };
    const auto first = capture(scene);
    const auto second = capture(scene);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->widthPx(), 752);
    EXPECT_EQ(first->heightPx(), 256);
    EXPECT_TRUE(first->pixelsEqual(*second));
    // A capture without a frozen moment uses snapshotMoment, so setting it explicitly changes
    // nothing, while 900 in place of 820 for the distance changes the picture.
    SkyScene frozen = scene;
    frozen.frozen = SkyScene::snapshotMoment;
    EXPECT_TRUE(capture(frozen)->pixelsEqual(*first));
    frozen.frozen = SkyScene::Frozen{5.25, 900, 0.3};
    EXPECT_FALSE(capture(frozen)->pixelsEqual(*first));

    // The canvas is the painter's picture of the moment, runner included.
    gfx::Image painted = *gfx::Image::create(752, 256, 2);
    {
        gfx::RasterCanvas canvas(painted, gfx::CanvasOrientation::yDown);
        // The runner frame is fetched from the model's renderer and handed to the painter, as the
        // view has to do for the pixels to match.
        scene
            .stillPainter({376, 128}, SkyScene::snapshotMoment, scene.runnerFrame(&model->renderer(), 0.3),
                          std::nullopt, false)
            .paint(canvas);
    }
    EXPECT_TRUE(painted.pixelsEqual(*first));
}

TEST(SkyScene, ReduceMotionFromTheEnvironmentOrTheDesktopStillsTheCanvas)
{
    gfx::ensureGuiApplication();
    struct Desktop final : ReduceMotionSource {
        bool on = false;
        bool reduceMotion() override { return on; }
    } desktop;
    SkyScene scene;
    scene.conditions = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    // No scale is set, so equality with the 752 by 256 still rests on the renderer's default of 2.
    // The environment holds no model, which is why the still is painted without a runner frame.
    const auto capture = [&](views::Env env) {
        return *views::ImageRenderer(views::View(scene), env.with<SkyReduceMotionSourceKey>(&desktop))
                    .proposal({376.0, 128.0})
                    .render();
    };
    gfx::Image still = *gfx::Image::create(752, 256, 2);
    {
        gfx::RasterCanvas canvas(still, gfx::CanvasOrientation::yDown);
        scene.stillPainter({376, 128}, SkyScene::snapshotMoment, std::nullopt, std::nullopt, true).paint(canvas);
    }
    const gfx::Image moving = capture({});
    EXPECT_FALSE(moving.pixelsEqual(still));
    // Either source alone is enough: first the environment key with the desktop off, then the
    // desktop with the key unset. The desktop is passed by pointer, so the flip reaches the next
    // capture.
    EXPECT_TRUE(capture(views::Env().with<views::ReduceMotionKey>(true)).pixelsEqual(still));
    desktop.on = true;
    EXPECT_TRUE(capture({}).pixelsEqual(still));
}
