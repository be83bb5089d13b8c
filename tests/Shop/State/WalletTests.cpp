/*
 * Drives a Wallet through grants, spending, repair and earnings queries, and checks that its
 * balance, its ledger lines and its change notifications stay in step. The fixture gives each test
 * a fresh empty wallet on a fixed UTC clock and collects what onChange reports. Tests move that
 * clock before recording, because dates decide which lines fold together and which day an income
 * belongs to. Tests that need a wallet loaded with a given balance and ledger build their own
 * instead.
 */
#include "Shop/State/Wallet.h"

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace qelvane {
namespace {

using testing::utc;

// Members initialise in declaration order, so clock has to stand before wallet, which is
// constructed with it. Wallet sees later moves of the clock: a grant recorded after an advance
// carries the new time.
struct WalletTest : ::testing::Test {
    FixedClock clock{utc(2026, 10, 1, 9)};
    Wallet wallet{0, {}, clock, Calendar::utc()};
    std::vector<Wallet::Change> changes;

    void SetUp() override
    {
        wallet.onChange = [this](const Wallet::Change& change) { changes.push_back(change); };
    }
};

TEST_F(WalletTest, PassiveGrantsOfOneDayFoldIntoTheLastLine)
{
    wallet.record(1, LedgerReason::passive(), true);
    clock.advanceBySeconds(600);
    wallet.record(1, LedgerReason::passive(), true);

    ASSERT_EQ(wallet.ledger().size(), 1u);
    const LedgerEntry& line = wallet.ledger().front();
    EXPECT_EQ(line.amount, 2);
    EXPECT_EQ(line.merged, 2);
    // The folded line takes the time of the latest grant, 600 seconds after the first one.
    EXPECT_EQ(line.date, clock.now());
    EXPECT_EQ(line.balanceAfter, 2);
    // Folding shows only in the ledger. Listeners still hear of two grants of 1, not of one grant
    // of 2.
    ASSERT_EQ(changes.size(), 2u);
    for (const auto& change : changes)
        EXPECT_EQ(change, Wallet::Change(Wallet::Recorded{1, LedgerReason::passive()}));
}

TEST_F(WalletTest, AnotherLineBetweenTwoPassiveGrantsKeepsThemApart)
{
    wallet.record(1, LedgerReason::passive(), true);
    wallet.record(5, LedgerReason::goldenFish(), false);
    wallet.record(1, LedgerReason::passive(), true);
    // Only the last line is a candidate for folding: the second passive grant finds the golden
    // fish line there, so 1, 5 and 1 stay three lines.
    EXPECT_EQ(wallet.ledger().size(), 3u);

    // A check-in is never folded, even into an equal check-in line of the same day.
    wallet.record(10, LedgerReason::checkIn(1), false);
    wallet.record(10, LedgerReason::checkIn(1), false);
    EXPECT_EQ(wallet.ledger().size(), 5u);
}

TEST_F(WalletTest, APassiveGrantAfterMidnightStartsANewLine)
{
    // The two grants are only 40 seconds apart, so it is the change of calendar day, not the time
    // elapsed, that splits them.
    clock.setNow(utc(2026, 10, 1, 23, 59, 50));
    wallet.record(1, LedgerReason::passive(), true);
    clock.setNow(utc(2026, 10, 2, 0, 0, 30));
    wallet.record(1, LedgerReason::passive(), true);
    EXPECT_EQ(wallet.ledger().size(), 2u);
    EXPECT_EQ(wallet.ledger().back().balanceAfter, 2);
}

TEST_F(WalletTest, TheFiveHundredAndFirstLineFoldsTheOldestIntoACarryover)
{
    // Amounts 1 to 500, recorded one second apart, give the lines distinct amounts and dates, so
    // the checks below can tell which ones were folded.
    for (int i = 1; i <= 500; ++i) {
        clock.advanceBySeconds(1);
        wallet.record(i, LedgerReason::goldenFish(), false);
    }
    ASSERT_EQ(wallet.ledger().size(), 500u);
    // Taken as a copy, since the next record folds this line away and a reference would no longer
    // show its old values.
    const LedgerEntry second = wallet.ledger()[1];
    const auto sumBefore = wallet.ledgerSum();

    clock.advanceBySeconds(1);
    wallet.record(501, LedgerReason::goldenFish(), false);

    // The new line makes 501. The two oldest become one carryover, which brings the count back to
    // 500 and leaves the sum intact.
    ASSERT_EQ(wallet.ledger().size(), 500u);
    const LedgerEntry& carry = wallet.ledger().front();
    EXPECT_EQ(carry.reason, LedgerReason::carryover());
    EXPECT_EQ(carry.amount, 1 + 2);
    EXPECT_EQ(carry.merged, 2);
    EXPECT_EQ(carry.date, second.date);
    EXPECT_EQ(carry.balanceAfter, second.balanceAfter);
    EXPECT_EQ(wallet.ledger()[1].amount, 3);
    EXPECT_EQ(wallet.ledger().back().amount, 501);
    EXPECT_EQ(wallet.ledgerSum(), sumBefore + 501);
    EXPECT_EQ(wallet.balance(), wallet.ledgerSum());

    // The next trim folds the earlier carryover too.
    wallet.record(502, LedgerReason::goldenFish(), false);
    EXPECT_EQ(wallet.ledger().front().amount, 1 + 2 + 3);
    EXPECT_EQ(wallet.ledger().front().merged, 3);
}

TEST_F(WalletTest, SpendRefusesBadAmountsAndShortfallsWithoutChangingAnything)
{
    wallet.record(100, LedgerReason::welcomeGift(), false);
    // Drops the welcome gift's notification, so the list stays empty unless a refused spend
    // reports something.
    changes.clear();
    using Kind = Wallet::SpendError::Kind;
    struct Case {
        std::int64_t amount;
        std::optional<Wallet::SpendError> error;
    };
    // The number in the error is the shortfall: 101 asked of a balance of 100 lacks 1. Invalid
    // amounts report 0.
    const Case refused[] = {
        {0, Wallet::SpendError{Kind::invalidAmount, 0}},
        {-5, Wallet::SpendError{Kind::invalidAmount, 0}},
        {101, Wallet::SpendError{Kind::insufficientFunds, 1}},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(wallet.spend(c.amount, LedgerReason::purchase("fox")), c.error) << c.amount;
        EXPECT_EQ(wallet.balance(), 100);
        EXPECT_EQ(wallet.ledger().size(), 1u);
    }
    EXPECT_TRUE(changes.empty());

    // Spending the exact balance is allowed. Success is an empty optional, and the ledger stores
    // the amount as negative.
    EXPECT_EQ(wallet.spend(100, LedgerReason::purchase("fox")), std::nullopt);
    EXPECT_EQ(wallet.balance(), 0);
    EXPECT_EQ(wallet.ledger().back().amount, -100);
    EXPECT_EQ(wallet.ledger().back().balanceAfter, 0);
}

TEST_F(WalletTest, RepairMakesTheBalanceAgreeWithTheLedger)
{
    const std::vector<LedgerEntry> ledger{{Uuid::random(), clock.now(), 100, LedgerReason::welcomeGift(), 100, 1}};

    Wallet tooHigh(120, ledger, clock, Calendar::utc());
    int told = 0;
    tooHigh.onChange = [&](const Wallet::Change& change) {
        EXPECT_EQ(change, Wallet::Change(Wallet::Repaired{}));
        ++told;
    };
    // The ledger wins over the stored balance: 100 - 120 gives the returned correction of -20.
    EXPECT_EQ(tooHigh.repairIfNeeded(), -20);
    EXPECT_EQ(tooHigh.balance(), 100);
    EXPECT_EQ(told, 1);

    // With no lines to sum, the balance is kept instead and a carryover line of 50 is added to
    // account for it. Nothing was corrected, so the result is 0.
    Wallet noLedger(50, {}, clock, Calendar::utc());
    EXPECT_EQ(noLedger.repairIfNeeded(), 0);
    EXPECT_EQ(noLedger.balance(), 50);
    ASSERT_EQ(noLedger.ledger().size(), 1u);
    EXPECT_EQ(noLedger.ledger().front().reason, LedgerReason::carryover());
    EXPECT_EQ(noLedger.ledger().front().amount, 50);
    EXPECT_EQ(noLedger.ledger().front().balanceAfter, 50);

    Wallet agreeing(100, ledger, clock, Calendar::utc());
    agreeing.onChange = [](const Wallet::Change&) { FAIL() << "nothing to repair"; };
    EXPECT_EQ(agreeing.repairIfNeeded(), 0);
}

TEST_F(WalletTest, ArithmeticSaturatesAtTheEndsOfTheRange)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    const std::vector<LedgerEntry> edited{
        {Uuid::random(), clock.now(), max, LedgerReason::debug("edited"), max, 1},
        {Uuid::random(), clock.now(), max, LedgerReason::debug("edited"), max, 1},
    };
    Wallet rich(max, edited, clock, Calendar::utc());
    // Adding the two lines would overflow a 64-bit integer, so the sum stops at max.
    EXPECT_EQ(rich.ledgerSum(), max);
    rich.record(10, LedgerReason::goldenFish(), false);
    EXPECT_EQ(rich.balance(), max);
    EXPECT_EQ(rich.ledger().back().balanceAfter, max);

    Wallet broke(min, {}, clock, Calendar::utc());
    // The true shortfall, 1 - min, is larger than max and is reported as max.
    EXPECT_EQ(broke.spend(1, LedgerReason::purchase("fox")),
              (Wallet::SpendError{Wallet::SpendError::Kind::insufficientFunds, max}));
    broke.record(-1, LedgerReason::correction("edited"), false);
    EXPECT_EQ(broke.balance(), min);
}

TEST_F(WalletTest, EarnedCountsTheDaysIncomeAndTheAverageOnlyRecurringIncome)
{
    clock.setNow(utc(2026, 10, 1, 10));
    wallet.record(100, LedgerReason::welcomeGift(), false);
    wallet.record(50, LedgerReason::achievement(AchievementID::helloHuman), false);
    wallet.record(1, LedgerReason::passive(), true);
    wallet.record(7, LedgerReason::debug("qa"), false);
    EXPECT_EQ(wallet.spend(20, LedgerReason::purchase("fox")), std::nullopt);
    // 100 + 50 + 1 = 151: the debug line and the purchase are left out. The argument picks the
    // day, not the wallet's clock.
    EXPECT_EQ(wallet.earned(utc(2026, 10, 1, 23)), 151);
    EXPECT_EQ(wallet.earned(utc(2026, 10, 2, 1)), 0);

    // Only the passive Fish counts, and the user started one day before: averaged over one day.
    EXPECT_EQ(wallet.averageDailyEarnings(utc(2026, 10, 2, 12), 7), std::optional<double>(1.0));
    // Today's lines never count.
    EXPECT_EQ(wallet.averageDailyEarnings(utc(2026, 10, 1, 12), 7), std::nullopt);

    clock.setNow(utc(2026, 10, 2, 10));
    wallet.record(30, LedgerReason::checkIn(2), false);
    // Two days of recurring income, 1 and 30, are averaged over the two days since the start, not
    // over the full window of 7.
    EXPECT_EQ(wallet.averageDailyEarnings(utc(2026, 10, 3, 8), 7), std::optional<double>(31.0 / 2));
    // Eight days later the first day has left the window.
    EXPECT_EQ(wallet.averageDailyEarnings(utc(2026, 10, 9, 8), 7), std::optional<double>(30.0 / 7));
    // A window without recurring income gives no average at all, rather than 0.
    EXPECT_EQ(wallet.averageDailyEarnings(utc(2026, 10, 20, 8), 7), std::nullopt);
}

} // namespace
} // namespace qelvane
