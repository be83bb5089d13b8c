#include "FormHarness.h"

#include "Support/ShownTexts.h"

#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/Components/FormSection.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace form_layout_test {

using uitest::AnimationSpy;
using uitest::FormHarness;
using views::Env;
using views::Rect;
using views::View;

const views::ColorPair kTint{gfx::Color{0.9, 0.3, 0.5, 1}};

// ---- Rows and tiles

TEST(FormIconTileMath, RadiusAndSymbolScaleWithTheTile)
{
    struct Case {
        double size, radius, symbol;
    };
    for (const Case& c : std::vector<Case>{{20, 5.4, 10.4}, {40, 10.8, 20.8}, {10, 2.7, 5.2}}) {
        SCOPED_TRACE(c.size);
        EXPECT_NEAR(FormIconTile::cornerRadius(c.size), c.radius, 1e-9);
        EXPECT_NEAR(FormIconTile::symbolSize(c.size), c.symbol, 1e-9);
    }
}

struct RowTest : testing::Test {
    FormHarness h;

    views::Size layOut(View row, double width)
    {
        h.mountIdeal(std::move(row));
        return h.host->update(views::Proposal{width, std::nullopt});
    }
};

TEST_F(RowTest, ATintLeadsWithA20PointTileAndNoTintWithA16PointGlyph)
{
    EXPECT_EQ(layOut(FormRow{.symbol = "bolt.fill", .tint = kTint, .title = "Tray text"}, 300).height, 36);
    ASSERT_NE(h.component<FormIconTile>(), nullptr);
    EXPECT_EQ(h.component<FormIconTile>()->windowFrame(), (Rect{12, 8, 20, 20}));
    EXPECT_EQ(h.component<FormGlyph>(), nullptr);

    EXPECT_EQ(layOut(FormRow{.symbol = "bolt.fill", .title = "Tray text"}, 300).height, 36);
    ASSERT_NE(h.component<FormGlyph>(), nullptr);
    EXPECT_EQ(h.component<FormGlyph>()->windowFrame().width, 16);
    EXPECT_EQ(h.component<FormIconTile>(), nullptr);

    // A caption adds a line; the row grows past its minimum only when it must.
    const double captioned =
        layOut(FormRow{.symbol = "bolt.fill", .tint = kTint, .title = "Tray text", .caption = "Beside the mascot"}, 300)
            .height;
    EXPECT_GE(captioned, 36);
    EXPECT_LT(captioned, 48);
}

TEST_F(RowTest, AWideTrailingControlKeepsItsWidthWith28PointsBeforeIt)
{
    const auto trailing = [] { return views::Shape::rect().fill(gfx::Color::black()).frame(200, 20).id("trailing"); };
    const std::string title = "A title long enough to want more room than the row has left";
    layOut(FormRow{.symbol = "bolt.fill",
                   .tint = kTint,
                   .title = title,
                   .caption = "And a caption under it",
                   .trailing = trailing},
           320);
    const Rect control = h.keyed("trailing")->windowFrame();
    EXPECT_EQ(control.width, 200);
    EXPECT_EQ(control.x + control.width, 320 - 12);
    for (const std::string& text : {title, std::string("And a caption under it")}) {
        const views::Node* node = h.text(text);
        ASSERT_NE(node, nullptr);
        const Rect f = node->windowFrame();
        EXPECT_LE(f.x + f.width + 28, control.x + 1e-9) << text;
    }
}

