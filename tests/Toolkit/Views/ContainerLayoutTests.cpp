#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Preferences.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/Stack.h"

#include <gtest/gtest.h>

namespace container_layout_test {

using namespace qelvane::views;
using namespace qelvane::views::test;

TEST(ContainerLayout, ViewThatFitsPicksTheFirstThatFitsElseTheLast)
{
    struct Case {
        double offer;
        double width;
    };
    for (const Case c : {Case{200, 150}, Case{120, 100}, Case{40, 60}}) {
        Host host(ViewThatFits(Axes::horizontal, {Box(150, 10), Box(100, 10), Box(60, 10)}));
        EXPECT_EQ(host.update(Proposal{c.offer, 10.0}).width, c.width) << c.offer;
    }
}

TEST(ContainerLayout, FlexibleGridSharesTheWidthAndRowsTakeTheTallestCell)
{
    Host host(Grid({GridItem::flexible(), GridItem::flexible()}, 10, 6, {Box(20, 10), Box(20, 30), Box(20, 12)},
                   Alignment::topLeading()));
    EXPECT_EQ(host.update(Proposal{210.0, std::nullopt}), (Size{210, 30 + 6 + 12}));
    EXPECT_EQ(at(*host.root(), {1}).frame(), (Rect{110, 0, 20, 30}));
    EXPECT_EQ(at(*host.root(), {2}).frame(), (Rect{0, 36, 20, 12}));
}

TEST(ContainerLayout, GridFixedColumnsComeOffTheTopAndIdealUsesWidestCells)
{
    Host host(Grid({GridItem::fixed(40), GridItem::flexible(10, 200)}, 4, 0,
                   {Box(5, 5), Flexible(0, 70, 1000, 5), Box(5, 5), Flexible(0, 90, 1000, 5)}));
    EXPECT_EQ(host.update(Proposal{}), (Size{40 + 4 + 90, 10}));
    EXPECT_EQ(host.update(Proposal{500.0, std::nullopt}).width, 40 + 4 + 200) << "flexible capped at its maximum";
}

TEST(ContainerLayout, ScrollViewClampsItsOffsetAndScrollsToAKeyedChild)
{
    ScrollController scroll;
    std::vector<View> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(Box(50, 40).id(i));
    Host host(ScrollView(Axis::vertical, VStack(HAlign::leading, 0, rows), &scroll));
    EXPECT_EQ(host.update(Proposal{100.0, 100.0}), (Size{100, 100}));
    Node& content = at(*host.root(), {0});
    EXPECT_EQ(content.frame(), (Rect{25, 0, 50, 400}));

    scroll.scrollTo(5, UnitPoint::top());
    EXPECT_TRUE(host.needsUpdate());
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 200);
    EXPECT_EQ(content.frame().y, -200);
    EXPECT_EQ(frameIn(*content.child(5), {}).y, 0);

    scroll.scrollTo(5, UnitPoint::center());
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 200 - 30);

    scroll.scrollTo(9, UnitPoint::top()); // cannot go past the end
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 300);
    scroll.setOffset(-50);
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(content.frame().y, 0);
}

// A part brought into sight moves the page the least: up to its end when that is below the view (less what
// a footer hides), to its top when it starts above the view or is longer than what shows; not at all when
// it shows whole.
TEST(ContainerLayout, RevealScrollsTheLeastThatShowsAKeyedChildAboveTheHiddenEnd)
{
    ScrollController scroll;
    std::vector<View> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(Box(50, i == 8 ? 140 : 40).id(i)); // row 8 is longer than the view
    Host host(ScrollView(Axis::vertical, VStack(HAlign::leading, 0, rows), &scroll)
                  .environment<ScrollRevealInsetKey>(20));
    host.update(Proposal{100.0, 100.0});
    const struct {
        int key;
        double from;
        double to;
    } cases[] = {
        {1, 0, 0}, // shows whole
        {2, 0, 40}, // its end (120) above the 20 pt hidden at the bottom
        {3, 0, 80},
        {0, 150, 0}, // starts above the view
        {8, 0, 320}, // longer than the 80 pt that show: its top
        {6, 200, 200},
    };
    for (const auto& c : cases) {
        scroll.setOffset(c.from);
        host.update(Proposal{100.0, 100.0});
        scroll.reveal(c.key);
        EXPECT_TRUE(host.needsUpdate());
        host.update(Proposal{100.0, 100.0});
        EXPECT_EQ(scroll.offset(), c.to) << "row " << c.key << " from " << c.from;
    }
}

