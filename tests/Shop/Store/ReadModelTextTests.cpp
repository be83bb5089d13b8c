/*
 * Checks the user-facing wording that the shop's read models produce: fish progress, streaks,
 * signed amounts, achievements, distances, unlock conditions, button titles and estimates. The
 * golden fish's position over time is covered here as well. Records are filled in by hand and
 * passed straight to the text functions, so no store or clock is involved. Most of the chosen
 * inputs sit on a boundary, where rounding, a plural or the precedence of one state over another
 * changes the result.
 */
#include "Shop/Model/Catalog.h"
#include "Shop/State/CatalogEntry.h"
#include "Shop/State/DistanceStats.h"
#include "Shop/State/EarnHistoryItem.h"
#include "Shop/State/EarnTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace qelvane {
namespace {

// Spelled as bytes so that the expected text does not depend on the encoding of the source. It is
// a multi-byte minus sign, not the ASCII hyphen.
const std::string kMinus = "\xE2\x88\x92";
const std::string kFish = "\xF0\x9F\x90\x9F";

// The defaults describe a running, uncapped progress without bonus, so a test names only what it
// varies. Fields not set here keep their own defaults.
NextFishProgress progress(double secondsRemaining, bool capped = false, bool paused = false, double multiplier = 1)
{
    NextFishProgress p;
    p.secondsRemaining = secondsRemaining;
    p.isCapped = capped;
    p.isPaused = paused;
    p.multiplier = multiplier;
    return p;
}

TEST(EarnTextsTest, StatusText)
{
    // Capped wins over paused, and paused wins over the remaining time: both flags are set here
    // and only the daily maximum is mentioned.
    EXPECT_EQ(EarnTexts::statusText(progress(10, true, true)), "Daily max reached. More tomorrow");
    EXPECT_EQ(EarnTexts::statusText(progress(10, false, true)), "Paused while you're away");
    // Exactly 60 seconds still counts as under a minute.
    for (double seconds : {0.0, 1.0, 60.0})
        EXPECT_EQ(EarnTexts::statusText(progress(seconds)), "Next fish in under a minute") << seconds;
    // Minutes round up: 60.5 / 60 is just over 1 and becomes 2, while 600 / 60 is exactly 10 and
    // stays 10.
    EXPECT_EQ(EarnTexts::statusText(progress(60.5)), "Next fish in 2m");
    EXPECT_EQ(EarnTexts::statusText(progress(61)), "Next fish in 2m");
    EXPECT_EQ(EarnTexts::statusText(progress(600)), "Next fish in 10m");
}

TEST(EarnTextsTest, RateText)
{
    EXPECT_EQ(EarnTexts::rateText(progress(0, false, false, 1)),
              kFish + " 1 every 10 min while you're at your computer");
    EXPECT_EQ(EarnTexts::rateText(progress(0, false, false, 1.1)), kFish + " 1 every 10 min, +10% from Ruvadi");
    EXPECT_EQ(EarnTexts::rateText(progress(0, false, false, 1.25)), kFish + " 1 every 10 min, +25% from Ruvadi");
    // (1.125 - 1) * 100 = 12.5, and the half rounds up to 13. A multiplier of 1 drops the bonus
    // part and gives a different sentence.
    EXPECT_EQ(EarnTexts::rateText(progress(0, false, false, 1.125)), kFish + " 1 every 10 min, +13% from Ruvadi");
}

TEST(EarnTextsTest, StreakText)
{
    // Zero has a sentence of its own. From 1 on the wording stays "day", without a plural.
    for (const auto& [current, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "Start a streak today"}, {1, "1 day streak"}, {2, "2 day streak"}, {12, "12 day streak"}}) {
        StreakWeek week;
        week.current = current;
        EXPECT_EQ(EarnTexts::streakText(week), text);
    }
}

TEST(EarnTextsTest, AmountTextUsesTheMinusSignAndGroups)
{
    const auto text = [](std::int64_t amount) {
        EarnHistoryItem item;
        item.amount = amount;
        return item.amountText();
    };
    EXPECT_EQ(text(1500), "+1,500");
    // Zero takes the plus sign.
    EXPECT_EQ(text(0), "+0");
    EXPECT_EQ(text(-250), kMinus + "250");
    EXPECT_EQ(text(-1234567), kMinus + "1,234,567");
    // The magnitude of min is one more than max, so it cannot be had by negating the 64-bit value.
    // The text must still show it in full.
    EXPECT_EQ(text(std::numeric_limits<std::int64_t>::min()), kMinus + "9,223,372,036,854,775,808");
}

