/*
 * Checks what the header's shop plate says about a mascot, how readable its rarity tags are, and
 * how the shown coin balance behaves around a purchase. The caption and colour tests call pure
 * functions. The hold tests drive the header's local state on a virtual loop, so time moves only
 * when a test advances it. A purchase there debits the wallet, keeps the old number on show for a
 * moment, then releases it and marks a roll. The last test uses the same kind of loop for a
 * delayed celebration.
 */
#include "Core/Navigation/PanelNavigation.h"
#include "Core/Util/AppClock.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Screens/Header/HeaderShopPlate.h"
#include "UI/Screens/Header/HeaderView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace qelvane;

namespace header_shop_plate_test {

// Gives null when the catalog has no item of that rarity, so callers test the result before using
// it.
const CatalogItem* firstOf(Rarity rarity)
{
    for (const auto& item : Catalog::all())
        if (item.rarity == rarity)
            return &item;
    return nullptr;
}

// The header's state on a virtual loop, with the wallet's balance beside it.
struct Hold {
    // Declared before local, so it is destroyed after it: the task handle that local keeps never
    // outlives its loop.
    VirtualMainLoop loop;
    HeaderView::Local local;
    std::int64_t wallet = 120;
    // The wallet is debited at once, and the hold gets the balance from before the debit. Passing
    // the balance after it would leave nothing to hold: 120 less 50 must still show 120.
    void purchase(std::int64_t price)
    {
        const std::int64_t from = wallet;
        wallet -= price;
        HeaderView::holdForPurchase(local, loop, from, false);
    }
    // Without a shop snapshot and with motion on, the result depends only on the wallet and the
    // held number.
    std::int64_t shown() const { return headerShownBalance(wallet, local.heldBalance.peek(), std::nullopt, false); }
    void advance(double seconds) { loop.advanceBy(durationFromSeconds(seconds)); }
};

} // namespace header_shop_plate_test

using namespace header_shop_plate_test;

TEST(HeaderShopPlate, CaptionsTitlesAndTags)
{
    const CatalogItem& any = Catalog::all().front();
    const MascotID id = any.id;
    EXPECT_EQ(HeaderShopPlate::captionFor(id, id, {id}), "Your runner"); // equipped wins over owned
    EXPECT_EQ(HeaderShopPlate::captionFor(id, MascotID("other"), {id}), "In your collection");
    EXPECT_EQ(HeaderShopPlate::captionFor(id, MascotID("other"), {}), "Previewing");
    EXPECT_EQ(HeaderShopPlate::title(id), any.name + " the " + any.species);
    // An id the catalog does not know falls back to the id itself with a capital first letter, and
    // it has no tag.
    EXPECT_EQ(HeaderShopPlate::title(MascotID("zorblax")), "Zorblax");
    EXPECT_EQ(HeaderShopPlate::tag(MascotID("zorblax")), std::nullopt);
    // The equipped and owned mascot here is the cat, so an unknown id matches neither rule and
    // falls through to the last caption.
    EXPECT_EQ(HeaderShopPlate::captionFor(MascotID("zorblax"), MascotID("cat"), {MascotID("cat")}), "Previewing");
    if (const CatalogItem* starter = firstOf(Rarity::starter)) {
        EXPECT_EQ(HeaderShopPlate::tag(starter->id), std::nullopt);
    }
    // The starter rarity is left out because it carries no tag. A rarity that no item has is
    // skipped, not failed.
    for (Rarity r : {Rarity::common, Rarity::rare, Rarity::epic, Rarity::legendary, Rarity::secret}) {
        if (const CatalogItem* item = firstOf(r)) {
            EXPECT_EQ(HeaderShopPlate::tag(item->id), r);
        }
    }
}

