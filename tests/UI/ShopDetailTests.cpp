#include "PanelRootHarness.h"

#include "Core/Events/EventBus.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Input.h"
#include "Shop/Model/Catalog.h"
#include "UI/Screens/Common/Haptics.h"
#include "UI/Screens/Shop/ShopMascotDetail.h"
#include "UI/Screens/Shop/ShopLiveOverrides.h"
#include "UI/Screens/Shop/ShopScreen.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qelvane {
namespace {

using D = ShopMascotDetail;
using S = Inventory::ItemStatus;

TEST(ShopDetailCurvesTest, PurchaseAtTheWorkedMoments)
{
    // 0.4 s: the badge is edge-on at 30°, still empty; no ring, confetti or banner yet.
    EXPECT_NEAR(D::pillFlipAngle(0.4, false), 30, 1e-9);
    EXPECT_FALSE(D::flashRing(0.4, false));
    EXPECT_FALSE(D::adoptedBanner(0.4, false));
    EXPECT_FALSE(D::cheering(0.4, false));
    EXPECT_EQ(D::shownStatus({S::Owned{}}, 250, 0.4, false, 0.48), (S{S::Affordable{250}}));
    // 0.6 s: turned back past the new status, ring half way, banner coming in.
    EXPECT_NEAR(D::pillFlipAngle(0.6, false), -9.3, 0.05);
    ASSERT_TRUE(D::flashRing(0.6, false));
    EXPECT_NEAR(*D::flashRing(0.6, false), 0.514, 0.001);
    const auto banner = D::adoptedBanner(0.6, false);
    ASSERT_TRUE(banner);
    EXPECT_NEAR(banner->opacity, 0.533, 0.001);
    EXPECT_NEAR(banner->scale, 0.96, 0.005);
    EXPECT_TRUE(D::cheering(0.6, false));
    EXPECT_EQ(D::shownStatus({S::Owned{}}, 250, 0.6, false, 0.48), (S{S::Owned{}}));
    // Reduce Motion at 0.1: a half-faded check and a still banner, nothing moving.
    EXPECT_NEAR(*D::reducedMotionBadge(0.1, true), 0.5, 1e-9);
    EXPECT_FALSE(D::reducedMotionBadge(0.1, false));
    const auto still = D::adoptedBanner(0.1, true);
    ASSERT_TRUE(still);
    EXPECT_DOUBLE_EQ(still->scale, 1);
    EXPECT_NEAR(still->opacity, 0.667, 0.001);
    EXPECT_EQ(D::pillFlipAngle(0.6, true), 0);
    EXPECT_EQ(D::jumpLift(0.8, std::nullopt, true), 0);
    EXPECT_FALSE(D::flashRing(0.6, true));
    // Late: the banner is gone.
    EXPECT_DOUBLE_EQ(D::adoptedBanner(1.95, false)->opacity, 0);
}

TEST(ShopDetailCurvesTest, JumpPuffAndStampWindows)
{
    struct Case {
        std::optional<double> pt, et;
        double lift;
    };
    const double pi = std::numbers::pi;
    for (const Case& c : {Case{0.56, std::nullopt, 0}, Case{0.77, std::nullopt, 14 * std::sin(pi * 0.21 / 0.42)},
                          Case{1.08, std::nullopt, 3.08 * std::sin(pi * 0.1 / 0.2)}, Case{1.2, std::nullopt, 0},
                          Case{std::nullopt, 0.26, 10}, Case{std::nullopt, 0.57, 2.2}, Case{std::nullopt, 0.7, 0},
                          Case{1.3, 0.26, 0}}) // while a purchase runs the equip is not looked at
        EXPECT_NEAR(D::jumpLift(c.pt, c.et, false), c.lift, 1e-9);
    EXPECT_FALSE(D::equipPuff(0.05, false));
    EXPECT_NEAR(*D::equipPuff(0.325, false), 0.5, 1e-9);
    EXPECT_FALSE(D::equipPuff(0.6, false));
    EXPECT_NEAR(D::equipStampScale(0.0, false), 1.6, 1e-9);
    EXPECT_NEAR(D::equipStampScale(0.35, false), 1.0, 1e-9);
    EXPECT_LT(D::equipStampScale(0.2, false), 1.0); // dips below 1 before it settles
    EXPECT_EQ(D::equipStampScale(0.1, true), 1);
    EXPECT_NEAR(D::curveB(0), 0, 1e-12);
    EXPECT_NEAR(D::curveB(1), 1, 1e-12);
}

TEST(ShopDetailPanelTest, BalanceShakeNotesAndBars)
{
    EXPECT_EQ(D::shownBalance(50, 250, 0.3, false), 200);
    EXPECT_NEAR(D::shake(0.3, false), 1.18, 0.01);
    EXPECT_EQ(D::shownBalance(50, 250, 0.3, true), 50);
    EXPECT_EQ(D::shake(0.3, true), 0);
    EXPECT_EQ(D::shownBalance(50, 250, 0.9, false), 50);
    EXPECT_EQ(D::shownStatus({S::Owned{}}, 250, 0.3, false, 0.7), (S{S::Affordable{250}}));
    EXPECT_EQ(D::shownStatus({S::Owned{}}, 250, 0.7, false, 0.7), (S{S::Owned{}}));
    EXPECT_EQ(D::shownStatus({S::Owned{}}, 250, 0.3, true, 0.7), (S{S::Owned{}}));

    struct Case {
        S status;
        std::int64_t balance, days;
        bool purchase, equip;
        D::Note note;
    };
    const UnlockCondition streak{UnlockCondition::Streak{30}};
    for (const Case& c : {Case{{S::Affordable{250}}, 300, 1, false, false, {"", "50 left after adopting"}},
                          Case{{S::Affordable{250}}, 50, 1, true, false, {"", "50 left after adopting"}},
                          Case{{S::Unaffordable{250, 130}}, 120, 1, false, false, {"", "About 1 day of Fish to go"}},
                          Case{{S::Unaffordable{250, 130}}, 120, 4, false, false, {"", "About 4 days of Fish to go"}},
                          Case{{S::Locked{streak}}, 0, 1, false, false, {"", "Unlocks with a 30-day streak"}},
                          Case{{S::Equipped{}}, 0, 1, false, true, {"menubar.arrow.up.rectangle", "Now in your tray"}},
                          Case{{S::Equipped{}}, 0, 1, false, false, {"menubar.arrow.up.rectangle", "In your tray"}},
                          Case{{S::Owned{}}, 0, 1, false, false, {"heart.fill", "Yours forever"}}})
        EXPECT_EQ(D::walletNote(c.status, c.balance, c.days, c.purchase, c.equip), c.note) << c.note.text;

    EXPECT_NEAR(D::affordabilityFill(250, 120, 250), 120, 1e-9);
    EXPECT_EQ(D::affordabilityFill(250, 0, 250), 6);
    EXPECT_NEAR(D::streakFill(300, 12, 30), 120, 1e-9);
    EXPECT_EQ(D::streakFill(300, 45, 30), 300);
    EXPECT_EQ(D::streakFill(300, 3, 0), 300); // a 0-day condition counts as 1
    EXPECT_EQ(D::streakFill(300, 0, 0), 6);
}

TEST(ShopDetailPanelTest, ButtonsAndTryOn)
{
    const UnlockCondition streak{UnlockCondition::Streak{30}};
    struct Case {
        S shown;
        D::Button button;
        bool tryOn;
    };
    for (const Case& c :
         {Case{{S::Affordable{250}}, D::Button::buy, true}, Case{{S::Unaffordable{250, 130}}, D::Button::need, true},
          Case{{S::Locked{streak}}, D::Button::locked, false}, Case{{S::Equipped{}}, D::Button::equipped, false},
          Case{{S::Owned{}}, D::Button::equip, false}}) {
        EXPECT_EQ(D::primaryButton(c.shown), c.button);
        EXPECT_EQ(D::showsTryOn(c.shown, c.shown), c.tryOn);
    }
    // During the first 0.7 s after adopting the try-on stays (the panel still shows the offer).
    EXPECT_TRUE(D::showsTryOn({S::Affordable{250}}, {S::Owned{}}));
    EXPECT_EQ(D::secondsText(0.2), "1s");
    EXPECT_EQ(D::secondsText(-3), "0s");
    EXPECT_EQ(D::secondsText(12.3), "13s");
    EXPECT_NEAR(12.3 / D::tryOnSeconds, 0.41, 1e-9);
    const CatalogItem& dova = *Catalog::item("shiba");
    EXPECT_EQ(D::tryOnHelp(dova, false), "Run Dova in your tray for 30 seconds");
    EXPECT_EQ(D::tryOnHelp(dova, true), "Dova is in your tray. Click to stop.");
    EXPECT_EQ(D::perkText(0.1), "+10% Qel-time");
}

// The screen's actions on the harness's mid-game shop, with a recording event bus.
struct Actions : uitest::PanelHarness {
    ShopScreen::Local local;
    std::vector<AppEvent> events;
    std::optional<EventBus::Token> token;
    int haptics = 0;
    Actions()
    {
        token = model->events().subscribe([this](const AppEvent& e) {
            // The screen's own event; the store's reactions (achievements and the like) are not its.
            if (e.kind() == AppEvent::Kind::mascotPurchased)
                events.push_back(e);
        });
        Haptics::setHook([this] { ++haptics; });
        local.clock = std::make_shared<ShopMomentClock>(loop, model->clock());
    }
    ~Actions()
    {
        Haptics::setHook({});
        model->events().unsubscribe(*token);
    }
};

TEST(ShopDetailScreenTest, BuyPostsTheEventBeforeItsMomentAndARefusalDoesNothing)
{
    Actions a;
    const CatalogItem& pebble = *Catalog::item("penguin");
    const std::int64_t balance = a.model->shop().wallet().balance();
    ASSERT_GE(balance, 250);
    ASSERT_TRUE(ShopScreen::buy(*a.model, a.local, pebble, &a.loop));
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0], AppEvent::mascotPurchased("penguin"));
    EXPECT_EQ(a.haptics, 1);
    ASSERT_TRUE(a.local.purchase.peek());
    EXPECT_EQ(a.local.purchase.peek()->amount, 250);
    EXPECT_TRUE(a.local.clock->isRunning());
    EXPECT_NEAR(a.local.clock->until().secondsSince(a.model->clock().now()), 2.0, 1e-6);
    a.loop.advanceBy(durationFromSeconds(1.95));
    EXPECT_FALSE(a.local.purchase.peek());

    // Too few Fish: nothing at all.
    const CatalogItem& legend = *Catalog::item("unicorn");
    a.events.clear();
    if (a.model->shop().wallet().balance() < 2000) {
        EXPECT_FALSE(ShopScreen::buy(*a.model, a.local, legend, &a.loop));
        EXPECT_TRUE(a.events.empty());
        EXPECT_EQ(a.haptics, 1);
        EXPECT_FALSE(a.local.purchase.peek());
    }
}

