/*
 * Pins the spinner's fixed sizes and its angle over time, one turn a second wrapped into a single
 * circle: 12.5 s gives half a turn, pi, and -0.25 s gives three quarters, 1.5 pi.
 */
#include "UI/DesignSystem/Components/ProgressSpinner.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace qelvane;

TEST(ProgressSpinner, TurnsOnceASecondAndKeepsItsSizes)
{
    EXPECT_DOUBLE_EQ(ProgressSpinner::angle(0), 0);
    EXPECT_DOUBLE_EQ(ProgressSpinner::angle(0.25), std::numbers::pi / 2);
    EXPECT_NEAR(ProgressSpinner::angle(12.5), std::numbers::pi, 1e-9);
    EXPECT_NEAR(ProgressSpinner::angle(-0.25), 1.5 * std::numbers::pi, 1e-9);
    EXPECT_EQ(ProgressSpinner::diameter(ProgressSpinner::Size::mini), 10);
    EXPECT_EQ(ProgressSpinner::diameter(ProgressSpinner::Size::small), 14);
    EXPECT_EQ(ProgressSpinner::lineWidth(ProgressSpinner::Size::mini), 1.5);
    EXPECT_EQ(ProgressSpinner::lineWidth(ProgressSpinner::Size::small), 1.75);
}
