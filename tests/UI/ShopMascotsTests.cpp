#include "PanelRootHarness.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/HashValueStable.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Model/Catalog.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Component.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/ModifierDesc.h"
#include "Toolkit/Views/ZOrder.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/Screens/Shop/ShopMascotCard.h"
#include "UI/Screens/Shop/ShopLiveStage.h"
#include "UI/Screens/Common/ShopMascotStage.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"
#include "UI/Screens/Common/ShopStageGeometry.h"
#include "UI/Screens/Common/ShopStageMotionModel.h"
#include "UI/Screens/Shop/ShopStageMotionView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

TEST(ShopMascotsHashTest, FollowsPublishedFnv1aVectors)
{
    struct Case {
        const char* text;
        std::uint64_t hash;
    };
    for (const Case& c :
         {Case{"", 0xcbf29ce484222325ull}, Case{"a", 0xaf63dc4c8601ec8cull}, Case{"foobar", 0x85944171f73967e8ull}})
        EXPECT_EQ(hashValueStable(c.text), c.hash) << c.text;
}

TEST(ShopMascotsGeometryTest, BeltStripesAndRollersScaleWithTheMascot)
{
    struct Case {
        double m, beltHeight, topAboveBottom, spacing, stripeWidth;
    };
    for (const Case& c : {Case{20, 4, 9, 6, 1.12}, Case{88, 8.8, 17.6, 14.08, 0.28 * 8.8}}) {
        const ShopStageGeometry g({200, 164}, c.m);
        const gfx::Rect belt = g.belt();
        EXPECT_NEAR(belt.height, c.beltHeight, 1e-9) << c.m;
        EXPECT_NEAR(164 - belt.y, c.topAboveBottom, 1e-9) << c.m;
        EXPECT_NEAR(belt.x, 24, 1e-9);
        EXPECT_NEAR(belt.width, 152, 1e-9);
        EXPECT_NEAR(g.stripeSpacing(), c.spacing, 1e-9) << c.m;
        EXPECT_NEAR(g.stripeWidth(), c.stripeWidth, 1e-9) << c.m;
        const auto rollers = g.rollers();
        EXPECT_NEAR(rollers[0].width, 2 * 0.62 * c.beltHeight, 1e-9);
        EXPECT_NEAR(rollers[0].x + rollers[0].width / 2, belt.x + belt.height / 2, 1e-9);
        EXPECT_NEAR(rollers[1].x + rollers[1].width / 2, belt.x + belt.width - belt.height / 2, 1e-9);
    }
}

TEST(ShopMascotsGeometryTest, SparklesAreFewInsideTheirBoundsAndRepeat)
{
    const gfx::Size size{112, 80};
    const ShopStageGeometry g(size, 42);
    for (const bool holo : {false, true}) {
        for (const MascotID& id : MascotID::known()) {
            const auto sparkles = g.sparkles(id, holo);
            ASSERT_EQ(sparkles.size(), holo ? 7u : 5u);
            EXPECT_EQ(sparkles, ShopStageGeometry(size, 42).sparkles(id, holo));
            for (const auto& s : sparkles) {
                EXPECT_GE(s.center.x, 0.08 * size.width);
                EXPECT_LT(s.center.x, 0.92 * size.width);
                EXPECT_GE(s.center.y, 0.08 * size.height);
                EXPECT_LT(s.center.y, 0.56 * size.height);
                EXPECT_GE(s.period, 1.6);
                EXPECT_LT(s.period, 3.4);
                EXPECT_GE(s.offset, 0);
                EXPECT_LT(s.offset, s.period);
            }
        }
    }
}