TEST(HeaderShopPlate, TheRarityTable)
{
    const struct {
        Rarity rarity;
        const char* text;
        // Held by address, because the check below compares identity: the pill must return the
        // shared theme colour itself, and an equal copy would fail. Starter and common share one
        // palette, legendary and secret another.
        const MetricColor* palette;
    } rows[] = {
        {Rarity::starter, "Starter", &Theme::Palette::disk()},
        {Rarity::common, "Common", &Theme::Palette::disk()},
        {Rarity::rare, "Rare", &Theme::Palette::cpu()},
        {Rarity::epic, "Epic", &Theme::Palette::gpu()},
        {Rarity::legendary, "Legendary", &Theme::Palette::diskWrite()},
        {Rarity::secret, "Secret", &Theme::Palette::diskWrite()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(RarityPill::text(row.rarity), row.text);
        EXPECT_EQ(&RarityPill::palette(row.rarity), row.palette) << row.text;
    }
}

TEST(HeaderShopPlate, EveryRarityTagReadsOnEverySkyOfItsAppearance)
{
    // Blends a translucent colour over one taken as opaque, channel by channel. With alpha 0.25, a
    // channel of 1 over 0.2 gives 0.25 + 0.15 = 0.4.
    const auto over = [](const gfx::Color& top, const RGBAColor& under) {
        return RGBAColor{top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
                         top.b * top.a + under.b * (1 - top.a), 1};
    };
    // The WCAG contrast ratio. Taking the larger luminance on top makes the order of the arguments
    // irrelevant: black and white give 1.05 / 0.05 = 21 either way.
    const auto contrast = [](const RGBAColor& a, const RGBAColor& b) {
        const double la = relativeLuminance(a);
        const double lb = relativeLuminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (const bool dark : {false, true}) {
        // The dark appearance shows only the dusk and night skies; the light one every phase.
        std::vector<const Theme::SkyPalette*> skies{&Theme::Sky::dusk(), &Theme::Sky::night()};
        if (!dark) {
            skies.push_back(&Theme::Sky::dawn());
            skies.push_back(&Theme::Sky::day());
        }
        const views::ColorPair fill = RarityPill::background();
        for (Rarity rarity : {Rarity::common, Rarity::rare, Rarity::epic, Rarity::legendary, Rarity::secret}) {
            const gfx::Color inkColor = dark ? RarityPill::palette(rarity).ink.dark : RarityPill::palette(rarity).ink.light;
            // The ink's own alpha is dropped, so the check treats the text as opaque.
            const RGBAColor ink{inkColor.r, inkColor.g, inkColor.b, 1};
            for (const Theme::SkyPalette* sky : skies)
                for (const RGBAColor& behind : {sky->topRGBA, sky->horizonRGBA}) {
                    // The pill's fill is see-through, so the colour behind the text depends on the
                    // sky. Both ends of each sky are tried, since the tag has to be readable over
                    // either.
                    const RGBAColor tag = over(dark ? fill.dark : fill.light, behind);
                    // 4.5 is the WCAG AA minimum for text of normal size.
                    EXPECT_GE(contrast(ink, tag), 4.5)
                        << RarityPill::text(rarity) << (dark ? " dark" : " light") << " over " << behind.r << ","
                        << behind.g << "," << behind.b;
                }
        }
    }
}

TEST(HeaderShopPlate, ShownBalanceOfACapturedPurchase)
{
    // The wallet already stands at 70 after a price of 50, so the roll starts from 70 + 50 = 120.
    // At 0.06 s it has not moved, at 0.36 s it is halfway with 70 + 25 = 95, and at 1 s it has
    // arrived.
    for (const auto& [t, shown] :
         std::vector<std::pair<double, std::int64_t>>{{0, 120}, {0.06, 120}, {0.36, 95}, {1, 70}}) {
        ShopSnapshotState shop;
        shop.purchaseT = t;
        shop.purchasedPrice = 50;
        EXPECT_EQ(headerShownBalance(70, std::nullopt, shop, false), shown) << t;
        EXPECT_EQ(headerShownBalance(70, std::nullopt, shop, true), 70) << t; // reduce motion follows the wallet
    }
    // A held number wins over the wallet, while a snapshot without a purchase leaves the wallet's
    // number alone.
    EXPECT_EQ(headerShownBalance(70, 120, std::nullopt, false), 120);
    EXPECT_EQ(headerShownBalance(70, std::nullopt, ShopSnapshotState{}, false), 70);
}

TEST(HeaderPurchaseHold, APurchaseHoldsThenRolls)
{
    Hold h;
    h.purchase(50);
    EXPECT_EQ(h.shown(), 120);
    h.advance(0.05);
    EXPECT_EQ(h.shown(), 120);
    EXPECT_EQ(h.local.coinRoll.peek(), std::nullopt);
    // Now 0.07 s after the purchase: the release falls between 0.05 and 0.07 s. It clears the held
    // number and sets the roll in the same step.
    h.advance(0.02);
    EXPECT_EQ(h.shown(), 70);
    EXPECT_EQ(h.local.coinRoll.peek(), 0.6);
    h.advance(0.62); // 0.69 s
    EXPECT_EQ(h.local.coinRoll.peek(), 0.6);
    h.advance(0.03); // 0.72 s
    EXPECT_EQ(h.local.coinRoll.peek(), std::nullopt);
}

TEST(HeaderPurchaseHold, PurchasesCloseTogetherRollOnceFromTheFirstNumber)
{
    Hold h;
    h.purchase(50);
    h.advance(0.03);
    // This call passes 70 as the number before it, but 120 is already held and stays. Only the
    // release is scheduled anew, counted from this purchase.
    h.purchase(30); // 120, 70, 40
    EXPECT_EQ(h.shown(), 120);
    h.advance(0.05); // 0.08 s after the first: the first release was cancelled
    EXPECT_EQ(h.shown(), 120);
    EXPECT_EQ(h.local.coinRoll.peek(), std::nullopt);
    // 0.10 s after the first purchase and 0.07 s after the second. The number goes from 120
    // straight to 40, without stopping at 70.
    h.advance(0.02);
    EXPECT_EQ(h.shown(), 40);
    EXPECT_EQ(h.local.coinRoll.peek(), 0.6);
}

TEST(HeaderPurchaseHold, ASecondPurchaseDuringTheRollHoldsTheNumberBeforeIt)
{
    Hold h;
    h.purchase(50);
    h.advance(0.3); // rolling 120 -> 70
    // The first hold has already been released, so this purchase holds its own starting number,
    // 70. Starting a hold also clears the running roll, and the release sets it again.
    h.purchase(20);
    EXPECT_EQ(h.shown(), 70);
    EXPECT_EQ(h.local.coinRoll.peek(), std::nullopt);
    h.advance(0.07);
    EXPECT_EQ(h.shown(), 50);
    EXPECT_EQ(h.local.coinRoll.peek(), 0.6);
}

TEST(HeaderPurchaseHold, APurchaseDuringAPickupKeepsThePickupsNumber)
{
    Hold h;
    std::vector<std::pair<double, std::function<void()>>> later;
    h.wallet = 125;
    // The pickup's landing task is only collected here, so the test decides when it runs,
    // independently of the loop.
    HeaderView::balanceChanged(h.local, 120, 125, 1000, false, [&later](double s, std::function<void()> task) {
        later.emplace_back(s, std::move(task));
    });
    EXPECT_EQ(h.shown(), 120);
    h.purchase(50); // 125 -> 75 while the coin flies
    EXPECT_EQ(h.shown(), 120);
    h.advance(0.07); // the hold's release comes first
    EXPECT_EQ(h.shown(), 75);
    ASSERT_EQ(later.size(), 1u);
    later.front().second(); // the pickup lands: nothing is held any more
    EXPECT_EQ(h.shown(), 75);
}

TEST(HeaderPurchaseHold, NothingInSnapshotsOrUnderReduceMotion)
{
    Hold h;
    // With the last flag set, neither a number is held nor a task left waiting.
    HeaderView::holdForPurchase(h.local, h.loop, 120, true);
    EXPECT_EQ(h.local.heldBalance.peek(), std::nullopt);
    EXPECT_FALSE(h.local.holdTask.isActive());
}

TEST(HeaderView, APendingWhatsNewCelebratesOnceAfterNineTenthsOfASecond)
{
    VirtualMainLoop loop;
    FixedClock clock{Date::fromSecondsSinceReferenceDate(5000)};
    HeaderView::Local local;
    HeaderView::celebrateWhatsNew(local, loop, clock);
    loop.advanceBy(durationFromSeconds(0.85));
    EXPECT_TRUE(local.celebrations.peek().empty());
    // The loop and the clock move separately. The clock is set to the due time before the loop
    // runs the task, so both agree at 5000.9.
    clock.advanceBySeconds(0.9);
    loop.advanceBy(durationFromSeconds(0.1));
    EXPECT_EQ(local.celebrations.peek(), std::vector<double>{5000.9});
    auto gone = std::make_unique<HeaderView::Local>();
    HeaderView::celebrateWhatsNew(*gone, loop, clock);
    // The loop then runs past the due time with the state already destroyed. A task that still
    // fired would write into freed memory, so it has to end together with the state.
    gone.reset(); // the header went away first: nothing runs
    loop.advanceBy(durationFromSeconds(1));
}
