/*
 * Turns a reading into a status level, a pair of blend ramps and a colour, and checks each stage
 * against a pair of limits. The level is a hard step at each limit, while the ramps rise from 0 to
 * 1 shortly before it. The colour is then mixed from those ramps, warn first and critical over it,
 * so the colour test calls blend for its expected values. The limits are tried in both directions,
 * since an inverted pair treats low readings as the bad ones. The last test covers the order of
 * the levels, their raw values and the theme colours they map to.
 */
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/Thresholds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qelvane {
namespace thresholds_test {

using views::ColorScheme;

// Ordered comparisons with this value are false, so such a reading reaches no limit in either
// direction and has to end as ok, with both ramps at 0.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ThresholdsTest, LevelsBothWays)
{
    struct Case {
        Thresholds t;
        double value;
        StatusLevel level;
    };
    // A limit belongs to the level it opens: 0.75 is already warn and 0.9 already critical. With
    // the inverted pair, 0.2 is already warn and 0.1 already critical, and falling further stays
    // critical.
    const Thresholds high{0.75, 0.9, false};
    const Thresholds low{0.2, 0.1, true};
    // With both limits at 0.8 there is no room for warn, so the level goes from ok at 0.7999
    // straight to critical at 0.8.
    const Thresholds equal{0.8, 0.8, false};
    const Thresholds swapped{0.9, 0.7, false};
    const std::vector<Case> cases{
        {high, 0.7499, StatusLevel::ok},
        {high, 0.75, StatusLevel::warn},
        {high, 0.8999, StatusLevel::warn},
        {high, 0.9, StatusLevel::critical},
        {high, 1.5, StatusLevel::critical},
        {high, -1, StatusLevel::ok},
        {low, 0.25, StatusLevel::ok},
        {low, 0.2, StatusLevel::warn},
        {low, 0.1, StatusLevel::critical},
        {low, 0, StatusLevel::critical},
        {low, 0.1001, StatusLevel::warn},
        {equal, 0.7999, StatusLevel::ok},
        {equal, 0.8, StatusLevel::critical},
        {equal, 0.95, StatusLevel::critical},
        // Limits in the wrong order: critical is tested first and wins between them.
        {swapped, 0.8, StatusLevel::critical},
        {swapped, 0.69, StatusLevel::ok},
        {high, nan, StatusLevel::ok},
        {low, nan, StatusLevel::ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "warn " << c.t.warn << " critical " << c.t.critical << " inverted "
                                        << c.t.inverted << " value " << c.value);
        EXPECT_EQ(c.t.level(c.value), c.level);
    }
}

TEST(ThresholdsTest, RampsBothWays)
{
    struct Case {
        Thresholds t;
        double value;
        double warn;
        double critical;
    };
    const Thresholds high{0.75, 0.9, false};
    const Thresholds low{0.2, 0.1, true};
    // Each ramp is 0.08 wide and is full exactly at its limit. For the high pair, warn is 0 at
    // 0.67, half at 0.71 and 1 at 0.75, and critical is half at 0.86. The inverted pair mirrors
    // this from above: 0.24 is half way down to 0.2, and 0.14 half way down to 0.1.
    const std::vector<Case> cases{
        {high, 0.6, 0, 0},  {high, 0.67, 0, 0}, {high, 0.71, 0.5, 0}, {high, 0.75, 1, 0},  {high, 0.86, 1, 0.5},
        {high, 0.95, 1, 1}, {high, 2, 1, 1},    {low, 0.3, 0, 0},     {low, 0.24, 0.5, 0}, {low, 0.14, 1, 0.5},
        {low, 0.05, 1, 1},  {low, -3, 1, 1},    {high, nan, 0, 0},    {low, nan, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inverted " << c.t.inverted << " value " << c.value);
        const ThresholdRamps r = c.t.blend(c.value);
        EXPECT_NEAR(r.warn, c.warn, 1e-9);
        EXPECT_NEAR(r.critical, c.critical, 1e-9);
        // The tolerance above would let a ramp stray slightly out of range, so the bounds are
        // checked exactly, because the ramps serve as mixing fractions.
        EXPECT_GE(r.warn, 0);
        EXPECT_LE(r.warn, 1);
        EXPECT_GE(r.critical, 0);
        EXPECT_LE(r.critical, 1);
    }
    // Equal limits give equal ramps everywhere.
    const Thresholds equal{0.8, 0.8, false};
    // 0.74 and 0.76 lie inside the ramp that ends at 0.8, so the comparison also covers values
    // between 0 and 1.
    for (double v : {0.7, 0.74, 0.76, 0.8, 0.9}) {
        const ThresholdRamps r = equal.blend(v);
        EXPECT_EQ(r.warn, r.critical) << v;
    }
}

TEST(ThresholdsTest, EqualityComparesAllThreeFields)
{
    EXPECT_EQ((Thresholds{0.7, 0.9, false}), (Thresholds{0.7, 0.9, false}));
    EXPECT_NE((Thresholds{0.7, 0.9, false}), (Thresholds{0.7, 0.9, true}));
    EXPECT_NE((Thresholds{0.7, 0.9, false}), (Thresholds{0.7, 0.91, false}));
    EXPECT_NE((Thresholds{0.7, 0.9, false}), (Thresholds{0.71, 0.9, false}));
}

TEST(ThresholdsTest, EndColorFollowsTheRamps)
{
    const Thresholds t{0.75, 0.9, false};
    // The alpha of 0.7 makes it visible that mixing moves opacity along with the hue.
    const RGBAColor blue{0.2, 0.4, 0.9, 0.7};
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const RGBAColor warn = dark ? Theme::Status::warnPair().dark : Theme::Status::warnPair().light;
        const RGBAColor critical = dark ? Theme::Status::criticalPair().dark : Theme::Status::criticalPair().light;
        // Below both ramps, and for a value that is not a number: the colour itself.
        EXPECT_EQ(t.endColor(blue, 0.5, scheme), blue);
        EXPECT_EQ(t.endColor(blue, 0.67, scheme), blue);
        EXPECT_EQ(t.endColor(blue, nan, scheme), blue);
        // Half way up the warn ramp: half way to warn in OKLCh.
        EXPECT_EQ(t.endColor(blue, 0.71, scheme), mixHue(blue, warn, t.blend(0.71).warn));
        // Warn ramp full, critical half: from warn half way to critical.
        const RGBAColor at086 = t.endColor(blue, 0.86, scheme);
        // The order of the two mixes matters: critical goes over the result of the warn mix, not
        // over the original blue.
        EXPECT_EQ(at086, mixHue(mixHue(blue, warn, t.blend(0.86).warn), critical, t.blend(0.86).critical));
        EXPECT_NEAR(at086.a, 1, 1e-9);
        // Critical ramp full: exactly the critical colour, alpha included, whatever came in.
        EXPECT_EQ(t.endColor(blue, 0.95, scheme), critical);
        EXPECT_EQ(t.endColor(RGBAColor{0, 1, 0, 0.1}, 1, scheme), critical);
    }
}

TEST(StatusLevelTest, OrderRawValuesAndColours)
{
    EXPECT_LT(StatusLevel::ok, StatusLevel::warn);
    EXPECT_LT(StatusLevel::warn, StatusLevel::critical);
    EXPECT_EQ(statusLevelFromRaw(0), StatusLevel::ok);
    EXPECT_EQ(statusLevelFromRaw(2), StatusLevel::critical);
    // Raw values just outside the range give no level rather than the nearest one.
    EXPECT_EQ(statusLevelFromRaw(3), std::nullopt);
    EXPECT_EQ(statusLevelFromRaw(-1), std::nullopt);

    EXPECT_EQ(statusColor(StatusLevel::critical), Theme::Status::criticalPair().dynamic());
    EXPECT_EQ(statusColor(StatusLevel::ok), Theme::Status::okPair().dynamic());
    EXPECT_EQ(statusInk(StatusLevel::warn), Theme::Status::warnInk().dynamic());
    const views::ColorPair soft = statusSoft(StatusLevel::warn);
    // The soft variant keeps the warn colour's channels and changes just the alpha, which is a
    // little stronger in the dark scheme.
    EXPECT_DOUBLE_EQ(soft.dark.a, 0.2);
    EXPECT_DOUBLE_EQ(soft.light.a, 0.16);
    EXPECT_DOUBLE_EQ(soft.dark.r, Theme::Status::warnPair().dark.r);
    EXPECT_DOUBLE_EQ(soft.light.g, Theme::Status::warnPair().light.g);
}

} // namespace thresholds_test
} // namespace qelvane