TEST(ShopMascotsMotionTest, SeedsFromTheRestTimeAndCarriesTheClock)
{
    const double m = 42, cps = 1.2, r = 0.83;
    ShopStageMotionModel clock = ShopStageMotionModel::seeded(r, cps, m);
    EXPECT_DOUBLE_EQ(clock.time0, r);
    EXPECT_DOUBLE_EQ(clock.phase0, r * cps);
    EXPECT_DOUBLE_EQ(clock.offset0, r * cps * m * 1.05);
    EXPECT_EQ(ShopStageMotionModel::frameIndex(clock.phase0, 8),
              static_cast<std::size_t>(std::floor(std::fmod(r * cps, 1) * 8)));
    const double P = ShopStageGeometry({112, 80}, m).stripeSpacing();
    EXPECT_NEAR(ShopStageMotionModel::stripeShift(clock.offset0, P), std::fmod(1.05 * r * cps * m, P), 1e-9);

    // Frozen: the clock stands still.
    clock.restart(10, std::nullopt);
    EXPECT_EQ(clock.at(15), (ShopStageMotionModel::Pose{r, r * cps, r * cps * m * 1.05}));
    // Running, then a rate change keeps phase and belt position.
    clock.restart(10, cps);
    const auto before = clock.at(12);
    clock.restart(12, 1.8);
    EXPECT_NEAR(clock.at(12).phase, before.phase, 1e-12);
    EXPECT_NEAR(clock.at(12).offset, before.offset, 1e-12);
    EXPECT_NEAR(clock.at(13).phase - before.phase, 1.8, 1e-12);
    // Freezing keeps the pose reached.
    clock.restart(13, std::nullopt);
    const auto frozen = clock.at(13);
    EXPECT_EQ(clock.at(40), frozen);
    EXPECT_NEAR(frozen.time, r + 3, 1e-12);
}

TEST(ShopMascotsMotionTest, LiftSpringsOnlyForAVerticalMove)
{
    struct Case {
        gfx::Point current, target;
        bool springs;
    };
    for (const Case& c : {Case{{56, 40}, {56, 36}, true}, Case{{56, 40}, {56, 39.7}, false},
                          Case{{56, 40}, {56.6, 36}, false}, Case{{56, 40}, {56.4, 36}, true}})
        EXPECT_EQ(ShopStageMotionModel::springsLift(c.current, c.target), c.springs) << c.target.x << "," << c.target.y;
}

struct LayerStage {
    VirtualMainLoop loop;
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(100);
    layers::LayerHost host{loop, clock};
    ShopStageMotionLayerDrawing view{host};

    static ShopStageMotionLayerDrawing::Props props(bool animating, double cps = 1.2)
    {
        std::vector<gfx::Image> frames;
        for (int i = 0; i < 4; ++i) {
            gfx::Image image = *gfx::Image::create(40, 40, 2);
            image.fill(gfx::Color{0.1 * i, 0, 0, 1});
            frames.push_back(image);
        }
        return {.id = "fox",
                .mood = MascotMood::running,
                .mascotHeight = 42,
                .sparkles = true,
                .holo = true,
                .stripeColor = gfx::Color::white(),
                .rollerColor = gfx::Color::black(),
                .sparkleColor = gfx::Color::white(),
                .cyclesPerSecond = cps,
                .animating = animating,
                .restTime = 0.5,
                .lift = 0,
                .springLift = true,
                .cornerRadius = 8,
                .frames = MascotFrameList(frames, {20, 20}),
                .framesKey = "fox|running|42"};
    }
};

TEST(ShopMascotsMotionTest, LayerStageInstallsOnlyOnChangesAndLockedNeverMoves)
{
    LayerStage s;
    s.view.layout({112, 80});
    s.view.update(LayerStage::props(false));
    EXPECT_EQ(s.view.animationInstalls(), 0);
    EXPECT_FALSE(s.view.sprite().animation("loop"));
    EXPECT_DOUBLE_EQ(s.view.clock().time0, 0.5);

    s.view.update(LayerStage::props(true));
    EXPECT_EQ(s.view.animationInstalls(), 1);
    EXPECT_TRUE(s.view.sprite().animation("loop"));
    EXPECT_TRUE(s.view.stripes().animation("loop"));
    EXPECT_TRUE(s.view.foil().animation("loop"));
    ASSERT_EQ(s.view.sparkleLayer().sublayers().size(), 7u);
    EXPECT_TRUE(s.view.sparkleLayer().sublayers()[0]->animation("twinkle"));

    // The same configuration again changes nothing.
    const int builds = s.view.geometryBuilds();
    s.view.update(LayerStage::props(true));
    EXPECT_EQ(s.view.animationInstalls(), 1);
    EXPECT_EQ(s.view.geometryBuilds(), builds);

    // A rate change after 2 s keeps the phase reached.
    s.clock->advanceBy(2);
    s.view.update(LayerStage::props(true, 1.8));
    EXPECT_NEAR(s.view.clock().phase0, 0.5 * 1.2 + 2 * 1.2, 1e-9);
    EXPECT_NEAR(s.view.clock().time0, 2.5, 1e-9);

    // A lift change springs the sprite.
    auto lifted = LayerStage::props(true, 1.8);
    lifted.lift = 4;
    s.view.update(lifted);
    EXPECT_TRUE(s.view.sprite().animation("lift"));
}