// The stage cheers 0.52 s into an adoption: a buy prepares those frames at once, in the background, so
// the moment's frames find them ready; a refused buy prepares nothing.
TEST(ShopDetailScreenTest, BuyPreparesTheCheeringStageAhead)
{
    Actions a;
    MascotRenderer& renderer = a.model->renderer();
    const auto cheering = [&](const char* id) {
        return renderer.colorKey(MascotID(id), MascotMood::celebrating, MascotAccessories{},
                                 ShopMascotDetail::stageMascotHeight, 0);
    };
    ASSERT_FALSE(renderer.isCached(cheering("penguin")));
    ASSERT_TRUE(ShopScreen::buy(*a.model, a.local, *Catalog::item("penguin"), &a.loop));
    EXPECT_TRUE(renderer.isPending(cheering("penguin")) || renderer.isCached(cheering("penguin")));
    a.loop.advanceBy(durationFromSeconds(0.5));
    EXPECT_TRUE(renderer.isCached(cheering("penguin"))) << "ready before the stage cheers";

    if (a.model->shop().wallet().balance() < 2000) {
        EXPECT_FALSE(ShopScreen::buy(*a.model, a.local, *Catalog::item("unicorn"), &a.loop));
        EXPECT_FALSE(renderer.isPending(cheering("unicorn")) || renderer.isCached(cheering("unicorn")));
    }
}

