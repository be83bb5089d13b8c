#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace frame_layout_test {

using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

// A box whose width follows an observable, in a component of its own: a card's changing value.
struct Reading {
    const qelvane::Observable<double>* width;
    const qelvane::Observable<double>* height = nullptr;
    bool operator==(const Reading&) const = default;
    View body(Ctx&) const { return Box(width->get(), height ? height->get() : 10); }
};

// A reading shown as text in a component of its own: "12" and "34" take the same room, "1234" more.
struct TextReading {
    const qelvane::Observable<std::string>* text;
    bool operator==(const TextReading&) const = default;
    View body(Ctx&) const { return Text(text->get()).monospacedDigit().fixedSize(); }
};

bool within(const Node& node, const Node& top)
{
    for (const Node* n = &node; n; n = n->parent())
        if (n == &top)
            return true;
    return false;
}

struct FrameCase {
    const char* name;
    View::Flex flex;
    Proposal proposal;
    Size expected;
    double childX;
};

} // namespace

TEST(FrameLayout, FlexibleFramesClampTheProposalAndTheReport)
{
    const FrameCase cases[] = {
        {"max inf stretches to the offer", {.maxWidth = kInfinity}, {300.0, 40.0}, {300, 20}, 125},
        {"max inf hugs for an ideal probe", {.maxWidth = kInfinity}, {}, {50, 20}, 0},
        {"max caps the offer", {.maxWidth = 120}, {300.0, 40.0}, {120, 20}, 35},
        {"min grows a small child", {.minWidth = 100}, {300.0, 40.0}, {100, 20}, 25},
        {"min never exceeds the offer unless forced", {.minWidth = 100}, {80.0, 40.0}, {100, 20}, 25},
        {"ideal answers an unset offer", {.idealWidth = 70}, {}, {50, 20}, 0},
        {"top-leading alignment",
         {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()},
         {300.0, 40.0},
         {300, 40},
         0},
    };
    for (const auto& c : cases) {
        Host host(Box(50, 20).frame(c.flex));
        EXPECT_EQ(host.update(c.proposal), c.expected) << c.name;
        EXPECT_EQ(at(*host.root(), {0}).frame().x, c.childX) << c.name;
    }
}

TEST(FrameLayout, FixedFrameProposesItsSizeAndCentresTheChild)
{
    Host host(Flexible(10, 30, 60, 8).frame(100, 40));
    EXPECT_EQ(host.update(Proposal{500.0, 500.0}), (Size{100, 40}));
    EXPECT_EQ(at(*host.root(), {0}).frame(), (Rect{20, 16, 60, 8}));
}

TEST(FrameLayout, FixedFrameOnOneAxisPassesTheOtherThrough)
{
    Host host(Flexible(10, 30, 60, 8).frame(std::nullopt, 40, Alignment::bottomLeading()));
    EXPECT_EQ(host.update(Proposal{45.0, 500.0}), (Size{45, 40}));
    EXPECT_EQ(at(*host.root(), {0}).frame(), (Rect{0, 32, 45, 8}));
}

TEST(FrameLayout, PaddingInsetsTheOfferAndGrowsTheAnswer)
{
    Host host(Flexible(0, 30, 1000, 10).padding({1, 2, 3, 4}));
    EXPECT_EQ(host.update(Proposal{100.0, 100.0}), (Size{100, 14}));
    EXPECT_EQ(at(*host.root(), {0}).frame(), (Rect{2, 1, 94, 10}));
    EXPECT_EQ(host.update(Proposal{}), (Size{36, 14}));
}

TEST(FrameLayout, FixedSizeAnswersTheIdealWhateverTheOffer)
{
    Host host(HStack(VAlign::top, 0, {Flexible(0, 80, 1000, 10).fixedSize(), Flexible(0, 80, 1000, 10)}));
    host.update(Proposal{100.0, 10.0});
    EXPECT_EQ(at(*host.root(), {0}).frame().width, 80);
    EXPECT_EQ(at(*host.root(), {1}).frame(), (Rect{80, 0, 20, 10}));
}

TEST(FrameLayout, BackgroundIsOfferedThePrimarySize)
{
    Host host(Box(40, 10).padding(5).background(Flexible(0, 1, 1000, 1), Alignment::top()));
    EXPECT_EQ(host.update(Proposal{}), (Size{50, 20}));
    EXPECT_EQ(at(*host.root(), {1}).frame(), (Rect{0, 0, 50, 1}));
}

