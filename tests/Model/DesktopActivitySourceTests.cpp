#include "Model/DesktopActivitySource.h"
#include "Ports/UserIdleChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

constexpr double kAway = std::numeric_limits<double>::max();

// The shop's idle time over the desktop's chain: a measured answer passes, anything else is away.
TEST(DesktopActivitySourceTest, OnlyAMeasuredAnswerCountsAndTheRestIsAway)
{
    const struct {
        std::optional<double> probe;
        double expected;
    } cases[] = {
        {42.5, 42.5}, {0.0, 0.0}, {std::nullopt, kAway}, {-1.0, kAway}, {NAN, kAway}, {INFINITY, kAway},
    };
    for (const auto& c : cases) {
        std::optional<double> probe = c.probe;
        UserIdleChain chain(
            {[&] { return probe; }}, [] { return std::optional<bool>(false); }, [] { return 0.0; });
        const DesktopActivitySource activity(chain);
        EXPECT_EQ(activity.idleSeconds(), c.expected) << (c.probe ? std::to_string(*c.probe) : "none");
    }
}

// Where the desktop tells nothing, the mascot takes the unlocked session for a user at the computer; the
// shop takes it for one away and pays nothing.
TEST(DesktopActivitySourceTest, ADesktopThatTellsNothingIsActiveToTheMascotAndAwayToTheShop)
{
    UserIdleChain chain(
        {[] { return std::optional<double>(); }}, [] { return std::optional<bool>(false); }, [] { return 0.0; });
    const DesktopActivitySource activity(chain);
    EXPECT_EQ(activity.idleSeconds(), kAway);
    EXPECT_EQ(chain.idleSeconds(), 0);
}

} // namespace
} // namespace qelvane