TEST(ShopDetailScreenTest, EquipPostsNothingAndTryOnToggles)
{
    Actions a;
    const CatalogItem& dova = *Catalog::item("shiba");
    ASSERT_TRUE(a.model->shop().inventory().owns("shiba"));
    ASSERT_TRUE(ShopScreen::equip(*a.model, a.local, dova, &a.loop));
    EXPECT_TRUE(a.events.empty());
    EXPECT_EQ(a.haptics, 1);
    EXPECT_EQ(a.model->shop().inventory().equipped(), MascotID("shiba"));
    EXPECT_NEAR(a.local.clock->until().secondsSince(a.model->clock().now()), 1.1, 1e-6);
    a.loop.advanceBy(durationFromSeconds(1.05));
    EXPECT_FALSE(a.local.equipMoment.peek());

    const CatalogItem& pebble = *Catalog::item("penguin");
    ShopScreen::toggleTryOn(a.model->shop(), pebble);
    ASSERT_TRUE(a.model->shop().tryOn());
    EXPECT_EQ(a.model->shop().tryOn()->id, MascotID("penguin"));
    // Another mascot's try-on replaces it; pressing again on the one being tried ends it.
    const CatalogItem& nugget = *Catalog::item("hamster");
    ShopScreen::toggleTryOn(a.model->shop(), nugget);
    ASSERT_TRUE(a.model->shop().tryOn());
    EXPECT_EQ(a.model->shop().tryOn()->id, MascotID("hamster"));
    ShopScreen::toggleTryOn(a.model->shop(), nugget);
    EXPECT_FALSE(a.model->shop().tryOn());
}