TEST_F(RowTest, BesideAWideControlTheTitleWrapsAtItsFullSize)
{
    const auto trailing = [] { return views::Shape::rect().fill(gfx::Color::black()).frame(150, 20).id("trailing"); };
    const std::string title = "Show the busiest app beside the mascot";
    const double rowHeight =
        layOut(FormRow{.symbol = "bolt.fill", .tint = kTint, .title = title, .trailing = trailing}, 360).height;
    const views::Node* node = h.text(title);
    ASSERT_NE(node, nullptr);
    const Rect f = node->windowFrame();
    EXPECT_TRUE(test::cutTexts(*h.host).empty()) << "nothing of the title is cut";
    // The same text alone in the body font at that width: as many lines, as tall, none of it shrunk.
    FormHarness alone;
    alone.mountIdeal(views::Text(title).font(Theme::Typography::body()));
    const double oneLine = alone.host->update(views::Proposal{}).height;
    const views::Size wrapped = alone.host->update(views::Proposal{f.width, std::nullopt});
    EXPECT_GE(wrapped.height, 2 * oneLine - 1e-9) << "it takes two lines or more";
    EXPECT_EQ(f.height, wrapped.height);
    EXPECT_GE(rowHeight, wrapped.height + 12) << "the row grows to hold it";
    EXPECT_EQ(h.keyed("trailing")->windowFrame().width, 150);
}

TEST_F(RowTest, TilesAndGlyphsAreHiddenFromAssistiveTechnology)
{
    for (bool tinted : {true, false}) {
        layOut(FormRow{.symbol = "bolt.fill",
                       .tint = tinted ? std::optional(kTint) : std::nullopt,
                       .title = "Tray text",
                       .caption = "Beside the mascot",
                       .trailing = [] { return views::Text("On"); }},
               300);
        std::vector<std::string> labels;
        for (const auto& e : views::semanticsOf(*h.host)) {
            labels.push_back(e.label);
            EXPECT_FALSE(e.traits & views::AccessibilityTraits::isImage);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"Tray text", "Beside the mascot", "On"}));
    }
}

// ---- Sections

View row(const std::string& title) { return View(FormRow{.symbol = "bolt.fill", .title = title}); }

TEST(SectionTest, HeadingAndFootnoteSit5PointsFromTheCard)
{
    FormHarness h;
    h.mountIdeal(View(FormSection{.title = "General", .footer = "A footnote", .content = [] {
                                      return views::Children{row("One"), row("Two")};
                                  }}));
    h.host->update(views::Proposal{300.0, std::nullopt});
    const Rect card = h.component<FormCardBackground>()->windowFrame();
    const Rect heading = h.text("General")->windowFrame();
    const Rect footnote = h.text("A footnote")->windowFrame();
    EXPECT_EQ(card.height, 72);
    EXPECT_NEAR(card.y - (heading.y + heading.height), 5, 1e-9);
    EXPECT_NEAR(footnote.y - (card.y + card.height), 5, 1e-9);
    EXPECT_EQ(heading.x, 4);
    EXPECT_EQ(footnote.x, 4);

    // Bare: only the card.
    h.mountIdeal(View(FormSection{.content = [] { return views::Children{row("One")}; }}));
    const views::Size bare = h.host->update(views::Proposal{300.0, std::nullopt});
    EXPECT_EQ(bare.height, 36);
    EXPECT_EQ(h.component<FormCardBackground>()->windowFrame(), (Rect{0, 0, 300, 36}));
}

TEST(SectionTest, ALongFootnoteWrapsWhole)
{
    FormHarness h;
    const std::string footer = "Qelvane starts with your desktop session and keeps its mascot in the tray, where it "
                               "shows the busiest metric; turning the text off leaves only the mascot.";
    h.mountIdeal(View(FormSection{.footer = footer, .content = [] { return views::Children{row("One")}; }}));
    h.host->update(views::Proposal{200.0, std::nullopt});
    const Rect one = h.text(footer)->windowFrame();
    EXPECT_LE(one.width, 192);
    // Its height is what the whole text needs at that width, however many lines that takes.
    FormHarness alone;
    alone.mountIdeal(views::Text(footer).font(Theme::Typography::micro()));
    const views::Size needed = alone.host->update(views::Proposal{192.0, std::nullopt});
    EXPECT_GE(needed.height, 3 * 11);
    EXPECT_EQ(one.height, needed.height);
}

struct DisclosureTest : testing::Test {
    FormHarness h;
    Observable<bool> expanded{false};
    int built = 0;

