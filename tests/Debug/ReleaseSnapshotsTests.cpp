#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/Release/AppIconArt.h"
#include "Debug/Release/DMGArt.h"
#include "Debug/Release/StatusMenuPreview.h"
#include "Debug/ReleaseSnapshots.h"
#include "Debug/UpdateSheets.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Model/MascotCharacter.h"
#include "Mascot/Model/MascotLibrary.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Core/Util/SeededRandom.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Sky/SkyConditions.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Support/ShownTexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace release_snapshots_test {

// The cat in every respect but its width, which rounds to nothing.
class SlimRunner final : public MascotCharacter {
public:
    const MascotCharacter& cat = MascotRoster::library().character(MascotID("cat"));
    MascotID id() const override { return cat.id(); }
    gfx::Size menuBarSize() const override { return cat.menuBarSize(); }
    double colorAspectRatio() const override { return 0.001; }
    RGBAColor signatureColor() const override { return cat.signatureColor(); }
    CycleRate cycleRate() const override { return cat.cycleRate(); }
    double strideMeters() const override { return cat.strideMeters(); }
    int frameCount(MascotMood mood, MascotRenderTarget target) const override { return cat.frameCount(mood, target); }
    void draw(const MascotDrawRequest&, gfx::Canvas&) const override { ++draws; }
    const std::vector<double>& loadBands() const override { return cat.loadBands(); }
    mutable int draws = 0;
};

double alphaAt(const gfx::Image& image, int x, int y) { return image.pixel(x, y).a; }

TEST(AppIconArtTest, SameBytesTwiceAndClearOutsideTheTileAndItsShadow)
{
    gfx::ensureGuiApplication();
    const auto a = AppIconArt::render(1024);
    const auto b = AppIconArt::render(1024);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->widthPx(), 1024);
    EXPECT_EQ(a->heightPx(), 1024);
    EXPECT_TRUE(a->pixelsEqual(*b));
    // The tile covers 100...924; its shadow (blur 28, 10 down) reaches at most some 40 units further.
    for (int i = 0; i < 1024; i += 7) {
        for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, 1023}, std::pair{0, i}, std::pair{1023, i},
                                   std::pair{i, 40}, std::pair{40, i}, std::pair{984, i}, std::pair{i, 984}})
            ASSERT_EQ(alphaAt(*a, x, y), 0.0) << x << "," << y;
    }
    // Inside the tile everything is opaque; the corners just outside its rounding are not.
    EXPECT_EQ(alphaAt(*a, 512, 512), 1.0);
    EXPECT_EQ(alphaAt(*a, 110, 512), 1.0);
    EXPECT_LT(alphaAt(*a, 104, 104), 1.0);
    // The sun, opaque (255, 241, 214), at design (330, 455) counted from the bottom.
    const gfx::Color sun = a->pixel(330, 455);
    EXPECT_NEAR(sun.r * 255, 255, 1.5);
    EXPECT_NEAR(sun.g * 255, 241, 1.5);
    EXPECT_NEAR(sun.b * 255, 214, 1.5);
}

TEST(AppIconArtTest, StarsOfSeedSevenStayInTheirBand)
{
    const std::vector<AppIconArt::Star> stars = AppIconArt::stars();
    ASSERT_EQ(stars.size(), 14u);
    for (const AppIconArt::Star& star : stars) {
        EXPECT_GE(star.x, 150);
        EXPECT_LT(star.x, 874);
        EXPECT_GE(star.y, 700);
        EXPECT_LT(star.y, 900);
        EXPECT_GE(star.radius, 2.5);
        EXPECT_LT(star.radius, 6);
        EXPECT_GE(star.opacity, 0.35);
        EXPECT_LT(star.opacity, 0.8);
    }
    // The first star from the generator's first four draws.
    SeededRandom random(7);
    EXPECT_DOUBLE_EQ(stars[0].x, 150 + 724 * random.unit());
    EXPECT_DOUBLE_EQ(stars[0].y, 700 + 200 * random.unit());
    EXPECT_EQ(AppIconArt::stars()[13].radius, stars[13].radius);
}