TEST(FrameLayout, AspectRatioFitsTheLargestRectangle)
{
    Host host(Flexible(0, 1, 1000, 1).frame({.maxWidth = kInfinity}).aspectRatio(2));
    EXPECT_EQ(host.update(Proposal{300.0, 100.0}), (Size{200, 1}));
}

} // namespace frame_layout_test

namespace frame_layout_test {

TEST(FrameLayout, AChangeInsideAFrameOfFixedSizeMeasuresOnlyInsideIt)
{
    // A page of two cards; the first shows a reading. Fixed in both lengths the card's size cannot follow
    // its content, so nothing above it is measured again; fixed in width alone, its height may, and the page
    // is measured again when it does (a taller reading), not when it holds (a wider one).
    struct Case {
        const char* name;
        bool heightFixed;
        bool taller;
    };
    for (const Case& c : {Case{"fixed size", true, false}, Case{"fixed width, wider", false, false},
                          Case{"fixed width, taller", false, true}}) {
        SCOPED_TRACE(c.name);
        qelvane::Observable<double> width{20}, height{10};
        const auto card = [&](View content) {
            return c.heightFixed ? std::move(content).frame(100, 30) : std::move(content).frame(100, std::nullopt);
        };
        Host host(VStack(HAlign::leading, 4,
                         {card(HStack(VAlign::center, 2, {View(Reading{&width, &height}), Box(10, 10)})),
                          card(HStack(VAlign::center, 2, {Box(30, 10), Box(10, 10)}))})
                      .padding(8));
        host.update(Size{200, 100});
        std::vector<const Node*> measured;
        host.setWorkProbe([&](Host::Work work, const Node& n) {
            if (work == Host::Work::measure)
                measured.push_back(&n);
        });
        width.set(40);
        if (c.taller)
            height.set(14);
        host.update(Size{200, 100});
        host.setWorkProbe(nullptr);

        const Node& first = at(*host.root(), {0, 0});
        ASSERT_FALSE(measured.empty());
        bool outside = false;
        for (const Node* n : measured)
            outside = outside || !within(*n, first);
        EXPECT_EQ(outside, c.taller);
        if (c.heightFixed) {
            for (const Node* n : measured)
                EXPECT_NE(n, &first) << "the card keeps its size";
        }
        // Laid out anew all the same: the box beside the reading moved over.
        EXPECT_EQ(at(*host.root(), {0, 0, 0, 1}).frame().x, 42);
        EXPECT_EQ(at(*host.root(), {0, 0, 0, 0}).frame().width, 40);
        EXPECT_EQ(at(*host.root(), {0, 1}).frame().y, c.heightFixed ? 30 + 4 : c.taller ? 14 + 4 : 10 + 4);
    }
}

TEST(FrameLayout, AChangedTextMeasuresTheViewsAroundItOnlyWhenItsSizeChanges)
{
    // Unframed rows on a page: nothing above the reading stops a change of size, so what is measured again
    // follows from whether the reading answers as before.
    qelvane::Observable<std::string> text{"12"};
    Host host(VStack(HAlign::leading, 4,
                     {HStack(VAlign::center, 2, {View(TextReading{&text}), Box(10, 10)}),
                      HStack(VAlign::center, 2, {Box(30, 10), Box(10, 10)})})
                  .padding(8));
    host.update(Size{200, 100});
    Node& row = at(*host.root(), {0, 0});
    const Node& reading = at(row, {0});
    const auto measuredBy = [&](const std::string& next) {
        std::vector<const Node*> measured;
        host.setWorkProbe([&](Host::Work work, const Node& n) {
            if (work == Host::Work::measure)
                measured.push_back(&n);
        });
        text.set(next);
        host.update(Size{200, 100});
        host.setWorkProbe(nullptr);
        return measured;
    };

    // The same room: only the text is measured again, and the views around it are left as they were.
    const double boxX = at(row, {1}).frame().x;
    std::vector<const Node*> measured = measuredBy("34");
    ASSERT_FALSE(measured.empty());
    for (const Node* n : measured)
        EXPECT_TRUE(within(*n, reading) && n != &reading) << typeid(n->desc()).name();
    EXPECT_EQ(at(row, {1}).frame().x, boxX);

    // More room: the row and the page are measured again, and the box moves over.
    measured = measuredBy("1234");
    bool page = false, rowMeasured = false;
    for (const Node* n : measured) {
        page = page || n == host.root();
        rowMeasured = rowMeasured || n == &row;
    }
    EXPECT_TRUE(page);
    EXPECT_TRUE(rowMeasured);
    EXPECT_GT(at(row, {1}).frame().x, boxX);
}

} // namespace frame_layout_test