TEST(ShopDetailScreenTest, OpenPreviewsOwnedMascotsAndCloseClearsEverything)
{
    Actions a;
    ShopScreen::open(*a.model, a.local, "penguin");
    EXPECT_EQ(a.local.detail.peek(), MascotID("penguin"));
    EXPECT_EQ(a.nav().shopPreview.peek(), MascotID("penguin"));
    ShopScreen::open(*a.model, a.local, "goldenCat");
    EXPECT_EQ(a.local.detail.peek(), MascotID("goldenCat"));
    EXPECT_FALSE(a.nav().shopPreview.peek()); // a secret not yet owned is not previewed
    ShopScreen::buy(*a.model, a.local, *Catalog::item("penguin"), &a.loop);
    ShopScreen::close(*a.model, a.local, true);
    EXPECT_FALSE(a.local.detail.peek());
    EXPECT_FALSE(a.local.purchase.peek()); // closing during a purchase ends its moment at once
    EXPECT_EQ(ShopScreen::qaLine("back", ShopHeroBox{}),
              "shop-hero back: no source (fade) visible (inf, inf, 0.0, 0.0)\n");
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

bool press(uitest::PanelHarness& h, int key)
{
    views::InputEvent event;
    event.kind = views::InputEvent::Kind::keyDown;
    event.key = key;
    const bool used = h.host->handle(event);
    h.settle();
    return used;
}

TEST(ShopDetailScreenTest, ClickingACardOpensItsPageAndBuyAdopts)
{
    uitest::PanelHarness h;
    h.mountAt(views::View(ShopScreen{}), {352, 1600}, h.env());
    const std::optional<views::Rect> pebble = h.element("Pebble the Penguin");
    ASSERT_TRUE(pebble);
    h.clickIn(*pebble);
    h.settle();
    EXPECT_EQ(h.nav().shopPreview.peek(), MascotID("penguin"));
    const std::optional<views::Rect> wallet = h.element("You have " +
                                                        Format::grouped(h.model->shop().wallet().balance()) + " Fish");
    ASSERT_TRUE(wallet) << "the detail page is open";
    ShopScreen::Local& local = h.local<ShopScreen>();
    ASSERT_TRUE(local.detail.peek());
    EXPECT_EQ(*local.detail.peek(), MascotID("penguin"));
    // Return adopts it (the Buy button's shortcut).
    const std::int64_t before = h.model->shop().wallet().balance();
    EXPECT_TRUE(press(h, views::KeyboardShortcut::returnKey));
    EXPECT_TRUE(h.model->shop().inventory().owns("penguin"));
    EXPECT_EQ(h.model->shop().wallet().balance(), before - 250);
    // Escape goes back to the grid.
    h.loop.advanceBy(std::chrono::seconds(3));
    h.settle();
    EXPECT_TRUE(press(h, views::KeyboardShortcut::escapeKey));
    EXPECT_FALSE(local.detail.peek());
    EXPECT_FALSE(h.nav().shopPreview.peek());
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

TEST(ShopDetailScreenTest, OverridesOpenAndCloseOnTheLoopButNotInASnapshot)
{
    {
        uitest::PanelHarness h;
        ShopLiveOverrides script;
        script.detail = MascotID("penguin");
        script.detailAfter = 0.5;
        script.closeAfter = 1.0;
        h.mountAt(views::View(ShopScreen{}).environment<ShopLiveOverridesKey>(script), {352, 1600}, h.env());
        ShopScreen::Local& local = h.local<ShopScreen>();
        EXPECT_FALSE(local.detail.peek());
        h.loop.advanceBy(durationFromSeconds(0.6));
        h.settle();
        EXPECT_EQ(local.detail.peek(), MascotID("penguin"));
        h.loop.advanceBy(durationFromSeconds(1.0));
        h.settle();
        EXPECT_FALSE(local.detail.peek());
    }
    {
        // Without a wait the mascot opens at once, and `closeAfter` alone never closes it.
        uitest::PanelHarness h;
        ShopLiveOverrides script;
        script.detail = MascotID("penguin");
        script.closeAfter = 0.2;
        h.mountAt(views::View(ShopScreen{}).environment<ShopLiveOverridesKey>(script), {352, 1600}, h.env());
        EXPECT_EQ(h.local<ShopScreen>().detail.peek(), MascotID("penguin"));
        h.loop.advanceBy(durationFromSeconds(1));
        h.settle();
        EXPECT_EQ(h.local<ShopScreen>().detail.peek(), MascotID("penguin"));
    }
    {
        uitest::PanelHarness h;
        ShopLiveOverrides script;
        script.detail = MascotID("penguin");
        h.mountAt(views::View(ShopScreen{})
                      .environment<ShopLiveOverridesKey>(script)
                      .environment<ShopSnapshotStateKey>(ShopSnapshotState{}),
                  {352, 1600}, h.env());
        EXPECT_FALSE(h.local<ShopScreen>().detail.peek());
    }
}

} // namespace
} // namespace qelvane