// Only the foil is cut to the rounded corners while nothing else reaches them: whatever a stage draws, with
// stars, sprites and lifts that reach the corners or not, nothing shows outside its rounded rectangle.
TEST(ShopMascotsMotionTest, NothingShowsOutsideTheRoundedCorners)
{
    struct Case {
        const char* name;
        gfx::Size size;
        double cornerRadius;
        gfx::Size sprite;
        double lift;
        bool holo;
    };
    const Case cases[] = {
        {"card", {112, 80}, 8, {20, 20}, 4, true},
        {"round corners", {112, 80}, 30, {20, 20}, 0, false},
        {"sprite filling the stage", {112, 80}, 12, {112, 80}, 0, true},
        {"lifted past the top", {112, 80}, 14, {30, 30}, 60, false},
    };
    for (const Case& c : cases) {
        LayerStage s;
        s.host.setBackingScale(2);
        s.view.layout(c.size);
        auto props = LayerStage::props(true);
        props.cornerRadius = c.cornerRadius;
        props.holo = c.holo;
        props.lift = c.lift;
        std::vector<gfx::Image> frames;
        for (int i = 0; i < 4; ++i) {
            gfx::Image image = *gfx::Image::createForPoints(c.sprite, 2);
            image.fill(gfx::Color{0.2 * i, 0.4, 0.2, 1});
            frames.push_back(image);
        }
        props.frames = MascotFrameList(frames, c.sprite);
        props.framesKey = std::string("fox|running|") + c.name;
        s.view.update(props);
        // A margin around the stage shows what would spill past its edges too.
        const double margin = 10;
        const gfx::Size around{c.size.width + 2 * margin, c.size.height + 2 * margin};
        gfx::Image inside = *gfx::Image::createForPoints(around, 2);
        {
            gfx::RasterCanvas canvas(inside, gfx::CanvasOrientation::yDown);
            canvas.translate(margin, margin);
            canvas.fillPath(gfx::Path::continuousRoundedRect({0, 0, c.size.width, c.size.height}, c.cornerRadius),
                            gfx::Color::black());
        }
        int outside = 0, drawn = 0;
        for (const double step : {0.0, 0.3, 0.45, 0.8, 1.1}) {
            s.clock->advanceBy(step);
            gfx::Image live = *gfx::Image::createForPoints(around, 2);
            {
                gfx::RasterCanvas canvas(live, gfx::CanvasOrientation::yDown);
                canvas.translate(margin, margin);
                s.host.render(canvas);
            }
            for (int y = 0; y < live.heightPx(); ++y)
                for (int x = 0; x < live.widthPx(); ++x) {
                    const bool shows = live.pixel(x, y).a > 0;
                    drawn += shows ? 1 : 0;
                    outside += shows && inside.pixel(x, y).a == 0 ? 1 : 0;
                }
        }
        EXPECT_GT(drawn, 0) << c.name;
        EXPECT_EQ(outside, 0) << c.name;
    }
}

// Grid and card

struct DemoModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
    explicit DemoModel(ShopDemo demo, bool fresh = false)
    {
        ShopState state = ShopDemos::state(demo, MetricsFixtures::referenceDate(), Calendar::current());
        if (fresh) { // no Fish and no earning history
            state.balance = 0;
            state.ledger.clear();
        }
        model = AppModel::snapshot(MetricsFixture::normal, loop, {}, std::move(state));
    }
    Shop& shop() { return model->shop(); }
};

TEST(ShopMascotsGridTest, SixSectionsInRarityOrderWithRestTimes)
{
    const auto groups = ShopMascotsGrid::groups(Catalog::all());
    ASSERT_EQ(groups.size(), 6u);
    const std::vector<std::size_t> sizes{1, 3, 3, 3, 2, 1};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(static_cast<int>(groups[i].id), static_cast<int>(i));
        EXPECT_EQ(groups[i].items.size(), sizes[i]);
    }
    EXPECT_EQ(groups[1].items[0].name, "Dova");
    EXPECT_NEAR(ShopMascotsGrid::restTime(2, Rarity::rare), 2 * 0.29 + 0.13 + 4 * 0.07, 1e-12);
    EXPECT_NEAR(ShopMascotsGrid::restTime(0, Rarity::legendary), 0.13 + 9 * 0.07, 1e-12);
    // A rarity without items has no section.
    std::vector<CatalogItem> noSecret;
    for (const CatalogItem& item : Catalog::all())
        if (item.rarity != Rarity::secret)
            noSecret.push_back(item);
    EXPECT_EQ(ShopMascotsGrid::groups(noSecret).size(), 5u);
}

