/*
 * Checks the Settings page's preview of the tray item: what it is composed of, how it follows the
 * settings, and how little it repaints while the mascot moves. Composition is a pure function
 * tested from a table. The remaining tests share a fixture that mounts the preview behind a
 * switch, replaces the metric reading with fixed text and draws into an image. The animator
 * publishes a frame, settling turns it into damage, and drawing that damage raises a global paint
 * counter. Damage is cleared when taken, so earlier damage must be drained before a frame is
 * measured.
 */
#include "Mascot/Engine/MascotAnimator.h"
#include "UI/PanelRootHarness.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/Screens/Settings/SettingsMenuBarPreview.h"
#include "UI/StatusItem/TrayBarClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {
namespace settings_menu_bar_preview_test {

using namespace uitest;
using Composition = SettingsMenuBarPreview::Composition;
using views::View;

TEST(SettingsMenuBarPreviewTest, ComposesTheItemAsTheTrayDoes)
{
    // An absent metric means there is no reading, an empty string that no metric is chosen.
    // Neither yields text of its own.
    const std::optional<std::string> none;
    const std::optional<std::string> noMetric = std::string();
    struct Case {
        const char* name;
        bool showMascot;
        MenuBarTextPosition position;
        std::optional<std::string> metric;
        std::optional<std::string> weather;
        // Reads text, text on the left, mascot, paw print. The paw print stands in only when there
        // is neither text nor mascot, so the item is never empty; metric and weather are joined by
        // two spaces, as in "12%  21°".
        Composition expected;
    };
    const Case cases[] = {
        {"mascot alone", true, MenuBarTextPosition::left, noMetric, none, {std::nullopt, true, true, false}},
        {"cpu left", true, MenuBarTextPosition::left, "12%", none, {"12%", true, true, false}},
        {"cpu right", true, MenuBarTextPosition::right, "12%", none, {"12%", false, true, false}},
        {"metric and weather", true, MenuBarTextPosition::right, "12%", "21°", {"12%  21°", false, true, false}},
        {"weather alone", true, MenuBarTextPosition::left, noMetric, "21°", {"21°", true, true, false}},
        {"no gpu reading, mascot off", false, MenuBarTextPosition::left, none, none, {std::nullopt, true, false, true}},
        {"no gpu reading with weather", false, MenuBarTextPosition::left, none, "-3°", {"-3°", true, false, false}},
        {"text only", false, MenuBarTextPosition::right, "48%", none, {"48%", false, false, false}},
        {"nothing at all", false, MenuBarTextPosition::right, noMetric, none, {std::nullopt, false, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsMenuBarPreview::compose(c.showMascot, c.position, c.metric, c.weather), c.expected) << c.name;
}

// Shows the preview while `shown` is true, as the panel shows and removes the Settings page.
struct PreviewWhile {
    // Not owned and read without a check, so it has to be set before the view is mounted.
    Observable<bool>* shown = nullptr;
    bool operator==(const PreviewWhile&) const = default;
    // Reading through get() makes the body run again when the switch flips; the empty view then
    // takes the preview out of the tree.
    View body(views::Ctx&) const { return shown->get() ? View(SettingsMenuBarPreview{}) : View(); }
};

struct SettingsMenuBarPreviewViewTest : ::testing::Test {
    PanelHarness h;
    Observable<bool> shown{true};
    std::optional<gfx::Image> image;

    void SetUp() override
    {
        gfx::ensureGuiApplication();
        // The same size in points as the mounted view, at two pixels to the point, so 704 by 120
        // pixels.
        image = gfx::Image::createForPoints({352, 60}, 2);
        SettingsMenuBarPreview::installMetricText(
            [](MenuBarTextMetric metric, const MetricsStore&, const MonitoringSettings&) {
                // The GPU never has a reading and everything else reads "12%", even the choice of
                // no metric. A preview without that text therefore shows that the setting was
                // respected.
                return metric == MenuBarTextMetric::gpu ? std::nullopt : std::optional<std::string>("12%");
            });
    }
    // The hook is static and would otherwise stay in place for tests that run later.
    void TearDown() override { SettingsMenuBarPreview::installMetricText({}); }

    void mount(bool snapshot = false) { h.mountAt(View(PreviewWhile{&shown}), {352, 60}, h.env(snapshot)); }
    // Draws what changed since the last drawing; returns how many frames the silhouette drew.
    std::size_t paintDamage()
    {
        // The counter only ever grows and is shared by all silhouettes, so the difference is what
        // counts.
        const std::size_t before = MenuBarMascotSilhouette::paintCount();
        const views::Rect damage = h.host->takeDamage();
        // With nothing changed there is no drawing, and the result is 0.
        if (damage.width > 0 && damage.height > 0) {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            canvas.clipToRect(damage);
            h.host->draw(canvas);
        }
        return MenuBarMascotSilhouette::paintCount() - before;
    }
    MascotAnimator& mascot() { return h.model->mascot(); }
};

TEST_F(SettingsMenuBarPreviewViewTest, ShowsTheSettingsTextBesideTheMascotAndFollowsTheSettings)
{
    MenuBarSettings& menuBar = h.model->settings().menuBar;
    menuBar.textMetric.set(MenuBarTextMetric::none);
    mount();
    EXPECT_TRUE(h.component<MenuBarMascotSilhouette>());
    EXPECT_FALSE(h.text("12%"));
    EXPECT_TRUE(h.element("Tray preview"));

    menuBar.textMetric.set(MenuBarTextMetric::cpu);
    menuBar.textPosition.set(MenuBarTextPosition::left);
    // Both settings change before one settle, so the preview goes straight to text on the left.
    h.settle();
    ASSERT_TRUE(h.keyed("text.left"));
    EXPECT_FALSE(h.keyed("text.right"));
    menuBar.textPosition.set(MenuBarTextPosition::right);
    h.settle();
    EXPECT_TRUE(h.keyed("text.right"));

    menuBar.textMetric.set(MenuBarTextMetric::gpu); // no reading
    // With no GPU text and no mascot nothing is left to show, which brings in the paw print.
    menuBar.showMascot.set(false);
    h.settle();
    EXPECT_TRUE(h.keyed("pawprint"));
    EXPECT_FALSE(h.component<MenuBarMascotSilhouette>());
}

TEST_F(SettingsMenuBarPreviewViewTest, AnIconOnlyTrayIsPreviewedWithoutTextAndTheClockInTheDesktopsForm)
{
    MenuBarSettings& menuBar = h.model->settings().menuBar;
    menuBar.textMetric.set(MenuBarTextMetric::cpu);
    // The CPU metric is chosen, so the missing text below is due to this flag alone.
    h.model->shell().trayDrawsText.set(false);
    h.model->shell().clock24Hour.set(true);
    const Date at = Date::fromUnixSeconds(1'773'144'000 + 3 * 3600); // 15:00 UTC
    // The date is pinned through the environment, so the clock in the preview does not follow the
    // real time.
    h.mountAt(View(PreviewWhile{&shown}).environment<views::DisplayDateKey>(at), {352, 60}, h.env());
    EXPECT_FALSE(h.text("12%"));
    EXPECT_FALSE(h.keyed("text.left"));
    EXPECT_FALSE(h.keyed("text.right"));
    EXPECT_TRUE(h.component<MenuBarMascotSilhouette>());
    EXPECT_TRUE(h.text(trayBarClockText(at, true))) << trayBarClockText(at, true);
    EXPECT_FALSE(h.text(trayBarClockText(at, false))) << "not the 12-hour form";

    // A tray that draws text shows it again.
    h.model->shell().trayDrawsText.set(true);
    h.settle();
    EXPECT_TRUE(h.text("12%"));
}

TEST_F(SettingsMenuBarPreviewViewTest, EachPublishedFrameRepaintsTheSilhouetteOnceAndNothingElse)
{
    h.model->settings().menuBar.showMascot.set(true);
    mount();
    // Drains the damage of mounting, which would otherwise be counted with the first frame.
    paintDamage();
    for (int frame = 0; frame < 3; ++frame) {
        h.host->resetStats();
        mascot().publishFrame(true);
        h.settle();
        // No body runs for a new frame: the silhouette repaints in place and the view tree is not
        // rebuilt.
        EXPECT_EQ(h.host->stats().bodies, 0u) << "frame " << frame;
        const views::Rect damage = h.host->takeDamage();
        EXPECT_LE(damage.width, 40) << "only the silhouette is damaged";
        // Drawn by hand because the damage was already taken for the width check, and paintDamage
        // would find none left.
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        const std::size_t before = MenuBarMascotSilhouette::paintCount();
        h.host->draw(canvas);
        EXPECT_EQ(MenuBarMascotSilhouette::paintCount() - before, 1u) << "frame " << frame;
    }
}

// A published frame is put together over kept pictures of the bar around the mascot: no area of the page is
// walked for it once the pictures are made, and what it shows is what a whole drawing shows.
TEST_F(SettingsMenuBarPreviewViewTest, PublishedFramesAreComposedOverKeptPicturesOfTheBar)
{
    h.model->settings().menuBar.showMascot.set(true);
    mount();
    paintDamage();
    // Leaves no pending region behind, so the first pass of the loop sees its own frame only.
    h.host->takeDamageRegion();
    // A full drawing on a clear image is the base that the partial repaints below build on.
    image->fill(gfx::Color{0, 0, 0, 0});
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        h.host->draw(canvas);
    }
    for (int frame = 0; frame < 6; ++frame) {
        mascot().publishFrame(true);
        h.settle();
        // On whole points, as the window repaints it.
        std::vector<views::Rect> region;
        // Edges are rounded outwards, so a span from 10.25 to 30.5 becomes 10 to 31 and no partly
        // covered pixel is left stale.
        for (const views::Rect& r : h.host->takeDamageRegion())
            region.push_back(views::Rect::fromEdges(std::floor(r.minX()), std::floor(r.minY()), std::ceil(r.maxX()),
                                                    std::ceil(r.maxY())));
        // Read anew for each frame, since the whole drawing at the end of the loop may raise this
        // launch-wide count too.
        const std::uint64_t walked = views::Host::walkedAreasSinceLaunch();
        const std::size_t composed = h.host->compositedFrames();
        {
            // As the window's backing store does, the repaint starts clear.
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            // Without clearing, translucent parts would be laid over themselves and grow darker
            // with every frame.
            for (const views::Rect& r : region)
                canvas.clearRect(r);
            h.host->draw(canvas, region);
        }
        if (frame < 2)
            continue; // the first frames make the pictures
        // From the third frame on, no area may be walked and exactly one composed frame must be
        // added. Checking both shows the repaint really used the kept pictures and was not merely
        // skipped.
        EXPECT_EQ(views::Host::walkedAreasSinceLaunch(), walked) << "frame " << frame;
        EXPECT_EQ(h.host->compositedFrames(), composed + 1) << "frame " << frame;
        // A separate image drawn without a region serves as the reference, and the pieced-together
        // one must match it pixel for pixel.
        auto whole = gfx::Image::createForPoints({352, 60}, 2);
        {
            gfx::RasterCanvas canvas(*whole, gfx::CanvasOrientation::yDown);
            h.host->draw(canvas);
        }
        EXPECT_TRUE(image->pixelsEqual(*whole)) << "frame " << frame;
    }
}

TEST_F(SettingsMenuBarPreviewViewTest, ARemovedPageObservesNothingAndAReturnedOneObservesOnce)
{
    h.model->settings().menuBar.showMascot.set(true);
    mount();
    paintDamage();
    for (int visit = 0; visit < 3; ++visit) {
        shown.set(false);
        h.settle();
        // Drains the damage of the removal itself, so the zero below speaks only of the frame
        // published afterwards.
        paintDamage();
        mascot().publishFrame(true);
        h.settle();
        EXPECT_EQ(paintDamage(), 0u) << "a removed preview draws nothing";
        shown.set(true);
        h.settle();
        // The returning preview draws in full here; that paint must not be counted with the next
        // frame.
        paintDamage();
    }
    mascot().publishFrame(true);
    h.settle();
    EXPECT_EQ(paintDamage(), 1u) << "one observation after the visits";
}

TEST_F(SettingsMenuBarPreviewViewTest, ACaptureShowsAStillFrame)
{
    h.model->settings().menuBar.showMascot.set(true);
    mount(true);
    // Read before the first drawing, so the count covers everything the capture paints.
    const std::size_t before = MenuBarMascotSilhouette::paintCount();
    paintDamage();
    EXPECT_EQ(MenuBarMascotSilhouette::paintCount(), before) << "no live drawing in a capture";
    const views::Node* silhouette = h.component<MenuBarMascotSilhouette>();
    ASSERT_TRUE(silhouette);
    // The silhouette is present and takes up room, so the unchanged count does not come from an
    // absent or empty view.
    EXPECT_GT(silhouette->frame().width, 0);
}

} // namespace settings_menu_bar_preview_test
} // namespace qelvane