#include "Core/Util/AppClock.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/LoopAnimationClock.h"

namespace qelvane {
namespace shop_detail_repaint_test {

// The largest channel difference between two images of one size, in 1/255 steps.
int largestDifference(const gfx::Image& a, const gfx::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = 0; x < a.widthPx(); ++x) {
            const gfx::Color p = a.pixel(x, y), q = b.pixel(x, y);
            for (double d : {p.r * p.a - q.r * q.a, p.g * p.a - q.g * q.a, p.b * p.a - q.b * q.a, p.a - q.a})
                most = std::max(most, static_cast<int>(std::lround(std::abs(d) * 255)));
        }
    return most;
}

// An adoption on the mascot page, drawn frame by frame as the panel does (only what the host damages is
// cleared and repainted): every frame matches the page drawn whole, so coins and confetti leave no trails,
// and the moment repaints less than the page.
TEST(ShopDetailRepaintTest, AnAdoptionRepaintsItsPartsAndLeavesNoTrails)
{
    uitest::PanelHarness h;
    const views::Size size{352, 900};
    h.mountAt(views::View(ShopScreen{}), size, h.env());
    h.host->setClock(std::make_shared<views::LoopAnimationClock>(h.loop, 60));
    ShopScreen::Local& local = h.local<ShopScreen>();
    ShopScreen::open(*h.model, local, MascotID("penguin"));
    auto& wall = const_cast<FixedClock&>(dynamic_cast<const FixedClock&>(h.model->clock()));
    const auto step = [&] {
        wall.advanceBySeconds(1.0 / 60);
        h.loop.advanceBy(durationFromSeconds(1.0 / 60));
        h.settle();
    };
    for (int i = 0; i < 90; ++i)
        step();
    std::optional<gfx::Image> shown = gfx::Image::createForPoints(size, 2);
    ASSERT_TRUE(shown);
    const auto paint = [&](gfx::Image& image, const views::Rect& area) {
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(area);
        canvas.clearRect(area);
        h.host->draw(canvas);
    };
    paint(*shown, {0, 0, size.width, size.height});
    (void)h.host->takeDamageRegion();
    ASSERT_TRUE(ShopScreen::buy(*h.model, local, *Catalog::item("penguin"), &h.loop));
    h.settle();
    double shares = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        step();
        double area = 0;
        for (const views::Rect& r : h.host->takeDamageRegion()) {
            // Whole points, as the window repaints a region.
            const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
            const views::Rect whole{x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
            area += whole.width * whole.height;
            paint(*shown, whole);
        }
        shares += area / (size.width * size.height);
        if (frame % 10 != 0)
            continue;
        std::optional<gfx::Image> whole = gfx::Image::createForPoints(size, 2);
        ASSERT_TRUE(whole);
        paint(*whole, {0, 0, size.width, size.height});
        // Edges cut by a repaint may round some steps apart; a trail or a lost shadow is a whole piece.
        EXPECT_LE(largestDifference(*shown, *whole), 40) << "frame " << frame;
    }
    // The page covers about half of the host: on average the moment repaints well under that.
    EXPECT_LT(shares / 120, 0.42) << "the moment repaints its stage, pieces and pill, not the page";
}

// The parts stamped from bitmaps under a moment (the screen's control, the stage's badge, the action panel's
// sheet and buttons) show what the adoption changed: late in the moment, with the confetti still up above
// the stage, the page drawn frame by frame as the panel does matches a fresh page of the adopted mascot
// above the stage, in the badge and below the burst, and that differs from what it showed before.
TEST(ShopDetailRepaintTest, StampedPartsShowWhatAnAdoptionChanged)
{
    const views::Size size{352, 900};
    const auto paint = [](uitest::PanelHarness& h, gfx::Image& image, const views::Rect& area) {
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(area);
        canvas.clearRect(area);
        h.host->draw(canvas);
    };
    const auto openPage = [&](uitest::PanelHarness& h, gfx::Image& image) {
        h.mountAt(views::View(ShopScreen{}), size, h.env());
        h.host->setClock(std::make_shared<views::LoopAnimationClock>(h.loop, 60));
        ShopScreen::open(*h.model, h.local<ShopScreen>(), MascotID("penguin"));
        for (int i = 0; i < 90; ++i) {
            h.loop.advanceBy(durationFromSeconds(1.0 / 60));
            h.settle();
        }
        paint(h, image, {0, 0, size.width, size.height});
        (void)h.host->takeDamageRegion();
    };
    // Above the stage, and below the stage and the burst: from the mood tiles down (the stage's rows are 82 to
    // 246 pt down, where the mascot moves on its own clock; the confetti reaches the title).
    const auto outsideStage = [](const gfx::Image& image) {
        const int w = image.widthPx(), h = image.heightPx();
        return std::pair{image.cropped(0, h - 2 * 40, w, 2 * 40), image.cropped(0, 0, w, h - 2 * 310)};
    };

    // The badge on the stage's top leading corner, inside its pill ("Owned" once adopted, nothing before).
    const auto badge = [](const gfx::Image& image) {
        return image.cropped(2 * 12, image.heightPx() - 2 * 110, 2 * 46, 2 * 18);
    };

    uitest::PanelHarness live;
    std::optional<gfx::Image> shown = gfx::Image::createForPoints(size, 2);
    ASSERT_TRUE(shown);
    openPage(live, *shown);
    const auto before = outsideStage(*shown);
    const gfx::Image badgeBefore = badge(*shown);
    auto& wall = const_cast<FixedClock&>(dynamic_cast<const FixedClock&>(live.model->clock()));
    ASSERT_TRUE(ShopScreen::buy(*live.model, live.local<ShopScreen>(), *Catalog::item("penguin"), &live.loop));
    live.settle();
    for (int frame = 0; frame < 96; ++frame) {
        wall.advanceBySeconds(1.0 / 60);
        live.loop.advanceBy(durationFromSeconds(1.0 / 60));
        live.settle();
        for (const views::Rect& r : live.host->takeDamageRegion()) {
            const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
            paint(live, *shown, {x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0});
        }
    }
    ASSERT_TRUE(live.local<ShopScreen>().purchase.peek()) << "still celebrating";

    uitest::PanelHarness fresh;
    ASSERT_TRUE(fresh.model->shop().purchase(MascotID("penguin")));
    std::optional<gfx::Image> expected = gfx::Image::createForPoints(size, 2);
    ASSERT_TRUE(expected);
    openPage(fresh, *expected);

    const auto now = outsideStage(*shown), want = outsideStage(*expected);
    EXPECT_LE(largestDifference(now.first, want.first), 2) << "above the stage";
    EXPECT_LE(largestDifference(now.second, want.second), 2) << "below the stage";
    EXPECT_LE(largestDifference(badge(*shown), badge(*expected)), 2) << "the badge";
    // The adoption changed the panel (its button, note and balance) and the badge: a stale bitmap would show.
    EXPECT_GT(largestDifference(before.second, want.second), 100);
    EXPECT_GT(largestDifference(badgeBefore, badge(*expected)), 60);
}

} // namespace shop_detail_repaint_test
} // namespace qelvane