TEST(EarnTextsTest, ProgressText)
{
    struct Case {
        double current, target;
        std::optional<std::string> unit;
        bool unlocked;
        std::string expected;
    };
    // Two whole numbers print without decimals, but one fractional value gives both a decimal: 0.5
    // of 1 becomes "0.5 / 1.0 h". The units km, GB and h are shown, times and days are dropped,
    // and an unlocked achievement reads "Done" whatever its numbers.
    for (const Case& c : std::vector<Case>{{12, 25, "times", false, "12 / 25"},
                                           {3.5, 42.195, "km", false, "3.5 / 42.2 km"},
                                           {0, 10, "GB", false, "0 / 10 GB"},
                                           {1, 1, "h", false, "1 / 1 h"},
                                           {0.5, 1, "h", false, "0.5 / 1.0 h"},
                                           {0.25, 1, "h", false, "0.2 / 1.0 h"}, // ties to even
                                           {3, 7, "days", false, "3 / 7"},
                                           {0, 1, std::nullopt, false, "0 / 1"},
                                           {0.3, 1, std::nullopt, true, "Done"}}) {
        AchievementProgress p;
        p.current = c.current;
        p.target = c.target;
        p.unit = c.unit;
        p.isUnlocked = c.unlocked;
        EXPECT_EQ(EarnTexts::progressText(p), c.expected);
    }
}