TEST(ShopMascotsGridTest, HeadersSubtitlesAndPriceChips)
{
    const auto groups = ShopMascotsGrid::groups(Catalog::all());
    const std::set<MascotID> owned{"cat", "shiba"};
    EXPECT_EQ(ShopMascotsGrid::subtitle(groups[0], owned), "Free, yours from day one");
    EXPECT_EQ(ShopMascotsGrid::subtitle(groups[1], owned), "1 of 3");
    EXPECT_EQ(ShopMascotsGrid::subtitle(groups[5], owned), "Earned, never bought");
    EXPECT_FALSE(ShopMascotsGrid::priceChip(groups[0]));
    EXPECT_EQ(ShopMascotsGrid::priceChip(groups[1]), 250);
    EXPECT_EQ(ShopMascotsGrid::priceChip(groups[2]), 500);
    EXPECT_EQ(ShopMascotsGrid::priceChip(groups[3]), 1000);
    EXPECT_EQ(ShopMascotsGrid::priceChip(groups[4]), 2000);
    EXPECT_FALSE(ShopMascotsGrid::priceChip(groups[5]));
}

TEST(ShopMascotsGridTest, NextMascotAndHint)
{
    DemoModel demo(ShopDemo::newUser, true);
    const CatalogItem* next = ShopMascotsGrid::nextMascot(Catalog::all(), demo.shop().inventory().owned());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "Dova");
    EXPECT_EQ(demo.shop().wallet().balance(), 0);
    EXPECT_EQ(ShopMascotsGrid::hint(*next, 250, demo.shop()), "250 Fish to Dova, about 3 days");

    struct Case {
        std::int64_t balance, days;
        const char* text;
    };
    for (const Case& c : {Case{250, 0, "You can adopt Dova right now"}, Case{300, 0, "You can adopt Dova right now"},
                          Case{200, 1, "50 Fish to Dova, about 1 day"}, Case{200, 0, "50 Fish to Dova, about 1 day"},
                          Case{0, 12, "250 Fish to Dova, about 12 days"}})
        EXPECT_EQ(ShopMascotsGrid::hint(*next, 250, c.balance, c.days), c.text);
    EXPECT_EQ(ShopMascotsGrid::hint(Catalog::all()[12], 1250, 0, 20), "1,250 Fish to Golden Vadiz, about 20 days");

    // After Dova, Pudding (same price, next in catalog order); with every Fish-priced mascot home, none.
    EXPECT_EQ(ShopMascotsGrid::nextMascot(Catalog::all(), {"cat", "shiba"})->name, "Pudding");
    std::set<MascotID> all;
    for (const CatalogItem& item : Catalog::all())
        if (item.rarity != Rarity::secret)
            all.insert(item.id);
    EXPECT_EQ(ShopMascotsGrid::nextMascot(Catalog::all(), all), nullptr);
}

TEST(ShopMascotsGridTest, TeaserBarAndDays)
{
    struct Case {
        std::int64_t streak, days;
        double fill;
    };
    for (const Case& c : {Case{0, 30, 5}, Case{45, 30, 200}, Case{15, 30, 100}, Case{1, 30, 200.0 / 30},
                          Case{3, 0, 200}, Case{0, 0, 5}})
        EXPECT_NEAR(ShopMascotsGrid::teaserFill(200, c.streak, c.days), c.fill, 1e-9) << c.streak << "/" << c.days;

    const CatalogItem* golden = Catalog::item("goldenCat");
    ASSERT_TRUE(golden);
    EXPECT_EQ(ShopMascotsGrid::teaserDays(*golden), 30);
    CatalogItem zero = *golden;
    zero.price = Price{Price::Unlock{UnlockCondition{UnlockCondition::Streak{0}}}};
    EXPECT_EQ(ShopMascotsGrid::teaserDays(zero), 1);
    EXPECT_EQ(ShopMascotsGrid::teaserLabel(*golden, false, 30), "Secret mascot, unlocks with a 30-day streak");
    EXPECT_EQ(ShopMascotsGrid::teaserLabel(*golden, true, 30), "Golden Vadiz the Cat");
}

