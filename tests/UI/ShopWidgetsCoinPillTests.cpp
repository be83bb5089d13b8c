#include "Platform/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/Components/CoinPill.h"
#include "ViewHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// A coin pill whose balance and bump come from observables; it reports whether it is popped.
struct PillProbe {
    const Observable<int>* balance = nullptr;
    const Observable<int>* bump = nullptr;
    bool reduceMotion = false;
    bool operator==(const PillProbe&) const = default;
    views::View body(views::Ctx&) const
    {
        return views::View(CoinPill{balance->get(), bump->get()}).environment<views::ReduceMotionKey>(reduceMotion);
    }
};

struct ShopWidgetsCoinPill : ::testing::Test {
    uitest::ViewHarness h;
    Observable<int> balance{1250};
    Observable<int> bump{0};
    void mount(bool reduceMotion = false) { h.mount(views::View(PillProbe{&balance, &bump, reduceMotion})); }
};

TEST_F(ShopWidgetsCoinPill, PopsOnlyForAChangedBump)
{
    mount();
    h.advance(durationFromSeconds(2));
    const std::size_t atRest = h.loop.pendingTimerCount(); // the ticker's own, if any
    balance.set(1300);
    h.update();
    h.advance(durationFromSeconds(2));
    EXPECT_EQ(h.loop.pendingTimerCount(), atRest); // a new balance alone does not pop
    bump.set(1);
    h.update();
    EXPECT_GE(h.loop.pendingTimerCount(), atRest + 2); // the rise and the spring back
    h.advance(durationFromSeconds(CoinPill::popRise + 0.01));
    h.advance(durationFromSeconds(2));
    EXPECT_EQ(h.loop.pendingTimerCount(), atRest); // settled
}

TEST_F(ShopWidgetsCoinPill, ReduceMotionNeverPops)
{
    mount(true);
    h.advance(durationFromSeconds(2));
    const std::size_t atRest = h.loop.pendingTimerCount();
    bump.set(1);
    h.update();
    EXPECT_EQ(h.loop.pendingTimerCount(), atRest);
}

} // namespace
} // namespace qelvane