// A page coming back where it was left: the offset waits for the content to grow long enough, clamped only
// when it never does; a scroll of the user's own ends the wait.
TEST(ContainerLayout, AnOffsetAfterLayoutWaitsForTheContentToGrowToIt)
{
    ScrollController scroll;
    qelvane::Observable<int> rows{2};
    struct Page {
        qelvane::Observable<int>* rows;
        bool operator==(const Page&) const = default;
        View body(qelvane::views::Ctx&) const
        {
            std::vector<View> out;
            for (int i = 0; i < rows->get(); ++i)
                out.push_back(Box(50, 40).id(i));
            return VStack(HAlign::leading, 0, out);
        }
    };
    Host host(ScrollView(Axis::vertical, View(Page{&rows}), &scroll));
    host.update(Proposal{100.0, 100.0});
    scroll.setOffsetAfterLayout(180);
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 0) << "80 pt of content cannot scroll";
    rows.set(5); // 200 pt: up to 100
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 100);
    rows.set(10); // 400 pt: 180 fits
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 180);
    rows.set(2);
    host.update(Proposal{100.0, 100.0});
    rows.set(10);
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 0) << "once reached, the offset is the scroll view's own again";

    scroll.setOffsetAfterLayout(250);
    rows.set(4);
    host.update(Proposal{100.0, 100.0});
    scroll.scrollBy(10); // the user scrolls
    rows.set(10);
    host.update(Proposal{100.0, 100.0});
    EXPECT_EQ(scroll.offset(), 60) << "where the user left it, not the offset waited for";
}

TEST(ContainerLayout, GeometryReaderBuildsFromItsSizeAndNamedSpacesMeasureFrames)
{
    Rect seen;
    Host host(VStack(HAlign::leading, 0, {Box(10, 15), GeometryReader([&](const GeometryProxy& g) {
                                                           seen = g.frame("card");
                                                           return Box(g.size.width / 2, 5);
                                                       }).frame(80, 20)})
                  .padding(7)
                  .coordinateSpace("card")
                  .padding(100));
    host.update(Proposal{});
    EXPECT_EQ(seen, (Rect{7, 22, 80, 20}));
    EXPECT_EQ(at(*host.root(), {0, 0, 0, 1, 0, 0}).frame(), (Rect{0, 0, 40, 5}));
}

TEST(ContainerLayout, GeometryChangeFiresOnlyWhenTheFrameMoves)
{
    std::vector<double> heights;
    auto make = [&](double h) {
        return VStack(HAlign::leading, 0,
                      {Box(10, h).onGeometryChange([&](const Rect& r) { heights.push_back(r.height); })});
    };
    Host host(make(30));
    host.update(Proposal{});
    host.update(Proposal{});
    host.setRoot(make(50));
    host.update(Proposal{});
    EXPECT_EQ(heights, (std::vector<double>{30, 50}));
}

namespace {
struct TallestKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& acc, const Value& next) { acc = std::max(acc, next); }
};
} // namespace

TEST(ContainerLayout, PreferencesCombineUpTheTree)
{
    double tallest = -1;
    Host host(onPreferenceChange<TallestKey>(
        VStack({preference<TallestKey>(Box(1, 1), 12), HStack({preference<TallestKey>(Box(1, 1), 40)})}),
        [&](const double& v) { tallest = v; }));
    host.update(Proposal{});
    EXPECT_EQ(tallest, 40);
}

namespace {
// Places children on a diagonal, each at (i * step, i * step).
class Diagonal final : public Layout {
public:
    explicit Diagonal(double step) : m_step(step) {}
    Size sizeThatFits(const Proposal&, const std::vector<LayoutSubview>& subs) const override
    {
        Size s;
        for (std::size_t i = 0; i < subs.size(); ++i) {
            const Size c = subs[i].sizeThatFits({});
            s = {std::max(s.width, m_step * i + c.width), std::max(s.height, m_step * i + c.height)};
        }
        return s;
    }
    void placeSubviews(const Rect& b, const std::vector<LayoutSubview>& subs) const override
    {
        for (std::size_t i = 0; i < subs.size(); ++i)
            subs[i].place({b.x + m_step * i, b.y + m_step * i}, UnitPoint::topLeading(), {});
    }

private:
    double m_step;
};
} // namespace

TEST(ContainerLayout, CustomLayoutMeasuresAndPlaces)
{
    Host host(CustomLayout(std::make_shared<Diagonal>(25), {Box(10, 10), Box(30, 5), Box(10, 10)}));
    EXPECT_EQ(host.update(Proposal{}), (Size{60, 60}));
    EXPECT_EQ(at(*host.root(), {1}).frame(), (Rect{25, 25, 30, 5}));
}

TEST(ContainerLayout, GeometryReaderContentFollowsWhatItReads)
{
    qelvane::Observable<double> share{0.25};
    Host host(
        GeometryReader([&](const GeometryProxy& g) { return Box(g.size.width * share.get(), 5); }).frame(100, 10));
    host.update(Proposal{});
    EXPECT_EQ(at(*host.root(), {0, 0}).frame().width, 25);
    share.set(0.5);
    EXPECT_TRUE(host.needsUpdate());
    host.update(Proposal{});
    EXPECT_EQ(at(*host.root(), {0, 0}).frame().width, 50);
}

} // namespace container_layout_test