TEST(ShopMascotsCardTest, AccessibilityAndBadges)
{
    using S = Inventory::ItemStatus;
    const CatalogItem* nugget = Catalog::item("hamster");
    ASSERT_TRUE(nugget);
    struct Case {
        S status;
        const char* text;
    };
    for (const Case& c :
         {Case{{S::Affordable{500}}, "500 Fish"}, Case{{S::Unaffordable{500, 120}}, "500 Fish, 120 more needed"},
          Case{{S::Locked{UnlockCondition{UnlockCondition::Streak{30}}}}, "unlocks with 30-day streak"},
          Case{{S::Equipped{}}, "equipped"}, Case{{S::Owned{}}, "owned"}, Case{{S::Affordable{1250}}, "1250 Fish"}})
        EXPECT_EQ(ShopMascotCard::accessibilityStatus(c.status), c.text);
    EXPECT_EQ(ShopMascotCard::accessibilityValue(*nugget, {S::Affordable{500}}), "Rare, 500 Fish");
    EXPECT_EQ(ShopMascotCard::accessibilityLabel(*nugget, false), nugget->name + " the " + nugget->species);
    EXPECT_EQ(ShopMascotCard::accessibilityLabel(*nugget, true), "Secret mascot");

    for (const Rarity r : {Rarity::starter, Rarity::common})
        EXPECT_FALSE(ShopMascotCard::showsRarityBadge(r));
    for (const Rarity r : {Rarity::rare, Rarity::epic, Rarity::legendary, Rarity::secret})
        EXPECT_TRUE(ShopMascotCard::showsRarityBadge(r));
    int perks = 0;
    for (const CatalogItem& item : Catalog::all())
        perks += item.perk ? 1 : 0;
    EXPECT_EQ(perks, 1);
}