    void mount(Env env = {})
    {
        h.mountIdeal(View(FormDisclosureSection{.symbol = "gearshape.fill",
                                                .title = "Advanced",
                                                .summary = "3 changed",
                                                .isExpanded = {&expanded},
                                                .content =
                                                    [this] {
                                                        ++built;
                                                        return views::Children{row("One"), row("Two")};
                                                    }})
                         .frame(300, std::nullopt, views::Alignment::top()),
                     std::move(env));
    }
    Rect card() const { return h.component<FormCardBackground>()->windowFrame(); }
    void clickHeader() { h.click({150, 20}); }
};

TEST_F(DisclosureTest, AClosedSectionIsItsHeaderAndNeverBuildsItsRows)
{
    mount();
    h.pass(std::chrono::seconds(1));
    EXPECT_EQ(card().height, 40);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(h.text("One"), nullptr);

    AnimationSpy<bool> spy(expanded);
    clickHeader();
    EXPECT_TRUE(expanded.peek());
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::smooth());
    EXPECT_GT(built, 0);
    EXPECT_EQ(card().height, 40 + 0.5 + 36 * 2);
    EXPECT_NE(h.text("3 changed"), nullptr); // the summary stays
    EXPECT_NE(h.text("One"), nullptr);

    clickHeader();
    EXPECT_FALSE(expanded.peek());
    h.pass(std::chrono::seconds(2));
    EXPECT_EQ(card().height, 40);
    const int before = built;
    h.pass(std::chrono::seconds(1));
    EXPECT_EQ(built, before);
}

TEST_F(DisclosureTest, ReduceMotionOpensWithTheFade)
{
    mount(Env().with<views::ReduceMotionKey>(true));
    AnimationSpy<bool> spy(expanded);
    clickHeader();
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::fade());
}

TEST_F(DisclosureTest, OpeningDuringAFrameCaptureHoldsTheFrozenMoment)
{
    HeroClock::capturing = true;
    HeroClock::frozenTime = 0.1;
    mount();
    AnimationSpy<bool> spy(expanded);
    clickHeader();
    HeroClock::capturing = false;
    HeroClock::frozenTime.reset();
    ASSERT_TRUE(spy.seen && *spy.seen);
    EXPECT_EQ(**spy.seen, Theme::Motion::smooth());
    HeroClock::frozenTime = 0.1;
    EXPECT_FALSE((*spy.seen)->sample(30, 1, 0, 0.001).finished);
    HeroClock::frozenTime.reset();
}

TEST_F(DisclosureTest, HoverFillsTheHeaderWithTheHoverTimings)
{
    mount();
    auto& hovered = h.local<FormDisclosureSection>().hovered;
    AnimationSpy<bool> in(hovered);
    h.move({150, 20});
    EXPECT_TRUE(hovered.peek());
    ASSERT_TRUE(in.seen && *in.seen);
    EXPECT_EQ(**in.seen, Theme::Motion::hover());
    AnimationSpy<bool> out(hovered);
    h.move({150, 80});
    EXPECT_FALSE(hovered.peek());
    ASSERT_TRUE(out.seen && *out.seen);
    EXPECT_EQ(**out.seen, Theme::Motion::hoverOut());
}

TEST_F(DisclosureTest, TheHeaderReadsAsAHeadingCollapsedOrExpanded)
{
    mount();
    auto elements = views::semanticsOf(*h.host);
    ASSERT_FALSE(elements.empty());
    EXPECT_TRUE(elements[0].traits & views::AccessibilityTraits::isHeader);
    EXPECT_EQ(elements[0].value, "Collapsed");
    EXPECT_EQ(elements[0].label, "Advanced, 3 changed");
    ASSERT_TRUE(elements[0].press);
    elements[0].press();
    h.settle();
    EXPECT_TRUE(expanded.peek());
    elements = views::semanticsOf(*h.host);
    EXPECT_EQ(elements[0].value, "Expanded");
}

} // namespace form_layout_test
} // namespace qelvane
