#include "PanelRootHarness.h"
#include "Platform/Views/Host.h"
#include "Platform/Views/ManualAnimationClock.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Transaction.h"
#include "Platform/Views/Transition.h"
#include "Platform/Views/TestViews.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Root/StandInPages.h"
#include "UI/Screens/Root/TabSlide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace qelvane;
using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

constexpr Size kArea{376, 300};

// One page per tab, stacked at the top, each coming and going with the tab slide.
struct TabPages {
    const PanelNavigation* nav;
    bool reduceMotion = false;
    bool operator==(const TabPages& o) const { return nav == o.nav && reduceMotion == o.reduceMotion; }
    View body(Ctx&) const
    {
        View page = Box(100, 40).transition(TabSlide::forPage(*nav, reduceMotion)).id(Key(std::string(rawValue(nav->tab.get()))));
        return ZStack(Alignment::top(), {page});
    }
};

struct SlideFixture {
    PanelNavigation nav;
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(5.0);
    std::unique_ptr<Host> host;
    explicit SlideFixture(PanelTab first, bool reduceMotion = false)
    {
        nav.tab.set(first);
        host = std::make_unique<Host>(TabPages{&nav, reduceMotion});
        host->setClock(clock);
        host->update(kArea);
    }
    Node& stack() { return at(*host->root(), {0}); }
    void go(PanelTab tab, double direction)
    {
        withAnimation(Animation::linear(0.2), [&] {
            nav.tabDirection.set(direction);
            nav.tab.set(tab);
        });
        host->update(kArea);
    }
    // Presented values of a slide's page: the opacity wraps the offset.
    double opacity(const Node& page) { return host->presented(*page.child(0), AnimationSlot::effect).value_or(AnimatableVector{{1}, 1}).v[0]; }
    double shift(const Node& page) { return host->presented(*page.child(0)->child(0), AnimationSlot::effect).value_or(AnimatableVector{{0, 0}, 2}).v[0]; }
    Node& arriving() { return *stack().child(0); }
    Node& leaving() { return *stack().departing().at(0).node; }
};

} // namespace

TEST(TabSlideTest, PagesSlideInTheTabBarsDirection)
{
    struct Case {
        PanelTab from, to;
        double direction;
    };
    for (const Case c : {Case{PanelTab::processes, PanelTab::settings, 1}, Case{PanelTab::settings, PanelTab::overview, -1}}) {
        SCOPED_TRACE(std::string(rawValue(c.to)));
        SlideFixture f(c.from);
        f.go(c.to, c.direction);
        ASSERT_EQ(f.stack().departing().size(), 1u);
        // The first frame: the new page 16 pt over on the far side, the old one in place, fading out.
        EXPECT_NEAR(f.shift(f.arriving()), 16 * c.direction, 1e-9);
        EXPECT_NEAR(f.opacity(f.arriving()), 0, 1e-9);
        EXPECT_NEAR(f.shift(f.leaving()), 0, 1e-9);
        f.clock->setTime(5.1);
        EXPECT_NEAR(f.shift(f.arriving()), 8 * c.direction, 1e-9);
        EXPECT_NEAR(f.shift(f.leaving()), -8 * c.direction, 1e-9);
        EXPECT_NEAR(f.opacity(f.leaving()), 0.5, 1e-9);
        f.clock->setTime(5.2 - 1e-6);
        EXPECT_NEAR(f.shift(f.leaving()), -16 * c.direction, 1e-3);
        f.clock->setTime(5.21);
        EXPECT_TRUE(f.stack().departing().empty());
        EXPECT_FALSE(f.host->isAnimating()) << "nothing runs once the slide has settled";
        EXPECT_NEAR(f.shift(f.arriving()), 0, 1e-9);
    }
}

TEST(TabSlideTest, ReduceMotionCrossFadesWithoutShift)
{
    SlideFixture f(PanelTab::processes, true);
    f.go(PanelTab::settings, 1);
    ASSERT_EQ(f.stack().departing().size(), 1u);
    f.clock->setTime(5.1);
    // The built-in fade: transition → effect, nothing offset.
    Node& in = f.arriving();
    EXPECT_NEAR(f.host->presented(*in.child(0), AnimationSlot::effect)->v[0], 0.5, 1e-9);
    EXPECT_TRUE(in.child(0)->child(0)->children().empty()) << "the page itself, no shift";
}

namespace {

// Pages still playing their exit anywhere in the tree.
std::size_t departingPages(const Node& node)
{
    std::size_t n = node.departing().size();
    for (const auto& child : node.children())
        n += departingPages(*child);
    return n;
}

// The frame of the page labelled `label` (not the tab bar's button of the same name).
std::optional<Rect> pageFrame(const Host& host, const std::string& label)
{
    std::optional<Rect> found;
    const std::function<void(const std::vector<SemanticElement>&)> walk = [&](const std::vector<SemanticElement>& elements) {
        for (const auto& e : elements) {
            if (e.label == label && e.frame.width > 300)
                found = e.frame;
            walk(e.children);
        }
    };
    walk(semanticsOf(host));
    return found;
}

} // namespace

TEST(TabSlideTest, LivePanelSlidesTheOldPageOutOnATabClick)
{
    uitest::PanelHarness h;
    auto clock = std::make_shared<ManualAnimationClock>(10);
    h.mountAt(PanelRootView{}, {376, 600}, h.env());
    h.host->setClock(clock);
    PanelRootView::select(h.nav(), PanelTab::shop, false);
    h.settle();
    EXPECT_EQ(h.nav().tabDirection.peek(), 1);
    EXPECT_GE(departingPages(*h.host->root()), 1u) << "the Overview leaves while the Shop comes in";
    clock->setTime(12);
    h.settle();
    EXPECT_EQ(departingPages(*h.host->root()), 0u);
    EXPECT_TRUE(pageFrame(*h.host, "Shop")) << "the Shop's page at rest";
    EXPECT_FALSE(pageFrame(*h.host, "Overview"));
}
