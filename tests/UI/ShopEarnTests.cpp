/*
 * Tests the earning side of the shop: collecting the daily check-in, the timed burst after it, the
 * cards, achievements, ledger and notice banners. Page tests mount a view on a harness that owns a
 * snapshot model and a virtual loop, act through collect() or a click, let the loop run, then read
 * the view's local state, the model, the node tree, the log or painted pixels. Card and text rules
 * are checked by calling the views' static functions with hand-built values. The haptics hook, the
 * log sink and the LayoutQA frames are shared between tests, so a test sets or clears them before
 * it mounts what it watches. Time moves only when a test advances the loop or the model's
 * FixedClock, and the painting tests step both together on each frame.
 */
#include "PanelRootHarness.h"

#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/State/AchievementTracker.h"
#include "UI/DesignSystem/Components/FormSection.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/Screens/Common/Haptics.h"
#include "UI/Screens/Shop/ShopAchievementsSection.h"
#include "UI/Screens/Shop/ShopCheckInCard.h"
#include "UI/Screens/Shop/ShopEarnCards.h"
#include "UI/Screens/Shop/ShopEarnView.h"
#include "UI/Screens/Shop/ShopLedgerSection.h"
#include "UI/Screens/Shop/ShopLiveOverrides.h"
#include "UI/Screens/Shop/ShopNoticeBanner.h"
#include "UI/Screens/Shop/ShopScreen.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"
#include "UI/Screens/Shop/ShopStreakDots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using uitest::CapturedShellLog;
using uitest::PanelHarness;

constexpr views::Size kPage{352, 1600};

// The dynamic_cast works on a reference, so a model built with another clock type throws
// std::bad_cast here instead of yielding a null. The const_cast is needed because the model hands
// its clock out as const.
FixedClock& fixedClock(AppModel& model)
{
    // The snapshot model's clock is a FixedClock the tests move by hand.
    return const_cast<FixedClock&>(dynamic_cast<const FixedClock&>(model.clock()));
}

// The hook captures this object's address, so an instance must stay where it was built while the
// hook is set. The destructor installs an empty hook so that no later test calls into a dead
// counter. Declare it before the page, so that it outlives everything that may trigger a haptic.
struct HapticCount {
    int calls = 0;
    HapticCount()
    {
        Haptics::setHook([this] { ++calls; });
    }
    ~HapticCount() { Haptics::setHook({}); }
};

// The Earn page on the mid-game shop (today's check-in still open), on the harness's virtual loop.
struct EarnPage : PanelHarness {
    EarnPage() { mountAt(views::View(ShopEarnView{}), kPage, env()); }
    ShopEarnView::Local& page() { return local<ShopEarnView>(); }
    // Calls the same static collect() a press would lead to, without looking for a button, so it
    // can also be called when the page offers nothing to collect. Settling afterwards lets the
    // view take in the new state before the test reads it.
    void collect()
    {
        ShopEarnView::collect(*model, page(), &loop);
        settle();
    }
};

TEST(ShopEarnCheckInTest, GrantedCheckInCelebratesAndClearsAfterTheBurst)
{
    HapticCount haptics;
    EarnPage h;
    // Balance, reward and start time are read before collecting, because the check-in changes the
    // balance and leaves nothing more to collect that day. The moment is then compared with these
    // earlier values.
    const std::int64_t balance = h.model->shop().wallet().balance();
    const std::optional<std::int64_t> reward = h.model->shop().economy().checkIn().streakWeek().collectReward;
    ASSERT_TRUE(reward);
    const Date start = h.model->clock().now();
    h.collect();

    EXPECT_EQ(haptics.calls, 1);
    EXPECT_EQ(h.model->mascot().state().mood, MascotMood::celebrating);
    const std::optional<ShopScreenMoment> moment = h.page().checkIn.peek();
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->amount, *reward);
    EXPECT_EQ(moment->start, start);
    EXPECT_EQ(moment->id, MascotID("cat"));
    EXPECT_EQ(h.model->shop().wallet().balance(), balance + *reward);
    ASSERT_TRUE(h.page().clock);
    EXPECT_TRUE(h.page().clock->isRunning());
    // The animation clock is set to run 1.7 s, a little longer than the moment itself, which is
    // cleared at about 1.6 s: still there after 1590 ms, gone 20 ms later. The last frames without
    // the burst are therefore still drawn while the clock runs.
    EXPECT_NEAR(h.page().clock->until().unixSeconds() - start.unixSeconds(), 1.7, 1e-6);

    h.pass(1590ms);
    EXPECT_TRUE(h.page().checkIn.peek());
    h.pass(20ms);
    EXPECT_FALSE(h.page().checkIn.peek());
}

TEST(ShopEarnCheckInTest, ASecondPressAndABehindClockDoNothing)
{
    HapticCount haptics;
    {
        EarnPage h;
        h.collect();
        const std::optional<ShopScreenMoment> first = h.page().checkIn.peek();
        const std::int64_t balance = h.model->shop().wallet().balance();
        // Moving the clock by 0.2 s makes a second moment distinguishable: had the second press
        // replaced the first, its start would differ and the comparison with `first` would fail.
        fixedClock(*h.model).advanceBySeconds(0.2);
        h.collect();
        EXPECT_EQ(haptics.calls, 1);
        EXPECT_EQ(h.page().checkIn.peek(), first);
        EXPECT_EQ(h.model->shop().wallet().balance(), balance);
    }
    // The counter outlives both pages, so it is reset before the second case. The new EarnPage
    // brings its own model, in which today's check-in is open again, so a refusal there can only
    // come from the clock.
    haptics.calls = 0;
    EarnPage h;
    // The order matters: the store must note the present time first, since a clock counts as
    // behind only against a later time already seen. Without this call the two hours back could
    // pass for an ordinary time of day.
    h.model->shop().economy().days().observeClock(); // the latest time seen is now ...
    fixedClock(*h.model).advanceBySeconds(-2 * 3600); // ... and the clock goes back two hours
    const std::int64_t balance = h.model->shop().wallet().balance();
    h.collect();
    EXPECT_EQ(haptics.calls, 0);
    EXPECT_FALSE(h.page().checkIn.peek());
    EXPECT_EQ(h.model->shop().wallet().balance(), balance);
    EXPECT_NE(h.model->mascot().state().mood, MascotMood::celebrating);
}

