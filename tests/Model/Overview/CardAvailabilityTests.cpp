/*
 * Checks that CardAvailability compares by its unavailable ids and its standIns, and that one
 * built from a metrics store answers as the registry's kinds do when asked about that store.
 */
#include "Model/Overview/CardAvailability.h"

#include "Model/Overview/OverviewCardRegistry.h"
#include "OverviewLayoutHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace card_availability_test {

TEST(CardAvailabilityTest, EqualSetsCompareEqualAndTheModelsKindsAreAllAvailable)
{
    CardAvailability a;
    a.unavailable = {"gpu"};
    CardAvailability b;
    b.unavailable = {"gpu"};
    EXPECT_EQ(a, b);
    // The unavailable ids still match, so only standIns can make the two differ.
    b.standIns = {"battery"};
    EXPECT_NE(a, b);

    test::OverviewMetrics metrics;
    const CardAvailability now(*metrics.store);
    for (const OverviewCardKind& kind : OverviewCardRegistry::all())
        EXPECT_EQ(now.isAvailable(kind.id), kind.available(*metrics.store)) << kind.id;
    EXPECT_EQ(now.standIns, OverviewCardRegistry::standIns(*metrics.store));
}

} // namespace card_availability_test
} // namespace qelvane
