/*
 * Checks overview cards in two ways: plain rules such as dot visibility, entrance delay and return
 * flags are compared with expected values, while mounted cards are read back through their
 * semantic elements, clicks and environment. CardHarness mounts a card in a fixed box and lists
 * its elements; ReturningProbe serves as card content and copies an environment value out to the
 * test. A card opens its detail by writing the harness's navigation state, so a direct press or a
 * write to that state is followed by a settle before the test goes on.
 */
#include "UI/PanelRootHarness.h"
#include "UI/Screens/Common/CardAvailabilityProbe.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/MetricDetailNames.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/OverviewCardColors.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Root/OverviewCardViews.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Metrics/Store/MetricsStore.h"

#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Text.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace overview_card_test {

using namespace views;
using uitest::PanelHarness;

TEST(CardHeaderTest, TheDotShowsForWarnAndCriticalAlwaysAndForOkUnlessHidden)
{
    struct Case {
        std::optional<StatusLevel> status;
        bool hideOkDot;
        bool shows;
    };
    // A missing status gives no dot with either flag. The flag changes the result only for ok, so
    // critical is listed with both values and must show each time.
    const Case cases[] = {
        {std::nullopt, false, false},         {std::nullopt, true, false},     {StatusLevel::ok, false, true},
        {StatusLevel::ok, true, false},       {StatusLevel::warn, true, true}, {StatusLevel::critical, true, true},
        {StatusLevel::critical, false, true},
    };
    // The failure message prints a missing status as -1, because an empty optional must not be
    // dereferenced.
    for (const Case& c : cases)
        EXPECT_EQ(CardHeader::showsDot(c.status, c.hideOkDot), c.shows)
            << (c.status ? static_cast<int>(*c.status) : -1) << ' ' << c.hideOkDot;
}

TEST(OverviewCardTest, EntranceStartsAfter40msAndEachRankAdds28ms)
{
    EXPECT_DOUBLE_EQ(OverviewCard::entranceDelay(0), 0.04);
    // The delay is in seconds and grows linearly: 0.04 + 1 × 0.028 = 0.068, and rank 5 gives 0.04
    // + 5 × 0.028 = 0.18. The tolerance absorbs binary rounding in the sums.
    EXPECT_NEAR(OverviewCard::entranceDelay(1), 0.068, 1e-12);
    EXPECT_NEAR(OverviewCard::entranceDelay(5), 0.18, 1e-12);
}

TEST(OverviewCardTest, ReturningFlagsPickTheCardReturnedFromAndNothingUnderReduceMotion)
{
    using M = MetricDetail;
    struct Case {
        std::optional<M> metric;
        std::optional<M> returning;
        bool reduceMotion;
        bool cardReturning;
        bool settles;
    };
    // The two flags exclude each other: returning from cpu marks the cpu card as returning and
    // makes the other cards settle. With no return under way, or with reduced motion, both stay
    // false.
    const Case cases[] = {
        {M::cpu, M::cpu, false, true, false},        {M::memory, M::cpu, false, false, true},
        {std::nullopt, M::cpu, false, false, true}, // a card without a detail counts as another card
        {M::cpu, std::nullopt, false, false, false}, {M::cpu, M::cpu, true, false, false},
        {M::memory, M::cpu, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverviewCard::isReturning(c.metric, c.returning, c.reduceMotion), c.cardReturning);
        EXPECT_EQ(OverviewCard::playsReturnSettle(c.metric, c.returning, c.reduceMotion), c.settles);
    }
}

TEST(OverviewCardTest, DetailKeysAndSpokenNames)
{
    // The key is a lower-case identifier while the hint uses the display name, so qelReport yields
    // "qelreport" in one and "Qel Report" in the other.
    EXPECT_EQ(detailKey(MetricDetail::cpu), "cpu");
    EXPECT_EQ(detailKey(MetricDetail::qelReport), "qelreport");
    EXPECT_EQ(OverviewCardAccessibility::hint(MetricDetail::cpu), "Shows CPU details");
    EXPECT_EQ(OverviewCardAccessibility::hint(MetricDetail::qelReport), "Shows Qel Report details");
    EXPECT_EQ(OverviewCardAccessibility::hint(std::nullopt), "");
    // Walking the registry makes a newly added kind without a detail mapping fail here, with its
    // id in the message. An unmapped id such as "uptime" gives an empty result, not a default.
    for (const OverviewCardKind& kind : OverviewCardRegistry::all())
        EXPECT_TRUE(detailForCard(kind.id).has_value()) << kind.id;
    EXPECT_FALSE(detailForCard("uptime").has_value());
}