TEST(EarnTextsTest, GoldenFishPosition)
{
    GoldenFishSpawn spawn;
    spawn.spawnedAt = Date::fromSecondsSinceReferenceDate(1000);
    spawn.expiresAt = spawn.spawnedAt.addingSeconds(4.2);
    spawn.lane = 0.3;
    spawn.wobblePhase = 0;

    // Captures spawn by reference, so the later changes to direction, phase and end time take
    // effect in the same helper.
    const auto at = [&](double seconds) { return EarnTexts::position(spawn, spawn.spawnedAt.addingSeconds(seconds)); };
    // Times outside the swim are held at its ends, x = -0.08 and x = 1.08, both just beyond the
    // range from 0 to 1.
    EXPECT_DOUBLE_EQ(at(-1).x, -0.08);
    EXPECT_NEAR(at(-1).y, 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(at(10).x, 1.08);
    EXPECT_DOUBLE_EQ(at(2.1).x, 0.5); // halfway: 0.75 * 0.5 + 0.25 * 0.5 = 0.5
    spawn.leftToRight = false;
    // Swimming the other way swaps the two ends.
    EXPECT_DOUBLE_EQ(at(-1).x, 1.08);
    EXPECT_DOUBLE_EQ(at(10).x, -0.08);

    // p = 0.25: 2.6 * 0.25 = 0.65 cycles of wobble.
    spawn.wobblePhase = 0.1;
    // 1.05 / 4.2 = 0.25, and 0.65 cycles plus the phase of 0.1 make 0.75 cycles. The sine there is
    // -1, so y is 0.3 - 0.07 = 0.23.
    EXPECT_NEAR(at(1.05).y, 0.3 + 0.07 * std::sin(2 * std::numbers::pi * 0.75), 1e-12);

    // A swim of no length takes 0.1 s.
    spawn.expiresAt = spawn.spawnedAt;
    spawn.leftToRight = true;
    // Half of 0.1 seconds is the middle of the swim. The tolerance allows for the rounding in
    // subtracting two dates that differ by so little.
    EXPECT_NEAR(at(0.05).x, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(at(0.1).x, 1.08);
}

TEST(EarnTextsTest, DistanceFormat)
{
    // The unit is chosen before rounding: 999.6 is below 1000 and stays in metres as "1000 m",
    // while 1000 itself becomes "1.0 km".
    for (const auto& [meters, text] : std::vector<std::pair<double, std::string>>{
             {742.4, "742 m"}, {0, "0 m"}, {999.6, "1000 m"}, {1000, "1.0 km"}, {1234, "1.2 km"}, {42195, "42.2 km"}})
        EXPECT_EQ(DistanceStats::format(meters), text) << meters;
}

TEST(CatalogTextsTest, UnlockProgressText)
{
    EXPECT_EQ((UnlockProgress{UnlockCondition{UnlockCondition::Streak{7}}, 3, 7}).text(), "3 of 7 days");
    // Progress is cut down, not rounded, so 6.9 does not yet show as the full 7 days.
    EXPECT_EQ((UnlockProgress{UnlockCondition{UnlockCondition::Streak{7}}, 6.9, 7}).text(), "6 of 7 days");
    EXPECT_EQ((UnlockProgress{UnlockCondition{UnlockCondition::Streak{1}}, 0, 1}).text(), "0 of 1 days");
    // An achievement condition names the achievement and leaves out the counts 0 and 1.
    EXPECT_EQ((UnlockProgress{UnlockCondition{UnlockCondition::Achievement{AchievementID::marathon}}, 0, 1}).text(),
              "Unlock Marathon");
}

TEST(CatalogTextsTest, ActionTitles)
{
    using S = CatalogEntryStatus;
    CatalogEntry entry{*Catalog::item(MascotID("shiba")), {S::Affordable{2000}}};
    const UnlockProgress streak{UnlockCondition{UnlockCondition::Streak{30}}, 3, 30};
    const UnlockProgress achievement{UnlockCondition{UnlockCondition::Achievement{AchievementID::luckyCatch}}, 0, 1};
    // Unaffordable shows the missing 1,500, not the price of 2,000 or the 9 days. Locked and
    // Secret share one title, and "Equip" uses the item's display name, not its identifier.
    const std::vector<std::pair<S, std::string>> cases = {
        {{S::Affordable{2000}}, "Buy for " + kFish + " 2,000"},
        {{S::Affordable{250}}, "Buy for " + kFish + " 250"},
        {{S::Unaffordable{2000, 1500, 9}}, "Need " + kFish + " 1,500 more"},
        {{S::Locked{streak}}, "Unlock: 30-day streak"},
        {{S::Secret{streak}}, "Unlock: 30-day streak"},
        {{S::Locked{achievement}}, "Unlock: Lucky Catch"},
        {{S::Equipped{}}, "Equipped"},
        {{S::Owned{}}, "Equip Dova"},
    };
    for (const auto& [status, title] : cases) {
        entry.status = status;
        EXPECT_EQ(entry.actionTitle(), title);
    }
}

TEST(CatalogTextsTest, PerkTextOnlyOnceRevealed)
{
    CatalogEntry entry{*Catalog::item(MascotID("ruvadi")), {CatalogEntryStatus::Owned{}}};
    EXPECT_EQ(entry.perkText(), "+10% Qel-time Fish while equipped");
    // Hiding the entry suppresses the perk text even though its status is Owned.
    entry.isRevealed = false;
    EXPECT_EQ(entry.perkText(), std::nullopt);
    entry.isRevealed = true;
    for (const auto& [bonus, text] : std::vector<std::pair<double, std::string>>{
             {0.125, "+13% Qel-time Fish while equipped"}, {0.25, "+25% Qel-time Fish while equipped"}}) {
        // Overrides the catalog's perk to test rounding: 0.125 is 12.5 percent and shows as 13.
        entry.item.perk = Perk{bonus};
        EXPECT_EQ(entry.perkText(), text);
    }
    // Without a perk there is no text, even for a revealed entry.
    entry.item.perk.reset();
    EXPECT_EQ(entry.perkText(), std::nullopt);
}

TEST(CatalogTextsTest, SectionTitleAndOwnedCount)
{
    using S = CatalogEntryStatus;
    const CatalogItem& item = *Catalog::item(MascotID("shiba"));
    const UnlockProgress streak{UnlockCondition{UnlockCondition::Streak{30}}, 0, 30};
    // The same item fills all five entries, since only their statuses matter to the count.
    const CatalogSection section{Rarity::legendary,
                                 {{item, {S::Equipped{}}},
                                  {item, {S::Owned{}}},
                                  {item, {S::Owned{}}},
                                  {item, {S::Affordable{5}}},
                                  {item, {S::Locked{streak}}}}};
    EXPECT_EQ(section.title(), "Legendary");
    // The equipped entry counts as owned: 1 + 2 = 3.
    EXPECT_EQ(section.ownedCount(), 3);
}

TEST(CatalogTextsTest, AffordEstimateText)
{
    EXPECT_EQ(AffordEstimate::text(1200, 3), "1,200 more Fish, about 3 days");
    EXPECT_EQ(AffordEstimate::text(5, 1), "5 more Fish, about 1 day");
    EXPECT_EQ(AffordEstimate::text(0, 0), "0 more Fish, about 0 days");
    // The text uses the second and fourth values only. Fish are grouped by thousands, days are
    // not.
    EXPECT_EQ((AffordEstimate{300, 2500, 85, 1000}).text(), "2,500 more Fish, about 1000 days");
}

} // namespace
} // namespace qelvane