// leave() ends three things at once: the moment, the running animation clock and the pending
// `clear` timer. A timer left active would later fire for a page that is no longer shown. The
// clock object itself stays in place, only stopped, which is why it can be read through the
// pointer afterwards.
TEST(ShopEarnCheckInTest, LeavingThePageEndsTheMomentAndStopsTheClock)
{
    EarnPage h;
    h.collect();
    ShopEarnView::Local& page = h.page();
    ASSERT_TRUE(page.checkIn.peek());
    ShopEarnView::leave(page);
    EXPECT_FALSE(page.checkIn.peek());
    EXPECT_FALSE(page.clock->isRunning());
    EXPECT_FALSE(page.clear.isActive());
}

TEST(ShopEarnCheckInTest, TheClockStopsWhenTheEarnPageLeavesTheScreen)
{
    PanelHarness h;
    h.mountAt(views::View(ShopScreen{}), kPage, h.env());
    h.local<ShopScreen>().segment.set(ShopSegment::earn);
    h.settle();
    ShopEarnView::collect(*h.model, h.local<ShopEarnView>(), &h.loop);
    h.settle();
    // Holding a shared_ptr copy keeps the clock alive after the page and its local state are gone,
    // so the test can still ask whether it was stopped. Reading it through local<ShopEarnView>()
    // would no longer work once the component has left the tree.
    const std::shared_ptr<ShopMomentClock> clock = h.local<ShopEarnView>().clock;
    ASSERT_TRUE(clock && clock->isRunning());
    // Here nothing calls leave() directly. Changing the segment has to lead to it through the
    // page's removal, which happens only when the exit transition is over, hence the full second
    // on the loop.
    h.local<ShopScreen>().segment.set(ShopSegment::mascots);
    h.pass(1s); // the page's exit transition ends
    EXPECT_EQ(h.component<ShopEarnView>(), nullptr);
    EXPECT_FALSE(clock->isRunning());
}

TEST(ShopEarnScreenTest, EarnBadgeWhileTodaysCheckInIsOpen)
{
    PanelHarness h;
    Shop& shop = h.model->shop();
    EXPECT_TRUE(ShopScreen::earnBadge(shop));
    // The check-in goes straight through the economy rather than the page, so the badge is shown
    // to follow the shop's state and not anything the view did.
    ASSERT_TRUE(shop.economy().checkIn().checkIn().granted());
    EXPECT_FALSE(ShopScreen::earnBadge(shop));
    // The next day it is open again.
    fixedClock(*h.model).advanceBySeconds(86400);
    EXPECT_TRUE(ShopScreen::earnBadge(shop));

    // Never checked in at all.
    VirtualMainLoop loop;
    ShopState never = ShopDemos::state(ShopDemo::newUser, MetricsFixtures::referenceDate(), Calendar::current());
    // The demo state comes with a streak of its own, so it is replaced by an empty one. The
    // assertion below confirms that no last check-in day is left; otherwise this would only repeat
    // the next-day case.
    never.streak = StreakState{};
    auto fresh = AppModel::snapshot(MetricsFixture::normal, loop, {}, never);
    ASSERT_FALSE(fresh->shop().economy().checkIn().streak().lastCheckInDay);
    EXPECT_TRUE(ShopScreen::earnBadge(fresh->shop()));
}

TEST(ShopEarnScreenTest, SwitchingToEarnClearsThePreview)
{
    PanelHarness h;
    h.mountAt(views::View(ShopScreen{}), kPage, h.env());
    h.nav().shopPreview.set(MascotID("fox"));
    h.local<ShopScreen>().segment.set(ShopSegment::earn);
    h.settle();
    EXPECT_FALSE(h.nav().shopPreview.get());
    EXPECT_NE(h.component<ShopEarnView>(), nullptr);
}

// Both environment values pick the earn segment, but in different ways. The snapshot state decides
// only what is drawn and leaves the local segment at mascots, while a live override is written
// into the local segment, so the user can switch away from it as usual.
TEST(ShopEarnScreenTest, ASnapshotShowsItsSegmentAndTheLiveOverridesChooseOne)
{
    PanelHarness h;
    h.mountAt(views::View(ShopScreen{}), kPage,
              h.env(true).with<ShopSnapshotStateKey>(ShopSnapshotState{.segment = ShopSegment::earn}));
    EXPECT_NE(h.component<ShopEarnView>(), nullptr);
    EXPECT_EQ(h.local<ShopScreen>().segment.peek(), ShopSegment::mascots);

    PanelHarness live;
    live.mountAt(views::View(ShopScreen{}), kPage,
                 live.env().with<ShopLiveOverridesKey>(ShopLiveOverrides{.segment = ShopSegment::earn,
                                                                         .detail = std::nullopt,
                                                                         .detailAfter = std::nullopt,
                                                                         .hovered = std::nullopt,
                                                                         .scrollTo = std::nullopt,
                                                                         .closeAfter = std::nullopt}));
    EXPECT_EQ(live.local<ShopScreen>().segment.peek(), ShopSegment::earn);
    EXPECT_NE(live.component<ShopEarnView>(), nullptr);
}

// Two different reasons give no preview: "nope" is no known mascot, and "goldenCat" is a secret
// one the shop's owner does not have yet, so showing it would give it away. "fox" passes through
// unchanged.
TEST(ShopEarnScreenTest, PreviewLeavesOutUnknownAndUnownedSecretMascots)
{
    PanelHarness h;
    const Shop& shop = h.model->shop();
    EXPECT_EQ(ShopScreen::preview(std::nullopt, shop), std::nullopt);
    EXPECT_EQ(ShopScreen::preview(MascotID("nope"), shop), std::nullopt);
    EXPECT_EQ(ShopScreen::preview(MascotID("fox"), shop), MascotID("fox"));
    EXPECT_EQ(ShopScreen::preview(MascotID("goldenCat"), shop), std::nullopt);
}

// The whole text must be a number: "4x" is refused for its tail, and "1e400" because it exceeds
// the range of a double. Whatever is unset, refused or not above 1 gives 1, meaning no slowing, so
// animations can never be sped up, reversed or stopped this way.
TEST(ShopEarnScreenTest, SlowFactorCountsOnlyFiniteNumbersAboveOne)
{
    const std::vector<std::pair<std::optional<std::string_view>, double>> cases{
        {std::nullopt, 1}, {"4", 4}, {"1.5", 1.5}, {"1", 1},        {"0.5", 1}, {"-3", 1},    {"abc", 1},
        {"4x", 1},         {"", 1},  {"inf", 1},   {"infinity", 1}, {"nan", 1}, {"1e400", 1},
    };
    for (const auto& [text, slow] : cases)
        EXPECT_EQ(ShopScreen::slowFactor(text), slow) << (text ? std::string(*text) : "unset");
    EXPECT_EQ(ShopScreen::heroAnimation(false, 1), Theme::Motion::hero());
}

// Check-in card.