// One card in a panel-sized box, with the snapshot model.
struct CardHarness : PanelHarness {
    // The frame equals the mount size, so the card's frame fills the host and the click point {86,
    // 100} used below lies within it.
    void show(View card) { mountAt(std::move(card).frame(172, 160), Size{172, 160}, env()); }
    // Dereferences the host, so a card has to be mounted first.
    std::vector<SemanticElement> elements() const { return semanticsOf(*host); }
};

TEST(OverviewCardTest, AHeaderOnlyCardIsOneButtonElementThatOpensItsDetail)
{
    CardHarness h;
    const OverviewCardKind& cpu = *OverviewCardRegistry::kind("cpu");
    const std::optional<MetricDetail> metric = detailForCard(cpu.id);
    // The header takes the address of the color, so overviewCardColor must return a reference to
    // an object that outlives the mounted card.
    View header = CardHeader{.metric = metric,
                             .symbol = cpu.symbol,
                             .title = cpu.title,
                             .color = &overviewCardColor(cpu.color),
                             .status = std::nullopt,
                             .hideOkDot = false};
    h.show(overviewCardAccessibility(
        OverviewCard{.metric = metric, .rank = 0, .alert = std::nullopt, .content = std::move(header)}, metric,
        cpu.title));
    const auto elements = h.elements();
    // Stops the test here on a wrong count, since the lines below index the first element.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "CPU");
    EXPECT_EQ(elements[0].hint, "Shows CPU details");
    EXPECT_TRUE(elements[0].traits & AccessibilityTraits::isButton);
    ASSERT_TRUE(elements[0].press);
    elements[0].press();
    h.settle();
    EXPECT_EQ(h.nav().detail.get(), MetricDetail::cpu);

    // A click anywhere on the card opens it too.
    h.nav().detail.set(std::nullopt);
    h.settle();
    h.click({86, 100});
    EXPECT_EQ(h.nav().detail.get(), MetricDetail::cpu);
}

TEST(OverviewCardTest, ACardWithoutADetailIsNoButtonAndHasOnlyItsLabel)
{
    CardHarness h;
    View card = overviewCardAccessibility(
        OverviewCard{.metric = std::nullopt, .alert = std::nullopt, .content = Text("Uptime")}, std::nullopt,
        "Uptime, 3 days");
    h.show(card);
    const auto elements = h.elements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "Uptime, 3 days");
    EXPECT_EQ(elements[0].hint, "");
    EXPECT_FALSE(elements[0].traits & AccessibilityTraits::isButton);
    EXPECT_FALSE(elements[0].press);
    // The same point opens the detail on a card that has one, so an unset detail here comes from
    // the missing metric, not from a missed click.
    h.click({86, 100});
    EXPECT_FALSE(h.nav().detail.get().has_value());
}

// Content that notes what `CardReturningKey` tells it.
struct ReturningProbe {
    // Points at a flag owned by the test, which must be alive whenever the body runs.
    bool* seen;
    // Compares the pointer, not the flag behind it, so a write to the flag does not make two
    // probes unequal.
    bool operator==(const ReturningProbe&) const = default;
    View body(Ctx& cx) const
    {
        *seen = cx.env<CardReturningKey>();
        return Text("probe");
    }
};

TEST(OverviewCardTest, OnlyTheCardReturnedFromIsToldSoAndNotUnderReduceMotion)
{
    struct Case {
        std::optional<MetricDetail> metric;
        bool reduceMotion;
        bool told;
    };
    const Case cases[] = {
        {MetricDetail::cpu, false, true}, {MetricDetail::memory, false, false}, {MetricDetail::cpu, true, false}};
    for (const Case& c : cases) {
        CardHarness h;
        bool seen = false;
        View card = OverviewCard{.metric = c.metric, .alert = std::nullopt, .content = ReturningProbe{&seen}};
        // Mounted directly instead of through show, because the environment needs two extra keys.
        // The returning key stays at cpu, so only the card's metric and the motion setting vary
        // between cases.
        h.mountAt(std::move(card).frame(172, 160), Size{172, 160},
                  h.env().with<OverviewReturningKey>(MetricDetail::cpu).with<ReduceMotionKey>(c.reduceMotion));
        EXPECT_EQ(seen, c.told) << (c.metric ? detailKey(*c.metric) : "none") << ' ' << c.reduceMotion;
    }
}

TEST(CardAvailabilityTest, TheProbeReportsOnceWhenShownAndNotAgainWhileNothingChanges)
{
    PanelHarness h;
    std::vector<CardAvailability> reports;
    h.mountAt(View(CardAvailabilityProbe{[&](const CardAvailability& a) { reports.push_back(a); }}).frame(10, 10),
              Size{10, 10}, h.env());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], CardAvailability(h.model->metrics()));
    // Three seconds go by with unchanged metrics, and the count must stay at the single report
    // made on mounting.
    h.pass(std::chrono::seconds(3));
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace overview_card_test
} // namespace qelvane