TEST(ShopMascotsCardTest, HoverHopsForAMomentButNotUnderReduceMotion)
{
    VirtualMainLoop loop;
    {
        ShopMascotCard::Local local;
        ShopMascotCard::enter(local, true, false, &loop);
        EXPECT_TRUE(local.hovering.peek());
        EXPECT_TRUE(local.hop.peek());
        loop.advanceBy(std::chrono::milliseconds(200));
        EXPECT_FALSE(local.hop.peek());
        ShopMascotCard::enter(local, false, false, &loop);
        EXPECT_FALSE(local.hovering.peek());
    }
    ShopMascotCard::Local calm;
    ShopMascotCard::enter(calm, true, true, &loop);
    EXPECT_TRUE(calm.hovering.peek());
    EXPECT_FALSE(calm.hop.peek());
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

// The layer stage over its still base, sampled at a time, against the stage drawn whole at that time.
TEST(ShopMascotsMotionTest, LiveStageMatchesTheDrawnStageAtTheSameTime)
{
    LayerStage s;
    const gfx::Size size{112, 80};
    auto props = LayerStage::props(true);
    props.holo = false; // the foil is added differently by the two; glitter, belt and sprite must agree
    props.sparkleColor = gfx::Color{0.6, 0.3, 0.9, 0.9};
    props.stripeColor = Theme::ShopTokens::beltStripe().resolve(views::ColorScheme::light);
    props.rollerColor = Theme::ShopTokens::roller().resolve(views::ColorScheme::light);
    s.view.layout(size);
    s.view.update(props);
    s.clock->advanceBy(1.37);
    const double t = props.restTime + 1.37;

    RarityStyle epic = RarityStyle::of(Rarity::epic);
    epic.tint = views::ColorPair(gfx::Color{0.6, 0.3, 0.9, 1});
    ShopMascotStage stage{.id = props.id,
                          .tint = views::ColorPair(gfx::Color{0.9, 0.5, 0.2, 1}),
                          .rarity = epic,
                          .mascotHeight = props.mascotHeight,
                          .time = t,
                          .cyclesPerSecond = props.cyclesPerSecond,
                          .cornerRadius = 8};
    const gfx::Image* frame = props.frames.frame(t * props.cyclesPerSecond);
    ASSERT_TRUE(frame);

    gfx::Image drawn = *gfx::Image::createForPoints(size, 2);
    {
        gfx::RasterCanvas canvas(drawn, gfx::CanvasOrientation::yDown);
        stage.draw(canvas, size, frame, views::ColorScheme::light);
    }
    gfx::Image live = *gfx::Image::createForPoints(size, 2);
    {
        gfx::RasterCanvas canvas(live, gfx::CanvasOrientation::yDown);
        ShopMascotStage base = stage;
        base.liveLayers = true;
        base.draw(canvas, size, nullptr, views::ColorScheme::light);
        s.host.render(canvas);
    }
    int off = 0;
    for (int y = 0; y < drawn.heightPx(); ++y)
        for (int x = 0; x < drawn.widthPx(); ++x) {
            const gfx::Color a = drawn.pixel(x, y), b = live.pixel(x, y);
            const double d = std::max(
                {std::abs(a.r - b.r) * a.a, std::abs(a.g - b.g) * a.a, std::abs(a.b - b.b) * a.a, std::abs(a.a - b.a)});
            off += d > 0.1 ? 1 : 0;
        }
    EXPECT_LT(off, drawn.widthPx() * drawn.heightPx() / 400) << off << " pixels differ";
    if (const char* dump = std::getenv("SHOP_STAGE_DUMP")) {
        auto save = [](const gfx::Image& image, const std::string& path) {
            const std::vector<std::uint8_t> png = image.encodePng();
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        };
        save(drawn, std::string(dump) + "-drawn.png");
        save(live, std::string(dump) + "-live.png");
    }
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

// A stage on the live view layer: how many loop tasks a second of it runs, the model's own included.
std::size_t tasksInASecond(uitest::PanelHarness& h, views::View stage, bool reduceMotion = false)
{
    h.mountAt(stage.frame(112, 80), {112, 80}, h.env().with<views::ReduceMotionKey>(reduceMotion));
    h.loop.advanceBy(std::chrono::seconds(1));
    h.settle();
    return h.loop.advanceBy(std::chrono::seconds(1));
}

TEST(ShopMascotsMotionTest, OnlyAnUnlockedLiveStageThatRunsAsksForFrames)
{
    uitest::PanelHarness h;
    const CatalogItem& fox = *Catalog::item("fox");
    auto stage = [&](bool locked, bool animating) {
        return views::View(ShopLiveStage{.id = fox.id,
                                         .tint = ShopMascotCard::signature(fox.id),
                                         .rarity = RarityStyle::of(fox.rarity),
                                         .locked = locked,
                                         .restTime = 0.4,
                                         .animating = animating,
                                         .springLift = true});
    };
    const std::size_t baseline = tasksInASecond(h, views::View());
    EXPECT_GT(tasksInASecond(h, stage(false, true)), baseline + 20);
    EXPECT_EQ(tasksInASecond(h, stage(true, true)), baseline);
    EXPECT_EQ(tasksInASecond(h, stage(false, false)), baseline);
    EXPECT_EQ(tasksInASecond(h, stage(false, true), true), baseline);
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

TEST(ShopMascotsGridTest, ShowsEveryMascotOnceAndHandsTheClickedOneToOpen)
{
    uitest::PanelHarness h;
    std::vector<MascotID> opened;
    h.mountAt(views::View(ShopMascotsGrid{.selected = std::nullopt,
                                          .hovered = std::nullopt,
                                          .open = [&](const CatalogItem& item) { opened.push_back(item.id); }}),
              {352, 1400}, h.env());
    for (const CatalogItem& item : Catalog::all()) {
        if (item.rarity == Rarity::secret)
            continue;
        EXPECT_TRUE(h.element(item.name + " the " + item.species)) << item.name;
    }
    const std::optional<views::Rect> teaser = h.element("Secret mascot, unlocks with a 30-day streak");
    ASSERT_TRUE(teaser);
    const std::optional<views::Rect> dova = h.element("Dova the Shiba");
    ASSERT_TRUE(dova);
    EXPECT_NEAR(dova->width, ShopMascotCard::width, 0.5);
    EXPECT_NEAR(dova->height, ShopMascotCard::height, 0.5);
    h.click({dova->x + dova->width / 2, dova->y + dova->height / 2});
    h.click({teaser->x + 20, teaser->y + 20});
    EXPECT_EQ(opened, (std::vector<MascotID>{"shiba", "goldenCat"}));
}

// The stills the panel prepares ahead are exactly those the grid's stages show: with them drawn, the grid
// first shows without drawing a mascot, for owned, locked and secret cards alike.
TEST(ShopMascotsGridTest, ThePreparedStillsAreTheOnesTheGridShows)
{
    uitest::PanelHarness h;
    MascotRenderer& renderer = h.model->renderer();
    const std::vector<MascotRenderer::StillRequest> stills = ShopMascotsGrid::stills(h.model->shop());
    ASSERT_EQ(stills.size(), Catalog::all().size());
    ASSERT_LE(stills.size(), MascotRenderer::kStillCap);
    bool done = false;
    renderer.prepareStills(stills, [&] { done = true; });
    h.loop.advanceBy(std::chrono::seconds(5));
    ASSERT_TRUE(done);
    const std::size_t prepared = renderer.cachedStillCount();
    EXPECT_EQ(prepared, stills.size());
    const std::size_t lists = renderer.cachedListCount();
    h.mountAt(views::View(ShopMascotsGrid{.selected = std::nullopt, .hovered = std::nullopt, .open = {}}),
              {352, 1400}, h.env());
    EXPECT_EQ(renderer.cachedStillCount(), prepared) << "the grid asked for a still nobody prepared";
    EXPECT_EQ(renderer.cachedListCount(), lists) << "the grid drew a whole loop for a still";
}

// The selected card is drawn above its neighbours (and meets the pointer first), the others in their order.
TEST(ShopMascotsGridTest, TheSelectedCardStandsAboveItsNeighbours)
{
    uitest::PanelHarness h;
    h.mountAt(views::View(ShopMascotsGrid{.selected = MascotID("shiba"), .hovered = std::nullopt, .open = {}}),
              {352, 1400}, h.env());
    std::vector<const views::Node*> cards;
    const std::function<void(const views::Node&)> collect = [&](const views::Node& n) {
        if (dynamic_cast<const views::ComponentDesc<ShopMascotCard>*>(&n.desc()))
            cards.push_back(&n);
        for (const auto& c : n.children())
            collect(*c);
    };
    collect(*h.host->root());
    ASSERT_GT(cards.size(), 3u);
    int raised = 0;
    for (const views::Node* card : cards) {
        // The view the grid placed: the card under the modifiers the grid wrapped it in.
        const views::Node* placed = card;
        while (placed->parent() && (dynamic_cast<const views::ModifierDesc*>(&placed->parent()->desc()) ||
                                    placed->parent()->desc().isComponent()))
            placed = placed->parent();
        const bool dova = uitest::FormHarness::find(const_cast<views::Node&>(*card), [](const views::Node& n) {
                              return n.desc().spokenText() == "Dova";
                          }) != nullptr;
        EXPECT_EQ(views::zIndexOf(*placed), dova ? 1 : 0);
        if (dova) {
            ++raised;
            ASSERT_TRUE(placed->parent());
            const auto order = views::paintOrder(*placed->parent());
            ASSERT_FALSE(order.empty());
            EXPECT_EQ(order.back(), placed) << "drawn last, over its neighbours";
        }
    }
    EXPECT_EQ(raised, 1);
}

TEST(ShopMascotsGridTest, TheCountReadsAsOneSentenceRaritiesAsHeadingsAndCardsPress)
{
    uitest::PanelHarness h;
    std::vector<MascotID> opened;
    h.mountAt(views::View(ShopMascotsGrid{.selected = std::nullopt,
                                          .hovered = std::nullopt,
                                          .open = [&](const CatalogItem& item) { opened.push_back(item.id); }}),
              {352, 1400}, h.env());
    const std::string count = std::to_string(h.model->shop().inventory().owned().size()) + " of " +
        std::to_string(Catalog::all().size()) + " adopted";
    EXPECT_TRUE(h.element(count)) << count;
    EXPECT_FALSE(h.element(std::to_string(h.model->shop().inventory().owned().size()))) << "no bare number";
    bool rareHeading = false;
    std::function<void()> pressDova;
    const std::function<void(const std::vector<views::SemanticElement>&)> walk = [&](const auto& list) {
        for (const auto& e : list) {
            if (e.label == "Rare" && (e.traits & views::AccessibilityTraits::isHeader))
                rareHeading = true;
            if (e.label == "Dova the Shiba")
                pressDova = e.press;
            walk(e.children);
        }
    };
    walk(views::semanticsOf(*h.host));
    ASSERT_TRUE(pressDova) << "a mascot card presses";
    pressDova();
    EXPECT_TRUE(rareHeading);
    EXPECT_EQ(opened, std::vector<MascotID>{"shiba"});
}

} // namespace
} // namespace qelvane