StreakWeek week(std::int64_t current, std::int64_t best, bool canCollect)
{
    StreakWeek w;
    w.current = current;
    w.best = best;
    w.canCollect = canCollect;
    w.dayInWeek = 3;
    if (canCollect)
        w.collectReward = 20;
    for (std::int64_t i = 1; i <= 7; ++i)
        w.dots.push_back(StreakDot{.id = i,
                                   .streakDay = i,
                                   .reward = 10 + 5 * (i - 1),
                                   .state = StreakDot::State::upcoming,
                                   .isToday = i == 3,
                                   .day = std::nullopt});
    return w;
}

TEST(ShopEarnCheckInCardTest, Subtitles)
{
    struct Case {
        StreakWeek week;
        std::string text;
    };
    // These weeks part the cases that look alike. A restart is announced only if there was a
    // streak to lose: best 9 says so, while best 0 with the same flag gets the ordinary text. The
    // day number comes from today's dot, so streakDay 9 reads "Day 9" without "of 7". With no dot
    // marked as today, dayInWeek is used instead, here 5.
    StreakWeek restart = week(0, 9, true);
    restart.restartsToday = true;
    StreakWeek firstEver = week(0, 0, true);
    firstEver.restartsToday = true;
    StreakWeek ninth = week(8, 8, true);
    ninth.dots[2].streakDay = 9;
    StreakWeek noToday = week(2, 2, true);
    for (StreakDot& d : noToday.dots)
        d.isToday = false;
    noToday.dayInWeek = 5;
    const std::vector<Case> cases{
        {week(4, 4, false), "Collected today, your best yet"},
        {week(4, 3, false), "Collected today, your best yet"},
        {week(4, 12, false), "Collected today, best is 12 days"},
        {restart, "New streak starts today"},
        {firstEver, "Day 3 of 7 is waiting for you"},
        {week(2, 5, true), "Day 3 of 7 is waiting for you"},
        {ninth, "Day 9 is waiting for you"},
        {noToday, "Day 5 of 7 is waiting for you"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopCheckInCard::subtitle(c.week), c.text);
}

TEST(ShopEarnCheckInCardTest, SaverPillAndActionRow)
{
    using Row = ShopCheckInCard::ActionRow;
    // `both` has a day being covered and a saver available; the covered day wins and the pill
    // speaks of yesterday. With neither there is no pill at all, an empty optional rather than an
    // empty text.
    StreakWeek both = week(3, 3, true);
    both.saverCovering = "2026-10-16";
    both.saverAvailable = true;
    StreakWeek ready = week(3, 3, true);
    ready.saverAvailable = true;
    EXPECT_EQ(ShopCheckInCard::saverPill(both)->text, "Saving yesterday");
    EXPECT_EQ(ShopCheckInCard::saverPill(ready)->text, "Saver ready");
    EXPECT_EQ(ShopCheckInCard::saverPill(ready)->help, "Miss a day and your streak survives. Recharges every 7 days.");
    EXPECT_EQ(ShopCheckInCard::saverPill(week(3, 3, true)), std::nullopt);

    EXPECT_EQ(ShopCheckInCard::actionRow(week(3, 3, true), false), Row::collect);
    EXPECT_EQ(ShopCheckInCard::actionRow(week(3, 3, true), true), Row::clockBehind);
    // Behind, but already collected: come back tomorrow.
    EXPECT_EQ(ShopCheckInCard::actionRow(week(3, 3, false), true), Row::collected);
    EXPECT_EQ(ShopCheckInCard::actionRow(week(3, 3, false), false), Row::collected);
}

// The size is 22 plus 1.1 for each streak day, with the days held between 0 and 7. So 3 days give
// 22 + 3.3 = 25.3, 7 give 29.7 and 30 give the same, while -1 is treated as 0.
TEST(ShopEarnCheckInCardTest, FlameSizes)
{
    const std::vector<std::pair<std::int64_t, double>> cases{{0, 22},   {-1, 22},  {1, 23.1},
                                                             {3, 25.3}, {7, 29.7}, {30, 29.7}};
    for (const auto& [streak, size] : cases)
        EXPECT_NEAR(ShopCheckInCard::flameSize(streak), size, 1e-9) << streak;
}

// The arguments are the seconds since the moment began, the x of today's dot, a vertical offset,
// the row's width and Reduce Motion. Reduce Motion holds the scale at 1 and the height at its
// start, so the chip neither grows nor rises.
TEST(ShopEarnCheckInCardTest, ChipCurvesAndEdgeClamp)
{
    // Grows from 0.6 with an overshoot to full size at 0.35 s; fades from 0.975 s to 1.3 s; rises 30 pt.
    EXPECT_NEAR(ShopCheckInCard::chip(0, 100, 13, 328, false).scale, 0.6, 1e-9);
    EXPECT_NEAR(ShopCheckInCard::chip(0.35, 100, 13, 328, false).scale, 1, 1e-9);
    EXPECT_GT(ShopCheckInCard::chip(0.25, 100, 13, 328, false).scale, 1);
    EXPECT_EQ(ShopCheckInCard::chip(0.1, 100, 13, 328, true).scale, 1);
    EXPECT_EQ(ShopCheckInCard::chip(0.9, 100, 13, 328, false).opacity, 1);
    // Halfway through the fade: (1.1375 - 0.975) / 0.325 = 0.5, so the fade is linear.
    EXPECT_NEAR(ShopCheckInCard::chip(1.1375, 100, 13, 328, false).opacity, 0.5, 1e-9);
    EXPECT_NEAR(ShopCheckInCard::chip(1.3, 100, 13, 328, false).opacity, 0, 1e-9);
    EXPECT_NEAR(ShopCheckInCard::chip(0, 100, 13, 328, false).center.y, -13, 1e-9);
    EXPECT_NEAR(ShopCheckInCard::chip(1.3, 100, 13, 328, false).center.y, -43, 1e-9);
    EXPECT_NEAR(ShopCheckInCard::chip(1.3, 100, 13, 328, true).center.y, -13, 1e-9);
    // Today in the first or last column: the chip stays 40 pt inside the row.
    EXPECT_EQ(ShopCheckInCard::chip(0.5, 0.5 * 328 / 7, 13, 328, false).center.x, 40);
    EXPECT_EQ(ShopCheckInCard::chip(0.5, 6.5 * 328 / 7, 13, 328, false).center.x, 288);
    EXPECT_EQ(ShopCheckInCard::chip(0.5, 3.5 * 328 / 7, 13, 328, false).center.x, 3.5 * 328 / 7);
    // The pop of today's dot runs from 0.25 s to 0.65 s; none under Reduce Motion or without a moment.
    EXPECT_NEAR(ShopCheckInCard::popping(0.45, 4, false)->progress, 0.5, 1e-9);
    EXPECT_EQ(ShopCheckInCard::popping(0.45, 4, false)->id, 4);
    EXPECT_EQ(ShopCheckInCard::popping(0.45, 4, true), std::nullopt);
    EXPECT_EQ(ShopCheckInCard::popping(std::nullopt, 4, false), std::nullopt);
}

TEST(ShopEarnCheckInCardTest, ClockBehindNamesTheDayWhenItIsNotToday)
{
    const Calendar utc = Calendar::utc();
    const Date now = *utc.date(2026, 10, 17, 14, 30);
    EXPECT_EQ(ShopCheckInCard::collectAfter(*utc.date(2026, 10, 17, 16, 5), now, utc, "en_GB"), "16:05");
    EXPECT_EQ(ShopCheckInCard::collectAfter(*utc.date(2026, 10, 18, 8, 5), now, utc, "en_GB"), "tomorrow 08:05");
    // For a day further off, only the day number and the time are checked. The words and order
    // around them come from the locale's date format and may differ between versions of its data.
    const std::string later = ShopCheckInCard::collectAfter(*utc.date(2026, 10, 21, 8, 5), now, utc, "en_GB");
    EXPECT_NE(later.find("21"), std::string::npos) << later;
    EXPECT_NE(later.find("08:05"), std::string::npos) << later;
    EXPECT_EQ(ShopCheckInCard::clockBehindText(*utc.date(2026, 10, 17, 16, 5), now, utc, "en_GB"),
              "Your computer's clock is behind. Collect after 16:05.");
    // The short time style of the locale.
    EXPECT_EQ(ShopCheckInCard::collectAfter(*utc.date(2026, 10, 17, 16, 5), now, utc, "en_US"), "4:05\u202fPM");
}

// Streak dots.

TEST(ShopEarnStreakDotsTest, PopScale)
{
    using Popping = ShopStreakDots::Popping;
    const std::vector<std::pair<double, double>> cases{
        {-0.5, 1}, {0, 1}, {0.25, 1 + 0.4 * std::sin(0.25 * M_PI)}, {0.5, 1.4}, {1.2, 1}};
    for (const auto& [p, k] : cases)
        EXPECT_NEAR(ShopStreakDots::popScale(Popping{3, p}, 3), k, 1e-9) << p;
    EXPECT_NEAR(ShopStreakDots::popScale(Popping{3, 0.25}, 3), 1.283, 0.001);
    EXPECT_EQ(ShopStreakDots::popScale(Popping{9, 0.5}, 3), 1);
    EXPECT_EQ(ShopStreakDots::popScale(std::nullopt, 3), 1);
}

// Three dots are collected and one is saved, and the saved one is not added to the three but named
// separately. The dots for today and the future count towards neither. An empty list still speaks
// of 7 days, as the total does not come from the number of dots.
TEST(ShopEarnStreakDotsTest, SpokenSummaryAndLabels)
{
    using S = ShopStreakDots::Dot::State;
    EXPECT_EQ(ShopStreakDots::accessibilityText({}), "Streak, 0 of 7 days collected");
    const std::vector<ShopStreakDots::Dot> dots{{1, S::collected, 10}, {2, S::collected, 15}, {3, S::saved, 20},
                                                {4, S::collected, 25}, {5, S::today, 30},     {6, S::future, 35},
                                                {7, S::future, 1000}};
    EXPECT_EQ(ShopStreakDots::accessibilityText(dots), "Streak, 3 of 7 days collected, 1 saved by the streak saver");
    EXPECT_EQ(ShopStreakDots::label(dots[2]), "Saved");
    EXPECT_EQ(ShopStreakDots::label(dots[4]), "+30");
    EXPECT_EQ(ShopStreakDots::label(dots[6]), "+1,000");
}

// Next-Fish and today cards.

TEST(ShopEarnCardsTest, NextFishCasesAndTodayBar)
{
    using Form = ShopNextFishCard::Form;
    NextFishProgress next;
    EXPECT_EQ(ShopNextFishCard::form(next), Form::running);
    EXPECT_EQ(ShopNextFishCard::title(next), "Next fish in");
    next.isPaused = true;
    EXPECT_EQ(ShopNextFishCard::form(next), Form::paused);
    EXPECT_EQ(ShopNextFishCard::title(next), "Next fish");
    next.isCapped = true; // capped wins
    EXPECT_EQ(ShopNextFishCard::form(next), Form::capped);
    EXPECT_EQ(ShopNextFishCard::rateLine(next), "1 Fish every 10 min while you're at your computer");
    next.multiplier = 1.1;
    EXPECT_EQ(ShopNextFishCard::rateLine(next), "1 Fish every 10 min, +10% from Ruvadi");

    // The fill is width * done / cap and never narrower than 4, so that an empty bar still shows a
    // stub. A cap of 0 divides as 1, which avoids a division by zero: 148 * 5 / 1 = 740. With a
    // real cap, 24 of 48 gives 74.
    EXPECT_EQ(ShopTodayCard::barFill(148, 0, 0), 4);
    EXPECT_EQ(ShopTodayCard::barFill(148, 5, 0), 740);
    EXPECT_EQ(ShopTodayCard::barFill(148, 0, 48), 4);
    EXPECT_EQ(ShopTodayCard::barFill(148, 24, 48), 74);
    EXPECT_EQ(ShopTodayCard::barFill(148, 48, 48), 148);
    EXPECT_EQ(ShopTodayCard::qelTime(12, 48), "12 of 48");
}

// Achievements.

struct Tracker {
    VirtualMainLoop loop;
    FixedClock clock{Date::fromUnixSeconds(1'800'000'000)};
    Wallet wallet{0, {}, clock, Calendar::utc()};
    AchievementTracker tracker{{}, {}, wallet, clock};
};

std::vector<AchievementID> ids(const std::vector<Achievement>& rows)
{
    std::vector<AchievementID> out;
    for (const Achievement& a : rows)
        out.push_back(a.id);
    return out;
}

// The header holds the unlocked count and the total, then the reward earned and the total reward.
// Unlocking everything must bring the first of each pair up to the second, so a new achievement or
// a changed reward means updating 14 and 1300 here.
TEST(ShopEarnAchievementsTest, HeaderCounts)
{
    Tracker t;
    EXPECT_EQ(ShopAchievementsSection::header(t.tracker), (ShopAchievementsSection::Header{0, 14, 0, 1300}));
    for (const Achievement& a : Achievement::all())
        t.tracker.unlock(a.id);
    EXPECT_EQ(ShopAchievementsSection::header(t.tracker), (ShopAchievementsSection::Header{14, 14, 1300, 1300}));
    // All unlocked: table order, and all fourteen when shown all.
    std::vector<AchievementID> table;
    for (const Achievement& a : Achievement::all())
        table.push_back(a.id);
    EXPECT_EQ(ids(ShopAchievementsSection::visible(t.tracker, true)), table);
    EXPECT_EQ(ShopAchievementsSection::visible(t.tracker, false).size(), 6u);
}

// Unlocked achievements come first, then the rest by the fraction of their goal reached, largest
// first. The progress values are set so that two of them tie at 0.5 (15 of 30 and 12.5 of 25),
// with the one that is later in the table set first. The sort must therefore be stable, and the
// order of the calls must not show in the result.
TEST(ShopEarnAchievementsTest, SortKeepsTableOrderOnTies)
{
    Tracker t;
    // Nothing unlocked: all fractions 0, so the first six of the table.
    std::vector<AchievementID> firstSix;
    for (std::size_t i = 0; i < 6; ++i)
        firstSix.push_back(Achievement::all()[i].id);
    EXPECT_EQ(ids(ShopAchievementsSection::visible(t.tracker, false)), firstSix);

    t.tracker.setProgress(AchievementID::monthlyRegular, 15); // 0.5
    t.tracker.setProgress(AchievementID::curiousPaws, 12.5); // 0.5, earlier in the table
    t.tracker.setProgress(AchievementID::goodKitty, 49.5); // 0.99
    t.tracker.unlock(AchievementID::marathon);
    // helloHuman is unlocked after marathon and still comes before it. With two unlocked and three
    // in progress, one of the six places is left, which goes to an achievement still at 0.
    t.tracker.unlock(AchievementID::helloHuman);
    const std::vector<AchievementID> top = ids(ShopAchievementsSection::visible(t.tracker, false));
    const std::vector<AchievementID> expected{AchievementID::helloHuman,     AchievementID::marathon,
                                              AchievementID::goodKitty,      AchievementID::curiousPaws,
                                              AchievementID::monthlyRegular, AchievementID::fullThrottle};
    EXPECT_EQ(top, expected);
}

// Kilometres keep one decimal, while other goals are cut to whole numbers, so 3.7 GB reads as 3
// and never claims more than was reached. An achievement without a count shows its own detail text
// if that is at most 17 characters long, and "Not yet" from 18 on.
TEST(ShopEarnAchievementsTest, ProgressTexts)
{
    const auto row = [](AchievementID id) { return Achievement::definition(id); };
    EXPECT_EQ(ShopAchievementTile::progressText(row(AchievementID::marathon), 12.34), "12.3/42 km");
    EXPECT_EQ(ShopAchievementTile::progressText(row(AchievementID::dataHoarder), 3.7), "3/10 GB");
    EXPECT_EQ(ShopAchievementTile::progressText(row(AchievementID::curiousPaws), 7), "7/25");
    EXPECT_EQ(ShopAchievementTile::progressText(row(AchievementID::weekStreak), 4), "4/7");
    EXPECT_EQ(ShopAchievementTile::progressText(row(AchievementID::helloHuman), 0), "Not yet");
    Achievement oneTime = row(AchievementID::helloHuman);
    oneTime.detail = "Seventeen chars!!"; // 17
    ASSERT_EQ(oneTime.detail.size(), 17u);
    EXPECT_EQ(ShopAchievementTile::progressText(oneTime, 0), "Seventeen chars!!");
    oneTime.detail = "Eighteen chars!!!!"; // 18
    EXPECT_EQ(ShopAchievementTile::progressText(oneTime, 0), "Not yet");
    EXPECT_EQ(ShopAchievementTile::medalColors(AchievementID::monthlyRegular).size(), 3u);
}

// Ledger.

EarnHistoryItem line(std::int64_t amount, std::string kind = "passive")
{
    EarnHistoryItem item;
    item.id = Uuid::random();
    item.date = Date::fromUnixSeconds(1'800'000'000);
    item.amount = amount;
    item.kind = std::move(kind);
    item.title = "Line";
    item.symbol = "pawprint.fill";
    return item;
}

TEST(ShopEarnLedgerTest, AmountsAndZero)
{
    EXPECT_EQ(ShopLedgerSection::amountText(5), "+5");
    // Spends use the true minus sign U+2212 and not a hyphen, so a comparison with "-" would fail.
    // Thousands are grouped.
    EXPECT_EQ(ShopLedgerSection::amountText(-1500), "\u22121,500");
    // 0 reads as a greyed spend here, unlike the store's own text.
    EXPECT_EQ(ShopLedgerSection::amountText(0), "\u22120");
    EXPECT_FALSE(ShopLedgerSection::isGain(0));
    EXPECT_TRUE(ShopLedgerSection::isGain(1));
    EXPECT_EQ(line(0).amountText(), "+0");
    // The smallest 64-bit value has no positive counterpart, so negating it to print the digits
    // would overflow. Only the sign is checked: rfind with position 0 can match nowhere but at the
    // start.
    EXPECT_EQ(ShopLedgerSection::amountText(std::numeric_limits<std::int64_t>::min()).rfind("\u2212", 0), 0u);
}

TEST(ShopEarnLedgerTest, EmptyTextAndDividers)
{
    // Counts the dividers by walking the whole tree and looking at each node's description type.
    // The walk is a std::function because a lambda cannot call itself by name. Dividers stand only
    // between rows, so n rows have n - 1 of them, and none or one row has none.
    const auto dividers = [](uitest::FormHarness& h) {
        int n = 0;
        const std::function<void(const views::Node&)> walk = [&](const views::Node& node) {
            if (dynamic_cast<const views::ComponentDesc<FormDivider>*>(&node.desc()))
                ++n;
            for (const auto& c : node.children())
                walk(*c);
        };
        walk(*h.host->root());
        return n;
    };
    const Date now = Date::fromUnixSeconds(1'800'000'100);
    uitest::FormHarness empty;
    empty.mountAt(views::View(ShopLedgerSection{.rows = {}, .now = now}), {352, 400});
    EXPECT_NE(empty.text("Your Fish history shows up here."), nullptr);
    EXPECT_EQ(dividers(empty), 0);

    uitest::FormHarness one;
    one.mountAt(views::View(ShopLedgerSection{.rows = {line(5)}, .now = now}), {352, 400});
    EXPECT_EQ(one.text("Your Fish history shows up here."), nullptr);
    EXPECT_EQ(dividers(one), 0);

    uitest::FormHarness six;
    six.mountAt(views::View(ShopLedgerSection{
                    .rows = {line(5), line(-3, "purchase"), line(0, "debug"), line(1), line(2), line(3)}, .now = now}),
                {352, 400});
    EXPECT_EQ(dividers(six), 5);
    EXPECT_NE(six.text("\u22120"), nullptr);
    EXPECT_NE(six.text("1m ago"), nullptr);
}

// Notices.

TEST(ShopEarnNoticeTest, EveryKindHasItsStyle)
{
    using K = ShopNoticeKind;
    // Most warnings share the same ink and background and differ only in their symbol, so the
    // helper takes just that. The kinds with colours of their own are written out in the table.
    const auto warn = [](std::string symbol) {
        return ShopNoticeBanner::Style{std::move(symbol), Theme::Status::warnInk().dynamic(),
                                       Theme::Status::warn().opacity(0.18)};
    };
    const std::vector<std::pair<ShopNoticeKind, ShopNoticeBanner::Style>> cases{
        {K{K::RestoredFromBackup{"a"}}, warn("arrow.counterclockwise")},
        {K{K::ResetAfterCorruption{"b"}}, warn("exclamationmark.triangle.fill")},
        {K{K::NewerVersion{9, "c"}}, warn("exclamationmark.triangle.fill")},
        {K{K::LedgerRepaired{-4}},
         {"checkmark.seal.fill", Theme::Status::okInk().dynamic(), Theme::Status::ok().opacity(0.18)}},
        {K{K::StreakSaved{"2026-10-16"}},
         {"shield.lefthalf.filled", Theme::Palette::cpu().ink, Theme::Palette::cpu().soft}},
        {K{K::StreakReset{12}}, {"flame", Theme::Palette::diskWrite().ink, Theme::Palette::diskWrite().soft}},
        {K{K::SecretUnlocked{"goldenCat"}}, {"sparkles", Theme::Coin::ink(), Theme::Coin::face().opacity(0.22)}},
        {K{K::ClockBehind{}}, warn("clock.badge.exclamationmark")},
        {K{K::ClockJumpedForward{}}, warn("clock.badge.exclamationmark")},
        {K{K::Unreadable{"shop.json"}}, warn("exclamationmark.triangle.fill")},
        // The store's eleventh kind gets the warning style too.
        {K{K::SavesFailing{"shop.json"}}, warn("exclamationmark.triangle.fill")},
    };
    // Ties the table to the variant behind ShopNoticeKind: a new kind makes this fail until its
    // style is listed here, rather than going untested. It must stop the test, since the loop
    // below would otherwise pass over the missing kind in silence.
    ASSERT_EQ(cases.size(), std::variant_size_v<decltype(ShopNoticeKind::value)>);
    for (const auto& [kind, style] : cases)
        EXPECT_EQ(ShopNoticeBanner::style(kind), style) << style.symbol << " " << kind.value.index();
}

TEST(ShopEarnNoticeTest, LogLinesAndTheProbeOnlyWithTheLogOn)
{
    const ShopNotice notice{
        .id = 3, .date = Date::fromUnixSeconds(1'800'000'000), .kind = ShopNoticeKind{ShopNoticeKind::ClockBehind{}}};
    {
        CapturedShellLog log;
        ScopedLogSink scope(log);
        // The frames are kept beyond a single test, so an old dismiss probe could otherwise
        // satisfy the check below even if this banner recorded none.
        LayoutQA::clear();
        // `dismissed` is captured by reference in the banner's dismiss callback, so it is declared
        // before the harness that keeps the callback.
        int dismissed = 0;
        uitest::FormHarness h;
        h.mountAt(views::View(ShopNoticeBanner{.notice = notice, .reveal = {}, .dismiss = [&] { ++dismissed; }}),
                  {352, 200});
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"shop notice shown " + notice.title() + " | " + notice.message() +
                                           " | reveal=false"});
        ASSERT_TRUE(LayoutQA::frames().contains(ShopNoticeBanner::dismissProbe));
        h.clickIn(LayoutQA::frames().at(ShopNoticeBanner::dismissProbe));
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(h.text("Show in Folder"), nullptr);

        // Whether the button appears depends only on the reveal callback: an empty one gives no
        // button and logs reveal=false, any other gives "Show in Folder" and reveal=true.
        uitest::FormHarness reveal;
        reveal.mountAt(views::View(ShopNoticeBanner{.notice = notice, .reveal = [] {}, .dismiss = [] {}}), {352, 200});
        EXPECT_EQ(log.lines.back(),
                  "shop notice shown " + notice.title() + " | " + notice.message() + " | reveal=true");
        EXPECT_NE(reveal.text("Show in Folder"), nullptr);
    }
    // The sink above has gone out of scope, so the log is off unless the surrounding run has it
    // switched on. In that case the probe would rightly be recorded, and the check has to be
    // skipped.
    if (!ShellLog::enabled()) {
        LayoutQA::clear();
        CapturedShellLog unused;
        uitest::FormHarness h;
        h.mountAt(views::View(ShopNoticeBanner{.notice = notice, .reveal = {}, .dismiss = [] {}}), {352, 200});
        EXPECT_FALSE(LayoutQA::frames().contains(ShopNoticeBanner::dismissProbe));
        EXPECT_TRUE(unused.lines.empty());
    }
}

TEST(ShopEarnNoticeTest, ScreenShowsNewestFirstAndDismissLogs)
{
    const std::vector<ShopNoticeKind> kinds{ShopNoticeKind{ShopNoticeKind::ClockBehind{}},
                                            ShopNoticeKind{ShopNoticeKind::StreakReset{4}}};
    PanelHarness h;
    // The harness's own model is replaced before anything is mounted, so the view and its
    // environment see just these two notices. The sink must also be in place before mounting,
    // because banners log as they first appear.
    h.model = AppModel::snapshot(MetricsFixture::normal, h.loop, {}, std::nullopt, kinds);
    ASSERT_EQ(h.model->shop().notices().size(), 2u);
    CapturedShellLog log;
    ScopedLogSink scope(log);
    h.mountAt(views::View(ShopScreen{}), kPage, h.env());
    ASSERT_EQ(log.lines.size(), 2u);
    const auto shown = [&](const std::string& title) {
        return std::ranges::count_if(
            log.lines, [&](const std::string& l) { return l.starts_with("shop notice shown " + title + " | "); });
    };
    EXPECT_EQ(shown("New streak"), 1);
    EXPECT_EQ(shown("Your clock went back in time"), 1);
    // The newest (posted last) is on top.
    const views::Node* older = h.keyed("notice." + std::to_string(h.model->shop().notices()[0].id));
    const views::Node* newer = h.keyed("notice." + std::to_string(h.model->shop().notices()[1].id));
    ASSERT_TRUE(older && newer);
    EXPECT_LT(newer->windowFrame().y, older->windowFrame().y);
    // Both banners record their close button under the same key, so the map holds one frame, that
    // of one of the two. The test therefore only asks that one notice is left, not which.
    const views::Rect close = LayoutQA::frames().at(ShopNoticeBanner::dismissProbe);
    h.clickIn(close);
    h.pass(1s);
    EXPECT_EQ(h.model->shop().notices().size(), 1u);
    EXPECT_NE(
        std::ranges::find_if(log.lines, [](const std::string& l) { return l.starts_with("shop notice dismissed "); }),
        log.lines.end());
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

// Repainting only what the host reports as damaged, frame by frame through a check-in burst, leaves the
// same picture as painting everything afresh: the confetti and the rising chip leave no trails.
TEST(ShopEarnCheckInTest, TheBurstRepaintsEverythingItDrew)
{
    gfx::ensureGuiApplication();
    EarnPage h;
    constexpr views::Size size{352, 700};
    h.mountAt(views::View(ShopEarnView{}), size, h.env());
    auto image = gfx::Image::createForPoints(size, 2);
    const auto paint = [&](const views::Rect& damage) {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        // Whole points, as a window repaints whole pixels.
        const views::Rect r{std::floor(damage.x), std::floor(damage.y),
                            std::ceil(damage.x + damage.width) - std::floor(damage.x),
                            std::ceil(damage.y + damage.height) - std::floor(damage.y)};
        canvas.clipToRect(r);
        // Drawing blends over what is already there, so the area must be emptied first. Otherwise
        // translucent parts would grow denser with every repaint and differ from the fresh image.
        canvas.clearRect(r);
        h.host->draw(canvas);
    };
    paint({0, 0, size.width, size.height});
    // Throws away the damage gathered while mounting, which the full paint has just covered. The
    // first frame then repaints only what the check-in changed.
    h.host->takeDamage();
    ShopEarnView::collect(*h.model, h.local<ShopEarnView>(), &h.loop);
    // 100 steps of 1/60 s are about 1.67 s, which runs past the end of the moment at 1.6 s, so the
    // vanishing of the burst is covered as well. Comparing every pixel is slow, so it is done on
    // every 20th frame only: 19, 39, 59, 79 and 99.
    for (int frame = 0; frame < 100; ++frame) {
        fixedClock(*h.model).advanceBySeconds(1.0 / 60);
        h.loop.advanceBy(durationFromSeconds(1.0 / 60));
        h.host->update(size);
        paint(h.host->takeDamage());
        if (frame % 20 != 19)
            continue;
        auto fresh = gfx::Image::createForPoints(size, 2);
        {
            gfx::RasterCanvas canvas(*fresh, gfx::CanvasOrientation::yDown);
            h.host->draw(canvas);
        }
        int differing = 0;
        for (int y = 0; y < fresh->heightPx(); ++y)
            for (int x = 0; x < fresh->widthPx(); ++x) {
                const gfx::Rgba8 p = image->premultipliedPixel(x, y), q = fresh->premultipliedPixel(x, y);
                // The four channel differences are added up, and a sum of up to 24 counts as
                // equal, which allows for slight rounding where partial repaints meet. At most 40
                // such pixels may differ, out of 704 * 1400 in the image.
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > 24)
                    ++differing;
            }
        EXPECT_LE(differing, 40) << "frame " << frame;
    }
}

// Pixels of `a` and `b` whose channels differ by more than `over` in sum, in rows `top` to `bottom` (points).
int shopEarnDifferingPixels(const gfx::Image& a, const gfx::Image& b, int over, double top = 0, double bottom = 1e9)
{
    int differing = 0;
    const int y0 = std::max(0, static_cast<int>(top * a.scale())),
              y1 = std::min(a.heightPx(), static_cast<int>(bottom * a.scale()));
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.widthPx(); ++x) {
            // Rows counted from the top.
            const gfx::Rgba8 p = a.premultipliedPixel(x, a.heightPx() - 1 - y),
                             q = b.premultipliedPixel(x, b.heightPx() - 1 - y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > over)
                ++differing;
        }
    return differing;
}

// What the burst flies over is stamped from bitmaps; what the check-in changed in them (the streak, the
// subtitle, today's dot, the action row) shows once the burst is over, repainted only where the host
// reports damage, as on a freshly made page. (Glyph edges and shadow seams may differ faintly.)
TEST(ShopEarnCheckInTest, TheStampedPageShowsWhatTheCheckInChanged)
{
    gfx::ensureGuiApplication();
    EarnPage h;
    constexpr views::Size size{352, 700};
    h.mountAt(views::View(ShopEarnView{}), size, h.env());
    auto image = gfx::Image::createForPoints(size, 2);
    const auto paintRegion = [&](const std::vector<views::Rect>& region) {
        // Each rectangle is cleared and drawn by itself, with its own canvas and clip. Repainting
        // one box around them all would also refresh places the host failed to report, and so hide
        // a stale bitmap.
        for (const views::Rect& r : region) {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            canvas.clipToRect(r);
            canvas.clearRect(r);
            h.host->draw(canvas);
        }
    };
    paintRegion({{0, 0, size.width, size.height}});
    h.host->takeDamageRegion();
    std::optional<gfx::Image> before;
    // The page first sits still a few frames, so its bitmaps are made before the check-in.
    for (int frame = 0; frame < 130; ++frame) {
        // The copy is taken before collect(), so it shows the page with the check-in still open.
        // The remaining 120 frames last 2 s, longer than the 1.7 s the animation clock runs, so
        // the final image is of a page at rest.
        if (frame == 10) {
            before = *image;
            ShopEarnView::collect(*h.model, h.local<ShopEarnView>(), &h.loop);
        }
        fixedClock(*h.model).advanceBySeconds(1.0 / 60);
        h.loop.advanceBy(durationFromSeconds(1.0 / 60));
        h.host->update(size);
        paintRegion(h.host->takeDamageRegion());
    }
    // A burst still in flight would put confetti and the chip into the image, and the comparison
    // with a page at rest would fail for the wrong reason.
    ASSERT_FALSE(h.local<ShopEarnView>().checkIn.get().has_value());

    // The second host shares the model, the loop and the clock, so both pages show the same state
    // at the same time and differ only in how they were painted. It is updated until it asks for
    // no more, with a limit of 8 so that a view that never settles cannot hang the test.
    views::Host fresh(views::View(ShopEarnView{}), h.env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
    for (int i = 0; i < 8 && fresh.needsUpdate(); ++i)
        fresh.update(size);
    auto expected = gfx::Image::createForPoints(size, 2);
    {
        gfx::RasterCanvas canvas(*expected, gfx::CanvasOrientation::yDown);
        fresh.draw(canvas);
    }
    // Where the check-in changed the stamped parts the page shows it as a fresh page does; the picture
    // before the check-in differs there, so a stale bitmap would show.
    struct Band {
        const char* name;
        double top, bottom;
    };
    for (const Band band :
         {Band{"header", 12, 52}, Band{"dots", 64, 106}, Band{"action row", 118, 154}, Band{"whole page", 0, 700}}) {
        EXPECT_LE(shopEarnDifferingPixels(*image, *expected, 150, band.top, band.bottom), 10) << band.name;
        // Applies to the three narrow bands and not to the 700 pt page. Without it, the check
        // above could pass on a band the check-in never touches. More than 300 pixels must have
        // changed from the old picture, so keeping a stale bitmap could not go unnoticed.
        if (band.bottom - band.top < 100) {
            EXPECT_GT(shopEarnDifferingPixels(*before, *expected, 150, band.top, band.bottom), 300)
                << band.name << " before";
        }
    }
}

} // namespace
} // namespace qelvane

#include "Core/Runtime/LoopExecutor.h"
#include "Metrics/Providers/MockMetricsProvider.h"

namespace qelvane {
namespace {

// A store whose save file was kept aside as `kept` in `folder`.
class KeptFileStore final : public ShopPersistence {
public:
    KeptFileStore(std::filesystem::path folder, std::string kept) : m_folder(std::move(folder)), m_kept(std::move(kept))
    {}
    void save(const ShopState&) override {}
    ShopLoadResult loadResult() override
    {
        return {std::nullopt,
                std::nullopt,
                {ShopNoticeKind{ShopNoticeKind::ResetAfterCorruption{m_kept}},
                 ShopNoticeKind{ShopNoticeKind::ClockBehind{}}}};
    }
    std::optional<std::filesystem::path> fileDirectory() const override { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::string m_kept;
};

// Records the paths in a vector the test owns. The model owns this object, so the vector has to be
// there for as long as a click can reach it.
struct RevealingActions final : AppActions {
    std::vector<std::string>* revealed;
    explicit RevealingActions(std::vector<std::string>* r) : revealed(r) {}
    void revealFile(const std::string& path) override { revealed->push_back(path); }
};

TEST(ShopEarnNoticeTest, ShowInFolderRevealsTheKeptFileOnly)
{
    // The process id in the name keeps test processes running at the same time from sharing, or
    // deleting, each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("qelvane-kept-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is closed and its content written by the end of this
    // statement. The file must exist before the screen is mounted, because the banner offers the
    // button only for a file that is there.
    std::ofstream(folder / "shop.corrupt-1.json") << "{";
    uitest::FormHarness h;
    // The model takes the harness's loop, so it is created after the harness and destroyed before
    // it. Both executors run on that same loop, so their work too happens only when the test
    // advances it.
    auto model = std::make_unique<AppModel>(AppModel::Parts{
        .loop = h.loop,
        .store = DefaultsStore::ephemeral({}),
        .clock = std::make_unique<FixedClock>(MetricsFixtures::referenceDate()),
        .samplingWorker = std::make_unique<LoopExecutor>(h.loop),
        .makeProvider =
            [](Executor& worker, MainLoop& loop, const AppClock& clock) {
                return std::make_unique<MockMetricsProvider>(MetricsFixture::normal, worker, loop, clock);
            },
        .shopPersistence = std::make_unique<KeptFileStore>(folder, "shop.corrupt-1.json"),
        .weatherCacheWriter = std::make_unique<LoopExecutor>(h.loop),
    });
    std::vector<std::string> revealed;
    model->setActions(std::make_unique<RevealingActions>(&revealed));
    h.mountAt(views::View(ShopScreen{}), kPage, views::Env().with<AppModelKey>(model.get()));

    // One banner offers the kept file; the clock notice offers nothing.
    views::Node* button = h.text("Show in Folder");
    ASSERT_NE(button, nullptr);
    // h.text() returns a single node and cannot show that there is no second button, so the whole
    // tree is counted. Each comparison adds 0 or 1.
    int buttons = 0;
    const std::function<void(const views::Node&)> count = [&](const views::Node& n) {
        buttons += n.desc().spokenText() == "Show in Folder";
        for (const auto& c : n.children())
            count(*c);
    };
    count(*h.host->root());
    EXPECT_EQ(buttons, 1);
    h.clickIn(button->windowFrame());
    EXPECT_EQ(revealed, std::vector<std::string>{(folder / "shop.corrupt-1.json").string()});

    // Once the file is gone, the banner no longer offers it.
    std::filesystem::remove_all(folder);
    // loadResult() lists the clock notice last, so it is the one dismissed. The banner for the
    // kept file stays, and a missing button then means that the file was looked for again.
    model->shop().dismissNotice(model->shop().notices().back().id); // any change redraws the stack
    h.settle();
    EXPECT_EQ(h.text("Show in Folder"), nullptr);
    // The mounted views hold a plain pointer to the model, which would be destroyed before the
    // harness at the end of the scope. Taking the host down first means no view outlives the model
    // it points to.
    h.host.reset();
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

TEST(ShopEarnCheckInTest, ASnapshotPageRunsNoClockAndItsCollectDoesNothing)
{
    HapticCount haptics;
    PanelHarness h;
    // The burst is frozen 0.45 s in: halfway through the pop of today's dot and before the chip
    // starts to fade. The reward comes from this state and not from the shop, so finding "+77"
    // proves that the chip is drawn from the snapshot.
    const ShopSnapshotState frozen{.segment = ShopSegment::earn, .checkInT = 0.45, .checkInReward = 77};
    h.mountAt(views::View(ShopEarnView{}), kPage, h.env(true).with<ShopSnapshotStateKey>(frozen));
    EXPECT_EQ(h.local<ShopEarnView>().clock, nullptr);
    // The frozen burst shows its chip.
    EXPECT_NE(h.text("+77"), nullptr);
    const std::int64_t balance = h.model->shop().wallet().balance();
    views::Node* collect = h.text("Collect");
    ASSERT_NE(collect, nullptr);
    // The button is shown and takes the click, but a snapshot page must not change the shop. The
    // unchanged balance shows that nothing was collected, and a host that needs no update shows
    // that the click did not set anything moving.
    h.clickIn(collect->windowFrame());
    EXPECT_EQ(haptics.calls, 0);
    EXPECT_EQ(h.model->shop().wallet().balance(), balance);
    EXPECT_FALSE(h.host->needsUpdate());
}

} // namespace
} // namespace qelvane