TEST(AppIconArtTest, ARunnerOfNoWidthStillGivesAnIcon)
{
    gfx::ensureGuiApplication();
    const SlimRunner slim;
    const auto icon = AppIconArt::render(256, slim);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->widthPx(), 256);
    EXPECT_EQ(slim.draws, 0);
    EXPECT_EQ(icon->pixel(128, 128).a, 1.0);
    EXPECT_FALSE(AppIconArt::render(0));
}

TEST(ReleaseSnapshotsTest, SceneTableIsTheSameForEveryFixture)
{
    gfx::ensureGuiApplication();
    using A = SnapshotAppearance;
    struct Row {
        const char* name;
        std::vector<A> appearances;
        double scale;
        std::optional<SnapshotSize> size;
    };
    const std::vector<A> both{A::light, A::dark};
    const std::vector<A> light{A::light};
    const std::vector<Row> table{
        {"release-settings-updates", both, 2, SnapshotSize{376, 2160}},
        {"release-update-cues", both, 2, SnapshotSize{376, 452}},
        {"release-panel-update-cue", both, 2, std::nullopt},
        {"release-panel-downloading", both, 2, std::nullopt},
        {"release-whatsnew-header-day", light, 2, std::nullopt},
        {"release-whatsnew-header-night", light, 2, std::nullopt},
        {"release-panel-whatsnew", both, 2, std::nullopt},
        {"release-panel-whatsnew-weather", both, 2, std::nullopt},
        {"release-panel-whatsnew-sheet", both, 2, std::nullopt},
        {"release-statusmenu-updates", both, 2, SnapshotSize{520, 236}},
        {"release-dmg-background-1x", light, 1, SnapshotSize{660, 480}},
        {"release-dmg-background-2x", light, 2, SnapshotSize{660, 480}},
        {"release-dmg-window", light, 2, SnapshotSize{660, 480}},
    };
    for (MetricsFixture fixture : {MetricsFixture::normal, MetricsFixture::stress, MetricsFixture::offline}) {
        VirtualMainLoop loop;
        const auto model = AppModel::snapshot(fixture, loop, {});
        const std::vector<SnapshotScene> scenes = ReleaseSnapshots::scenes({*model, fixture});
        ASSERT_EQ(scenes.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(scenes[i].name, table[i].name);
            EXPECT_EQ(scenes[i].appearances, table[i].appearances) << table[i].name;
            EXPECT_EQ(scenes[i].scale, table[i].scale) << table[i].name;
            ASSERT_TRUE(scenes[i].isView());
            EXPECT_EQ(*scenes[i].viewSize(), table[i].size) << table[i].name;
        }
    }
}

TEST(ReleaseSnapshotsTest, UpdateStatesOfThePanelScenes)
{
    gfx::ensureGuiApplication();
    using Kind = UpdateStatus::Phase::Kind;
    const Date now = MetricsFixtures::referenceDate();
    VirtualMainLoop loop;
    const auto cue = AppModel::snapshot(MetricsFixture::normal, loop, {});
    ReleaseSnapshots::updateCue().apply(cue->updates());
    EXPECT_TRUE(cue->updates().isAvailable());
    EXPECT_EQ(cue->updates().phase(), UpdateStatus::Phase::available("0.2.0"));
    EXPECT_EQ(cue->updates().lastCheck(), now.addingSeconds(-600));
    EXPECT_TRUE(cue->updates().automaticallyChecks());
    EXPECT_FALSE(cue->updates().automaticallyDownloads());
    EXPECT_EQ(cue->updates().progress(), std::nullopt);
    EXPECT_TRUE(cue->updates().needsAttention());
    EXPECT_TRUE(cue->updates().canCheck());

    const auto down = AppModel::snapshot(MetricsFixture::normal, loop, {});
    ReleaseSnapshots::downloading().apply(down->updates());
    EXPECT_TRUE(down->updates().phase().is(Kind::downloading));
    EXPECT_EQ(down->updates().lastCheck(), now);
    ASSERT_TRUE(down->updates().progress());
    EXPECT_NEAR(*down->updates().progress(), 0.42, 0.005);
    EXPECT_FALSE(down->updates().needsAttention());
    EXPECT_FALSE(down->updates().canCheck());
}

