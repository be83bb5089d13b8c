#include "Core/Util/AppClock.h"
#include "UI/PanelRootHarness.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/Screens/Header/HeaderShopPlate.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Sky/SkyLiveView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qelvane;

namespace header_live_sky_test {

// The header mounted live on the harness's loop, its sky laid out at the header's size.
struct LiveHeader : uitest::PanelHarness {
    LiveHeader()
    {
        gfx::ensureGuiApplication();
        mountAt(views::View(HeaderView{}), {376, 128}, env(false));
        sky()->layout({376, 128});
        settle();
    }
    std::shared_ptr<SkyLiveLayerDrawing> sky() const { return local<SkyLiveView>().view; }
    FixedClock& wall() { return const_cast<FixedClock&>(dynamic_cast<const FixedClock&>(model->clock())); }
};

} // namespace header_live_sky_test

using namespace header_live_sky_test;

TEST(HeaderLiveSky, ATapOnTheEconomysGoldenFishPaysIntoTheLedger)
{
    LiveHeader h;
    ASSERT_TRUE(h.sky());
    EconomyEngine& economy = h.model->shop().economy();
    economy.goldenFish().setEnabled(true);
    economy.goldenFish().spawn(h.model->clock().now());
    const auto spawn = economy.goldenFish().active();
    if (!spawn)
        GTEST_SKIP() << "the economy spawned no fish";
    h.settle();
    ASSERT_TRUE(h.sky()->input()->fish);
    EXPECT_EQ(h.sky()->fish().root->sublayers().size(), 7u); // it swims
    const double swim = h.sky()->input()->fish->swimSeconds;
    h.wall().advanceBySeconds(0.3 * swim); // clear of the Fish balance pill
    const gfx::Point at = SkyLiveFish::pathPoint(0.3, h.sky()->stacks().back()->painter);
    const std::int64_t before = h.model->shop().wallet().balance();
    const std::size_t lines = h.model->shop().wallet().ledger().size();
    h.click({at.x, at.y});
    EXPECT_EQ(h.model->shop().wallet().balance(), before + spawn->value);
    EXPECT_EQ(spawn->value, 5);
    EXPECT_EQ(h.model->shop().wallet().ledger().size(), lines + 1);
    ASSERT_TRUE(h.sky()->input()->fish);
    EXPECT_TRUE(h.sky()->input()->fish->caughtTime);
    EXPECT_EQ(h.sky()->fish().root->sublayers().back()->model().text, "+5");
}

