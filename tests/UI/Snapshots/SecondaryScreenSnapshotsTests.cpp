/*
 * Checks the shop personas and scene tables behind the secondary screens' snapshots, from plain
 * data up to rendered pictures. A persona's state is balanced so that its ledger adds up to its
 * balance, then carried by a model on which a check-in, purchase or equip is played. Scene tables
 * are compared by name and order, and a chosen few scenes are rendered in light and dark. Tests
 * that build a model first make sure the GUI application exists.
 */
#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "Shop/Model/DayKey.h"
#include "UI/Snapshots/ReportOnboardingScenes.h"
#include "UI/Snapshots/SecondaryScreenSnapshots.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qelvane {
namespace secondary_screen_snapshots_test {

using Persona = SecondaryScreenSnapshots::Persona;

std::vector<std::int64_t> runningBalances(const ShopState& state)
{
    // Collects the stored balanceAfter values in ledger order without recomputing them, so a wrong
    // running sum shows up in the comparison.
    std::vector<std::int64_t> out;
    for (const LedgerEntry& entry : state.ledger)
        out.push_back(entry.balanceAfter);
    return out;
}

std::vector<std::string> names(const std::vector<SnapshotScene>& scenes)
{
    // Keeps table order, so comparing the result with a list checks order and completeness at
    // once.
    std::vector<std::string> out;
    for (const SnapshotScene& scene : scenes)
        out.push_back(scene.name);
    return out;
}

// Sets TZ for the test's lifetime and puts the old value back.
struct ZoneOverride {
    // Empty means TZ was not set, and it is then unset again at the end; a TZ set to an empty
    // string counts as a value. The text is copied because a later setenv may invalidate the
    // pointer from getenv.
    std::optional<std::string> old;
    explicit ZoneOverride(const char* zone)
    {
        if (const char* value = std::getenv("TZ"))
            old = value;
        setenv("TZ", zone, 1);
        // The C library keeps its own zone data, so it has to read TZ again after each change,
        // here and after the restore.
        tzset();
    }
    ~ZoneOverride()
    {
        if (old)
            setenv("TZ", old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

TEST(SecondaryScreenPersonasTest, BalancingAddsTheCarryoverInFrontAndRecomputesTheRunningBalances)
{
    const Date now = MetricsFixtures::referenceDate();

    const ShopState newUser = SecondaryScreenSnapshots::balanced(SecondaryScreenSnapshots::state(Persona::newUser));
    EXPECT_EQ(runningBalances(newUser), (std::vector<std::int64_t>{100, 150}));
    EXPECT_EQ(newUser.balance, 150);

    const ShopState rich = SecondaryScreenSnapshots::balanced(SecondaryScreenSnapshots::state(Persona::rich));
    ASSERT_EQ(rich.ledger.size(), 7u);
    EXPECT_EQ(rich.ledger.front().reason, LedgerReason::carryover());
    // The carryover is worked out backwards from the balance: the six other lines sum to -1560,
    // and 5420 + 1560 = 6980. The balance itself stays as it was.
    EXPECT_EQ(rich.ledger.front().amount, 6980);
    // 259,200 seconds are three days.
    EXPECT_EQ(rich.ledger.front().date, now.addingSeconds(-259'200));
    EXPECT_EQ(rich.ledger.front().merged, 1);
    // Each value is the one before plus the line's amount, such as 6980 - 2000 = 4980 and 4980 +
    // 200 = 5180, and the last must equal the balance.
    EXPECT_EQ(runningBalances(rich), (std::vector<std::int64_t>{6980, 4980, 5180, 5330, 5335, 5375, 5420}));
    EXPECT_EQ(rich.balance, 5420);

    const ShopState demo = SecondaryScreenSnapshots::balanced(SecondaryScreenSnapshots::state(Persona::demo));
    EXPECT_EQ(demo.balance, 1284);
    ASSERT_EQ(demo.ledger.size(), 7u);
    EXPECT_EQ(demo.ledger.front().reason, LedgerReason::carryover());
    // The other demo lines sum to -427, so 1284 + 427 = 1711 is needed in front of them, here
    // dated four days back.
    EXPECT_EQ(demo.ledger.front().amount, 1711);
    EXPECT_EQ(demo.ledger.front().date, now.addingSeconds(-345'600));
    EXPECT_EQ(runningBalances(demo), (std::vector<std::int64_t>{1711, 1461, 1211, 1236, 1261, 1266, 1284}));
}

TEST(SecondaryScreenPersonasTest, BalancingEdgeLedgers)
{
    const Date now = MetricsFixtures::referenceDate();
    ShopState thirty;
    thirty.balance = 30;
    const ShopState filled = SecondaryScreenSnapshots::balanced(thirty);
    // With no line to take a date from, the carryover lies one day before the reference date and
    // carries the whole balance.
    ASSERT_EQ(filled.ledger.size(), 1u);
    EXPECT_EQ(filled.ledger[0].amount, 30);
    EXPECT_EQ(filled.ledger[0].balanceAfter, 30);
    EXPECT_EQ(filled.ledger[0].date, now.addingSeconds(-86'400));
    EXPECT_EQ(filled.ledger[0].reason, LedgerReason::carryover());

    const ShopState empty;
    // Nothing is missing between an empty ledger and a default balance, so the state comes back
    // equal, without a zero line.
    EXPECT_EQ(SecondaryScreenSnapshots::balanced(empty), empty);

    // A ledger that sums past the balance gets a negative carryover a day before its oldest line.
    ShopState over;
    over.balance = 40;
    // The stored running balance of 999 does not fit the amount; balancing must overwrite it and
    // not build on it.
    over.ledger.push_back(LedgerEntry{Uuid::random(), now.addingSeconds(-600), 100, LedgerReason::passive(), 999, 1});
    const ShopState fixed = SecondaryScreenSnapshots::balanced(over);
    ASSERT_EQ(fixed.ledger.size(), 2u);
    // 40 - 100 = -60, dated 600 + 86,400 = 87,000 seconds before the reference date.
    EXPECT_EQ(fixed.ledger[0].amount, -60);
    EXPECT_EQ(fixed.ledger[0].date, now.addingSeconds(-87'000));
    EXPECT_EQ(runningBalances(fixed), (std::vector<std::int64_t>{-60, 40}));
    EXPECT_EQ(fixed.balance, 40);
}

TEST(SecondaryScreenPersonasTest, TwoStatesDifferOnlyInLedgerIdsAndDaysFollowTheZone)
{
    ShopState a = SecondaryScreenSnapshots::state(Persona::demo);
    ShopState b = SecondaryScreenSnapshots::state(Persona::demo);
    // The loop below indexes both ledgers by one count, so the sizes must agree first.
    ASSERT_EQ(a.ledger.size(), b.ledger.size());
    // Ids differ from build to build, so they are copied across before the two states are compared
    // as a whole.
    EXPECT_NE(a.ledger[0].id, b.ledger[0].id);
    for (std::size_t i = 0; i < a.ledger.size(); ++i)
        b.ledger[i].id = a.ledger[i].id;
    EXPECT_EQ(a, b);

    const Date now = MetricsFixtures::referenceDate();
    // Kiritimati is at UTC+14 and Pago Pago at UTC-11, 25 hours apart, so the reference instant
    // falls on different dates there. A day key made in one fixed zone would fail for at least one
    // of them.
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"}) {
        // Has to stand before the states are built, since their day keys follow the zone in force
        // then. Its destructor puts TZ back at the end of each round.
        const ZoneOverride tz(zone);
        const Calendar calendar = Calendar::named(zone).value();
        const ShopState rich = SecondaryScreenSnapshots::state(Persona::rich);
        EXPECT_EQ(rich.today.day, DayKey::format(now, calendar)) << zone;
        EXPECT_EQ(rich.streak.lastCheckInDay, DayKey::format(now, calendar)) << zone;
        const ShopState demo = SecondaryScreenSnapshots::state(Persona::demo);
        // Demo last checked in the day before the reference date, while rich did so on the day
        // itself; the check-in test below rests on this difference.
        EXPECT_EQ(demo.streak.lastCheckInDay, DayKey::format(now.addingSeconds(-86'400), calendar)) << zone;
    }
}

TEST(SecondaryScreenPersonasTest, ModelsCarryThePersonaAndAFreshShellStatus)
{
    gfx::ensureGuiApplication();
    const auto owned = SecondaryScreenSnapshots::model(Persona::rich, MetricsFixture::normal);
    EXPECT_EQ(owned->shop().wallet().balance(), 5420);
    EXPECT_EQ(owned->shop().inventory().equipped(), MascotID("unicorn"));
    // The expected shell values are fixed, so the model must not take login item, permission or
    // hot key state from the machine running the tests.
    EXPECT_EQ(owned->shell().launchAtLogin.get(), LoginItemState::disabled);
    EXPECT_EQ(owned->shell().notifications.get(), NotificationPermission::notDetermined);
    EXPECT_FALSE(owned->shell().hotKeyRegistered.get());
    EXPECT_EQ(owned->shell().hotKeyKeycaps.get(), (std::vector<std::string>{"Ctrl", "Alt", "P"}));
    const auto hot = SecondaryScreenSnapshots::model(Persona::rich, MetricsFixture::hot);
    // The fixture argument alone picks the metrics; the persona is the same as in the model above.
    EXPECT_EQ(hot->metrics().snapshot().cpu.total, MetricsFixtures::snapshot(MetricsFixture::hot).cpu.total);
}

TEST(SecondaryScreenPersonasTest, DemoChecksInTodayWhileRichHasAlready)
{
    gfx::ensureGuiApplication();
    // The helper plays the check-in and hands back the model with the amount paid. The balance is
    // checked relative to 1284, so a different reward does not break this test.
    auto [demo, reward] = SecondaryScreenSnapshots::checkedIn(MetricsFixture::normal);
    EXPECT_GT(reward, 0);
    EXPECT_EQ(demo->shop().wallet().balance(), 1284 + reward);
    EXPECT_EQ(demo->shop().wallet().ledger().back().amount, reward);

    const auto rich = SecondaryScreenSnapshots::model(Persona::rich, MetricsFixture::normal);
    // The first checkIn() fetches the object, the second performs the check-in. A repeat on the
    // same day is not granted: granted() is null and the balance must not move.
    const CheckInOutcome again = rich->shop().economy().checkIn().checkIn();
    EXPECT_EQ(again.granted(), nullptr);
    EXPECT_EQ(rich->shop().wallet().balance(), 5420);
}

TEST(SecondaryScreenPersonasTest, EachPurchaseModelBuysTheFoxOnce)
{
    gfx::ensureGuiApplication();
    // Two renders' models: each starts from an unbought fox, so each ends on 784 Fish.
    for (int render = 0; render < 2; ++render) {
        // Buying changes the model it is played on. A model shared between rounds would begin the
        // second one with the fox owned and 784 Fish left.
        const auto owned = SecondaryScreenSnapshots::purchased(MetricsFixture::normal);
        EXPECT_TRUE(owned->shop().inventory().owns(MascotID("fox")));
        EXPECT_EQ(owned->shop().wallet().balance(), 784);
        const std::vector<LedgerEntry>& ledger = owned->shop().wallet().ledger();
        // Seven balanced demo lines plus the purchase, which takes 1284 - 500 = 784.
        ASSERT_EQ(ledger.size(), 8u);
        EXPECT_EQ(ledger.back().amount, -500);
        EXPECT_EQ(ledger.back().reason, LedgerReason::purchase(MascotID("fox")));
        EXPECT_EQ(ledger.back().balanceAfter, 784);
    }
    const auto equipped = SecondaryScreenSnapshots::equipped(MetricsFixture::normal);
    EXPECT_EQ(equipped->shop().inventory().equipped(), MascotID("shiba"));
}

TEST(SecondaryScreenPersonasTest, PreviewRule)
{
    gfx::ensureGuiApplication();
    const auto demo = SecondaryScreenSnapshots::model(Persona::demo, MetricsFixture::normal);
    EXPECT_EQ(SecondaryScreenSnapshots::previewFor(*demo, MascotID("fox")), MascotID("fox"));
    // A secret mascot that is not owned gives no preview; neither do the dragon and an absent
    // selection.
    EXPECT_EQ(SecondaryScreenSnapshots::previewFor(*demo, MascotID("goldenCat")), std::nullopt);
    EXPECT_EQ(SecondaryScreenSnapshots::previewFor(*demo, MascotID("dragon")), std::nullopt);
    EXPECT_EQ(SecondaryScreenSnapshots::previewFor(*demo, std::nullopt), std::nullopt);
    // Once owned, the secret mascot previews like any other.
    ShopState owner = SecondaryScreenSnapshots::state(Persona::rich);
    owner.owned.insert(MascotID("goldenCat"));
    // The loop is handed to the model and declared before it, so it is destroyed after it.
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {}, SecondaryScreenSnapshots::balanced(owner));
    EXPECT_EQ(SecondaryScreenSnapshots::previewFor(*model, MascotID("goldenCat")), MascotID("goldenCat"));
}

TEST(SecondaryScreenSnapshotsTest, SceneTablesInOrder)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const SnapshotContext context{*model, MetricsFixture::normal};
    // The whole list is compared, so order counts: a new scene must be entered here at the same
    // place as in the builder's table.
    const std::vector<std::string> secondary{"panel-shop-mascots",
                                             "panel-shop-mascots-new",
                                             "panel-shop-mascots-rich",
                                             "panel-shop-mascots-hover",
                                             "panel-shop-detail",
                                             "panel-shop-detail-tryon",
                                             "panel-shop-detail-unaffordable",
                                             "panel-shop-detail-owned",
                                             "panel-shop-detail-equipped",
                                             "panel-shop-detail-secret",
                                             "panel-shop-purchase-t250",
                                             "panel-shop-purchase",
                                             "panel-shop-purchase-t1100",
                                             "panel-shop-equip",
                                             "panel-shop-earn",
                                             "panel-shop-earn-new",
                                             "panel-shop-earn-rich",
                                             "panel-shop-earn-checkin",
                                             "panel-processes",
                                             "panel-processes-quit",
                                             "panel-processes-force",
                                             "panel-processes-memory",
                                             "panel-processes-search",
                                             "panel-processes-stress",
                                             "panel-settings",
                                             "panel-settings-custom",
                                             "panel-settings-expanded",
                                             "panel-settings-notifications-blocked",
                                             "onboarding-1-meet",
                                             "onboarding-2-speed",
                                             "onboarding-3-gift",
                                             "onboarding-3-gift-open"};
    const std::vector<SnapshotScene> scenes = SecondaryScreenSnapshots::scenes(context);
    EXPECT_EQ(names(scenes), secondary);
    for (const SnapshotScene& scene : scenes) {
        EXPECT_EQ(scene.appearances,
                  (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}))
            << scene.name;
        EXPECT_EQ(scene.scale, 2) << scene.name;
        // Stops the test before viewSize() is dereferenced for something that is no view. The
        // inner optional must be empty, meaning that the scene states no size.
        ASSERT_TRUE(scene.isView());
        EXPECT_FALSE(scene.viewSize()->has_value()) << scene.name;
    }
    // The third entry has to stay qelreport-cards, because the last test takes that scene by index
    // 2.
    const std::vector<std::string> report{"panel-detail-qelreport-new",
                                          "panel-detail-qelreport-rich",
                                          "qelreport-cards",
                                          "qelreport-share",
                                          "qelreport-share-rich",
                                          "onboarding-2-speed-zoomies",
                                          "onboarding-2-speed-nap",
                                          "onboarding-4-outro-t300",
                                          "onboarding-4-outro-t650",
                                          "onboarding-4-outro-t1200"};
    EXPECT_EQ(names(ReportOnboardingScenes::scenes(context)), report);

    // Both blocks sit whole in the master catalogue, the report block after the processes search.
    const std::vector<std::string> all = names(UISnapshots::scenes(context));
    // Finding the first name and comparing onwards from there shows that the block is unbroken and
    // in order inside the catalogue.
    const auto first = std::ranges::find(all, secondary.front());
    ASSERT_NE(first, all.end());
    EXPECT_TRUE(std::equal(secondary.begin(), secondary.end(), first));
    // This name belongs to neither list above. If it were missing, search would be all.end(),
    // which does not lie before reportFirst, so the order check would fail as well.
    const auto search = std::ranges::find(all, "panel-processes-search-all");
    const auto reportFirst = std::ranges::find(all, report.front());
    ASSERT_NE(reportFirst, all.end());
    EXPECT_LT(search, reportFirst);
    EXPECT_TRUE(std::equal(report.begin(), report.end(), reportFirst));
    // A lookup by name takes the first match, so a repeated name would hide the later scene.
    for (const std::string& name : all)
        EXPECT_EQ(std::ranges::count(all, name), 1) << name;
}

// Renders one scene of each builder in light and in dark: each gives a picture, the purchase scene's dark
// render too after its light render bought the fox on that render's own model.
TEST(SecondaryScreenSnapshotsTest, EveryRenderGivesAPicture)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const SnapshotContext context{*model, MetricsFixture::normal};
    // The displayed date is the fixed reference date and not the clock's, so it does not change
    // from one run to the next.
    const SnapshotEnvironment environment{.isSnapshot = true, .displayDate = MetricsFixtures::referenceDate()};
    std::vector<SnapshotScene> scenes = SecondaryScreenSnapshots::scenes(context);
    // The returned vector lives until the loop ends, so its scenes can be moved out instead of
    // copied.
    for (SnapshotScene& scene : ReportOnboardingScenes::scenes(context))
        scenes.push_back(std::move(scene));
    // These ten names come from the two tables checked in the test above; a renamed scene has to
    // be changed here too.
    const std::vector<std::string> picked{
        "panel-shop-detail-secret", "panel-shop-purchase",    "panel-shop-equip",       "panel-shop-earn-checkin",
        "panel-processes-quit",     "panel-settings-custom",  "onboarding-3-gift-open", "panel-detail-qelreport-rich",
        "qelreport-share-rich",     "onboarding-4-outro-t650"};
    for (const SnapshotScene& scene : scenes) {
        if (std::ranges::find(picked, scene.name) == picked.end())
            continue;
        // Both renders use the same scene object, so nothing the light render does may keep the
        // dark one from working.
        const auto light = views::renderViewScene(scene, SnapshotAppearance::light, environment);
        const auto dark = views::renderViewScene(scene, SnapshotAppearance::dark, environment);
        // Both pictures are dereferenced next, so a failed render must stop the test here.
        ASSERT_TRUE(light && dark) << scene.name;
        EXPECT_GT(light->widthPx(), 100) << scene.name;
        // Identical pictures would mean that the appearance did not reach the view.
        EXPECT_FALSE(light->pixelsEqual(*dark)) << scene.name;
    }
}

TEST(SecondaryScreenSnapshotsTest, ReportCardsStackThreeWideCards)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const std::vector<SnapshotScene> scenes = ReportOnboardingScenes::scenes({*model, MetricsFixture::normal});
    const SnapshotEnvironment environment{.isSnapshot = true, .displayDate = MetricsFixtures::referenceDate()};
    // Index 2 is qelreport-cards, by its position in the report table.
    const auto cards = views::renderViewScene(scenes[2], SnapshotAppearance::light, environment);
    ASSERT_TRUE(cards);
    // The check is on the width in pixels alone; the height is left open.
    EXPECT_EQ(cards->widthPx(), 752);
}

} // namespace secondary_screen_snapshots_test
} // namespace qelvane