namespace qelvane {
namespace {

// Every element of the host, depth first.
std::vector<views::SemanticElement> flatten(const std::vector<views::SemanticElement>& elements)
{
    std::vector<views::SemanticElement> out;
    for (const auto& e : elements) {
        out.push_back(e);
        for (auto& inner : flatten(e.children))
            out.push_back(std::move(inner));
    }
    return out;
}

// Out of reach, the page's button is one a reader finds but cannot press yet, undimmed on screen, beside the
// Fish saved read as progress toward the price.
TEST(ShopDetailScreenTest, OutOfReachTheNeedButtonCannotBePressedYetAndTheBarIsProgressWithItsCount)
{
    uitest::PanelHarness h;
    h.mountAt(views::View(ShopScreen{}), {352, 2400}, h.env());
    const std::optional<views::Rect> card = h.element("Stardust the Unicorn");
    ASSERT_TRUE(card);
    h.clickIn(*card);
    h.settle();
    const std::int64_t balance = h.model->shop().wallet().balance();
    ASSERT_LT(balance, 2000) << "the fixture's balance leaves the legendary out of reach";
    namespace T = views::AccessibilityTraits;
    const views::SemanticElement* need = nullptr;
    const views::SemanticElement* bar = nullptr;
    const auto all = flatten(views::semanticsOf(*h.host));
    for (const auto& e : all) {
        if (e.label == "Need " + Format::grouped(2000 - balance) + " more Fish")
            need = &e;
        if (e.traits & T::isProgress)
            bar = &e;
    }
    ASSERT_TRUE(need);
    EXPECT_TRUE(need->traits & T::isButton);
    EXPECT_FALSE(need->enabled);
    EXPECT_FALSE(need->press);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->label, Format::grouped(balance) + " of 2,000 Fish");
    EXPECT_EQ(bar->value, Format::grouped(balance) + " of 2,000");
}

} // namespace
} // namespace qelvane