TEST(HeaderLiveSky, ATapOnTheMascotPetsIt)
{
    LiveHeader h;
    EXPECT_TRUE(h.local<HeaderView>().appeared.peek()); // the entrance ran when it came on screen
    int petted = 0;
    h.model->events().subscribe([&petted](const AppEvent& e) { petted += e.kind() == AppEvent::Kind::mascotPetted; });
    const gfx::Rect r = h.sky()->runner().hitRect;
    ASSERT_GT(r.width, 0);
    h.click({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_EQ(petted, 1);
    bool hopped = false;
    for (const auto& key : h.sky()->runner().group->animationKeys())
        hopped = hopped || key.rfind("pet-", 0) == 0;
    EXPECT_TRUE(hopped);
    h.click({20, 120}); // bare ground left of the mascot
    EXPECT_EQ(petted, 1);
}

TEST(HeaderLiveSky, TheShopTabShowsThePlateOfTheShownMascot)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    h.nav().show(PanelTab::shop);
    h.mountAt(views::View(HeaderView{}), {376, 128}, h.env(true));
    const MascotID equipped = h.model->shop().inventory().equipped();
    EXPECT_NE(h.text("Your runner"), nullptr);
    EXPECT_NE(h.text(HeaderShopPlate::title(equipped)), nullptr);
    EXPECT_EQ(h.text("Good afternoon, Orwen"), nullptr);
    MascotID other("zorblax");
    h.nav().shopPreview.set(other);
    h.settle();
    EXPECT_NE(h.text("Previewing"), nullptr);
    EXPECT_NE(h.text("Zorblax"), nullptr);
}

// Another previewed mascot replaces the plate with its fade: the old plate fades out at once (gone by 0.14 s),
// the new one fades in after 0.14 s over 0.2 s.
TEST(HeaderLiveSky, AnotherPreviewedMascotFadesThePlateOver)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    h.nav().show(PanelTab::shop);
    h.mountAt(views::View(HeaderView{}), {376, 128}, h.env(true));
    const views::Rect plate{14, 12, 220, 40};
    const auto frame = [&] { return views::ImageRenderer::render(*h.host, views::Proposal::of({376, 128}), 2); };
    // The largest difference of two frames inside the plate's area.
    const auto apart = [&](const gfx::Image& a, const gfx::Image& b) {
        double most = 0;
        for (int y = 0; y < a.heightPx(); ++y) {
            const double top = (a.heightPx() - y) / 2.0; // rows count from the bottom
            if (top < plate.y || top > plate.maxY())
                continue;
            for (int x = static_cast<int>(plate.x * 2); x < static_cast<int>(plate.maxX() * 2); ++x) {
                const gfx::Color p = a.pixel(x, y), q = b.pixel(x, y);
                most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            }
        }
        return most;
    };
    const auto before = frame();
    const Duration swappedAt = h.loop.now();
    const auto at = [&](double seconds) {
        h.loop.advanceTo(swappedAt + durationFromSeconds(seconds));
        h.settle();
        return frame();
    };
    h.nav().shopPreview.set(MascotID("zorblax"));
    h.settle();
    const auto fading = at(0.1); // the old plate half gone, the new one not yet in
    const auto coming = at(0.26); // the old plate gone, the new one coming
    const auto after = at(0.6);
    const auto rest = at(1);
    ASSERT_TRUE(before && fading && coming && after && rest);
    EXPECT_LT(apart(*after, *rest), 0.01) << "it has settled";
    EXPECT_GT(apart(*before, *after), 0.3) << "another plate";
    EXPECT_GT(apart(*fading, *before), 0.1) << "the old plate is fading";
    EXPECT_GT(apart(*fading, *after), 0.3) << "the new one is not in yet";
    EXPECT_GT(apart(*coming, *after), 0.1) << "the new one is on its way";
    EXPECT_GT(apart(*coming, *before), 0.1);
    EXPECT_EQ(h.text("Your runner"), nullptr);
    EXPECT_NE(h.text("Previewing"), nullptr);
}

TEST(HeaderLiveSky, AGainFliesACoinIntoTheBalanceAndASpendRollsIt)
{
    LiveHeader h;
    Wallet& wallet = h.model->shop().wallet();
    const std::int64_t before = wallet.balance();
    wallet.record(7, LedgerReason::debug("test"), false);
    h.settle();
    int coins = 0;
    for (const auto& layer : h.sky()->fxHost()->sublayers())
        coins += layer->name == "coin";
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(h.local<HeaderView>().heldBalance.peek(), before); // held until the coin lands
    h.pass(durationFromSeconds(1.2));
    EXPECT_EQ(h.local<HeaderView>().heldBalance.peek(), std::nullopt);

    wallet.record(-20, LedgerReason::debug("test"), false);
    h.settle();
    EXPECT_EQ(h.local<HeaderView>().heldBalance.peek(), before + 7);
    h.pass(durationFromSeconds(0.07));
    EXPECT_EQ(h.local<HeaderView>().coinRoll.peek(), HeaderView::purchaseRollSeconds);
}

TEST(HeaderLiveSky, ATapOnTheCulpritsIconOpensTheProcessesTab)
{
    LiveHeader h;
    h.local<HeaderView>().demo.setCulprit(SkyCulprit{"gcc", std::nullopt});
    h.settle();
    h.pass(durationFromSeconds(0.6)); // it has run in
    const auto target = h.sky()->chase().hitRect();
    ASSERT_TRUE(target);
    h.click({target->x + 16, target->y + 12});
    EXPECT_EQ(h.model->navigation().tab.peek(), PanelTab::processes);
}