TEST(ReleaseSnapshotsTest, MissingChangelogEntryGivesTheOneLineFallback)
{
    const WhatsNew missing = ReleaseSnapshots::whatsNew("99.0.0");
    EXPECT_EQ(missing.version, "99.0.0");
    EXPECT_EQ(missing.notes.version, "99.0.0");
    EXPECT_EQ(missing.notes.date, std::nullopt);
    EXPECT_EQ(missing.notes.intro, std::vector<std::string>{"Fixes and polish, and a happier runner."});
    EXPECT_TRUE(missing.notes.sections.empty());
}

TEST(ReleaseSnapshotsTest, HeaderDatesByPhase)
{
    const Date reference = MetricsFixtures::referenceDate();
    EXPECT_EQ(ReleaseSnapshots::headerDate(SkyPhase::dawn), reference.addingSeconds(-28'800));
    EXPECT_EQ(ReleaseSnapshots::headerDate(SkyPhase::day), reference);
    EXPECT_EQ(ReleaseSnapshots::headerDate(SkyPhase::dusk), reference.addingSeconds(14'400));
    EXPECT_EQ(ReleaseSnapshots::headerDate(SkyPhase::night), reference.addingSeconds(30'600));
}

TEST(StatusMenuPreviewTest, EachMenuIs236By186AndTheUpdateEntryFollowsThePendingVersion)
{
    gfx::ensureGuiApplication();
    for (const std::optional<std::string>& pending :
         {std::optional<std::string>(), std::optional<std::string>("0.2.0")}) {
        const auto image = views::ImageRenderer(StatusMenuPreview::menu(pending)).scale(1).render();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->widthPx(), 236);
        EXPECT_EQ(image->heightPx(), 186);
    }
    const StatusMenu plain = StatusMenuPreview::entries(std::nullopt);
    const StatusMenu pending = StatusMenuPreview::entries(std::string("0.2.0"));
    ASSERT_EQ(plain.size(), 9u);
    EXPECT_EQ(plain[0].title, "Open Qelvane");
    EXPECT_EQ(plain[0].shortcut, "Ctrl+Alt+P");
    EXPECT_EQ(plain[7].title, "Check for Updates\u2026");
    EXPECT_FALSE(plain[7].showsUpdateBadge);
    EXPECT_EQ(pending[7].title, "Install Update (0.2.0)\u2026");
    EXPECT_TRUE(pending[7].showsUpdateBadge);
    EXPECT_EQ(pending[8].shortcut, "Ctrl+Q");
    // The whole sheet: two panels, their spacing and the margins.
    const auto sheet = views::ImageRenderer(views::View(StatusMenuPreview{})).scale(1).render();
    ASSERT_TRUE(sheet);
    EXPECT_GE(sheet->widthPx(), 508);
    EXPECT_GE(sheet->heightPx(), 210);
}

TEST(DMGArtTest, TextsAreTrueOfALinuxPackage)
{
    gfx::ensureGuiApplication();
    for (const views::View& art : {views::View(DMGBackground{}), views::View(DMGWindowPreview{})}) {
        views::Host host(art);
        host.update(views::Proposal{660.0, 480.0});
        const std::vector<test::ShownText> texts = test::shownTexts(host);
        ASSERT_FALSE(texts.empty());
        for (const test::ShownText& t : texts) {
            EXPECT_EQ(t.text.find("Drag"), std::string::npos) << t.text;
            EXPECT_EQ(t.text.find("Mac"), std::string::npos) << t.text;
            EXPECT_FALSE(t.cut) << t.text;
        }
    }
}

TEST(UpdateCuesSheetTest, LaysOutAtThePanelsWidthWithItsFooter)
{
    gfx::ensureGuiApplication();
    const Date now = MetricsFixtures::referenceDate();
    const auto image = views::ImageRenderer(UpdateCuesSheet::make(now).environment<views::DisplayDateKey>(now))
                           .proposal({376.0, 452.0})
                           .scale(2)
                           .render();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->widthPx(), 752);
    EXPECT_EQ(image->heightPx(), 904);

    // The footers are the panel's at 376 pt less their 6 pt insets: beside a pill the load averages give way,
    // as in the panel; only the last footer, without a pill, has room for them.
    views::Host host(UpdateCuesSheet::make(now).environment<views::DisplayDateKey>(now));
    host.update(views::Proposal{376.0, 452.0});
    std::vector<double> loads;
    for (const test::ShownText& t : test::shownTexts(host)) {
        EXPECT_LE(t.frame.maxX(), 376.5) << t.text;
        if (t.text == "Load" && t.frame.width > 0)
            loads.push_back(t.frame.y);
    }
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_GT(loads.front(), 380);
}

TEST(DMGArtTest, TrailAndBackgroundSizes)
{
    gfx::ensureGuiApplication();
    const gfx::Point head = DMGBackground::trail(0.72);
    EXPECT_NEAR(head.x, 400.4, 1e-9);
    EXPECT_NEAR(head.y - 11, 174.776, 1e-9);
    const gfx::Point next = DMGBackground::trail(0.73);
    EXPECT_NEAR(std::atan2(next.y - head.y, next.x - head.x), 0.19438895435747883, 1e-12);
    for (double scale : {1.0, 2.0}) {
        const auto image = views::ImageRenderer(views::View(DMGBackground{})).scale(scale).render();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->widthPx(), 660 * scale);
        EXPECT_EQ(image->heightPx(), 480 * scale);
    }
    // Dark appearance draws the same light art.
    const auto light = views::ImageRenderer(views::View(DMGBackground{})).scale(1).render();
    const auto dark =
        views::ImageRenderer(views::View(DMGBackground{})).scale(1).colorScheme(views::ColorScheme::dark).render();
    ASSERT_TRUE(light && dark);
    EXPECT_TRUE(light->pixelsEqual(*dark));
    EXPECT_TRUE(DMGBackground::runner());
}

} // namespace release_snapshots_test
} // namespace qelvane

namespace qelvane {
namespace release_snapshots_test {

// The header shows the What's New pill where the mood line stands (12 pt in, 39 pt down) while there is
// What's New content, and the mood line otherwise.
TEST(ReleaseSnapshotsTest, HeaderShowsTheWhatsNewPill)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    const auto plain = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const auto announcing = AppModel::snapshot(MetricsFixture::normal, loop, {});
    announcing->updates().setWhatsNew(ReleaseSnapshots::whatsNew("99.0.0"));
    const auto render = [](AppModel& model) {
        views::Env env;
        env = env.with<AppModelKey>(&model).with<views::DisplayDateKey>(MetricsFixtures::referenceDate());
        return views::ImageRenderer(views::View(HeaderView{.conditionsOverride = SkyConditions::preset(
                                                               SkyPhase::day, SkyConditions::Preset::calm)})
                                        .frame(376, std::nullopt),
                                    env)
            .scale(1)
            .render();
    };
    const auto before = render(*plain);
    const auto after = render(*announcing);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->heightPx(), after->heightPx());
    // The pill covers most of the band 40...60 pt from the top over its first 130 pt; the rest of the
    // header stays as it was.
    const auto changed = [&](int x0, int x1, int top0, int top1) {
        int count = 0;
        for (int top = top0; top < top1; ++top)
            for (int x = x0; x < x1; ++x) {
                const gfx::Color a = before->pixel(x, before->heightPx() - 1 - top);
                const gfx::Color b = after->pixel(x, after->heightPx() - 1 - top);
                count += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1;
            }
        return count;
    };
    EXPECT_GT(changed(16, 146, 40, 60), 130 * 20 / 2);
    EXPECT_EQ(changed(16, 146, 100, 128), 0);
}

} // namespace release_snapshots_test
} // namespace qelvane
