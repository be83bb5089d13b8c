#include "Platform/Graphics/HeadlessGui.h"
#include "Platform/Graphics/Text.h"
#include "Platform/Views/Host.h"
#include "Platform/Views/Node.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Text.h"
#include "Platform/Views/TextLayout.h"

#include <gtest/gtest.h>

namespace text_layout_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { gfx::ensureGuiApplication(); }
    const gfx::Font font = gfx::Font::system(13);
    double widthOf(const std::string& s) const { return gfx::Text::measure(s, font).width; }
};

const std::string kEllipsis = "\xE2\x80\xA6";

} // namespace

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsEveryWord) {
    const std::string text = "one two three four five six";
    const auto ideal = TextLayout::make(text, {font}, std::nullopt, std::nullopt);
    ASSERT_EQ(ideal.lines.size(), 1u);
    const auto wrapped = TextLayout::make(text, {font}, ideal.size.width * 0.6, std::nullopt);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[0].text + " " + wrapped.lines[1].text, text);
    EXPECT_LE(wrapped.size.width, ideal.size.width * 0.6);
    EXPECT_DOUBLE_EQ(wrapped.size.height, 2 * ideal.lineHeight);
}

TEST_F(TextLayoutTest, LineLimitAndHeightTruncateTheLastLine) {
    const std::string text = "one two three four five six seven eight";
    const double w = widthOf("one two three");
    for (const auto& [limit, height] : {std::pair<std::optional<int>, std::optional<double>>{1, std::nullopt},
                                        {std::nullopt, 20.0}}) {
        const auto l = TextLayout::make(text, {font, limit}, w, height);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NE(l.lines[0].text.find(kEllipsis), std::string::npos) << l.lines[0].text;
        EXPECT_LE(l.lines[0].width, w);
    }
}

TEST_F(TextLayoutTest, TruncationModesKeepTheRightEnds) {
    const std::string text = "Application Support Folder";
    const double w = widthOf("Application Sup");
    const auto tail = truncateText(text, font, w, Truncation::tail);
    const auto middle = truncateText(text, font, w, Truncation::middle);
    const auto head = truncateText(text, font, w, Truncation::head);
    EXPECT_EQ(tail.rfind("Appl", 0), 0u);
    EXPECT_EQ(tail.substr(tail.size() - kEllipsis.size()), kEllipsis);
    EXPECT_EQ(middle.rfind("Appl", 0), 0u);
    EXPECT_EQ(middle.substr(middle.size() - 3), "der");
    EXPECT_EQ(head.rfind(kEllipsis, 0), 0u);
    for (const auto& s : {tail, middle, head}) EXPECT_LE(widthOf(s), w) << s;
    EXPECT_EQ(truncateText(text, font, 1, Truncation::middle), "") << "not even the ellipsis fits";
}

TEST_F(TextLayoutTest, OneLineShrinksToTheMinimumScaleBeforeTruncating) {
    const std::string text = "Processor load";
    const double full = widthOf(text);
    const auto slight = TextLayout::make(text, {font, 1, Truncation::tail, 0.8}, full * 0.9, std::nullopt);
    EXPECT_EQ(slight.lines[0].text, text);
    EXPECT_LT(slight.font.size, 13);
    EXPECT_GE(slight.font.size, 13 * 0.8);
    const auto tight = TextLayout::make(text, {font, 1, Truncation::tail, 0.8}, full * 0.5, std::nullopt);
    EXPECT_DOUBLE_EQ(tight.font.size, 13 * 0.8);
    EXPECT_NE(tight.lines[0].text.find(kEllipsis), std::string::npos);
}

TEST_F(TextLayoutTest, StacksAlignTextsOfDifferentSizesOnTheirFirstBaseline) {
    const gfx::Font big = gfx::Font::system(30), small = gfx::Font::system(10);
    Host host(HStack(VAlign::firstTextBaseline, 4,
                     {views::Text("42").font(big), views::Text("%").font(small).padding({5, 0, 0, 0})}));
    host.update(Proposal{});
    const Node& a = *host.root()->child(0);
    const Node& b = *host.root()->child(1);
    const double ascentBig = gfx::Text::measure("42", big).ascent;
    const double ascentSmall = gfx::Text::measure("%", small).ascent;
    EXPECT_NEAR(a.frame().y + ascentBig, b.frame().y + 5 + ascentSmall, 1e-9);
    EXPECT_NEAR(a.frame().y, 0, 1e-9) << "the taller text sets the line";
}

TEST_F(TextLayoutTest, TrackingWidensTheTextAndReachesItThroughTheEnvironment) {
    const gfx::Font digits = gfx::Font::system(24, gfx::FontWeight::semibold).withTabularDigits();
    const double plain = gfx::Text::measure("1024", digits).width;
    for (double tracking : {-0.3, 2.0}) {
        const auto layout = TextLayout::make("1024", {digits.withTracking(tracking)}, std::nullopt, std::nullopt);
        EXPECT_NEAR(layout.size.width, plain + 4 * tracking, 1e-9);
        // `.tracking` on a stack styles the text inside it, over the font's own.
        Host host(HStack(VAlign::center, 0, {Text("1024")}).font(digits.withTracking(5)).tracking(tracking));
        host.update(Size{400, 100});
        // The deepest node is the text.
        const Node* node = host.root();
        while (node->child(0))
            node = node->child(0);
        EXPECT_NEAR(node->size().width, plain + 4 * tracking, 1e-6) << tracking;
    }
}

TEST_F(TextLayoutTest, AStackAtItsIdealWidthNeverCutsItsTextShort) {
    // Widths whose sums round: the stack's offer to each text misses its ideal width by a hair.
    const gfx::Font number = gfx::Font::system(40, gfx::FontWeight::semibold).withTabularDigits().withTracking(-0.3);
    const gfx::Font unit = gfx::Font::rounded(23, gfx::FontWeight::medium);
    for (const char* text : {"-7", "63", "3.7", "1024"}) {
        Host host(HStack(VAlign::firstTextBaseline, 4.8, {Text(text).font(number), Text("MB").font(unit)})
                      .lineLimit(1)
                      .fixedSize());
        host.update(Size{400, 100});
        const Node* stack = host.root();
        while (stack->children().size() == 1)
            stack = stack->child(0);
        ASSERT_EQ(stack->children().size(), 2u) << text;
        const Node* first = stack->child(0);
        while (first->child(0))
            first = first->child(0);
        EXPECT_NEAR(first->size().width, gfx::Text::measure(text, number).width, 1e-6) << text;
    }
}

// Widths are remembered between layouts: each text and font must still get its own, in any order.
TEST_F(TextLayoutTest, RememberedWidthsBelongToTheirTextAndFont) {
    const gfx::Font bold = gfx::Font::system(13, gfx::FontWeight::bold);
    const struct {
        std::string text;
        gfx::Font font;
    } cases[] = {
        {"31%", font},
        {"31%", bold},
        {"31%", font.withTabularDigits()},
        {"31%", font.withTracking(1)},
        {"31%", gfx::Font::system(26)},
        {"100%", font},
        {"", font},
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : cases) {
            const auto l = TextLayout::make(c.text, {c.font}, std::nullopt, std::nullopt);
            ASSERT_EQ(l.lines.size(), 1u);
            EXPECT_DOUBLE_EQ(l.size.width, gfx::Text::measure(c.text, c.font).width)
                << c.text << " at " << c.font.size << " pass " << pass;
        }
    // A narrower offer re-wraps even though every word was measured before.
    const auto wide = TextLayout::make("31% 100%", {font}, std::nullopt, std::nullopt);
    const auto narrow = TextLayout::make("31% 100%", {font}, widthOf("100%") + 1, std::nullopt);
    EXPECT_EQ(wide.lines.size(), 1u);
    EXPECT_EQ(narrow.lines.size(), 2u);
}

} // namespace text_layout_test

namespace text_layout_test {

TEST_F(TextLayoutTest, AHeightAllowsWholeLinesWithinTheLimit) {
    const double lh = 10;
    const struct {
        std::optional<int> limit;
        std::optional<double> height;
        std::size_t lines;
    } cases[] = {
        {std::nullopt, std::nullopt, SIZE_MAX}, {3, std::nullopt, 3},  {0, std::nullopt, 1}, {3, 0.0, 1},
        {3, 9.9, 1},                           {3, 19.99, 1},         {3, 20.0, 2},          {3, 1e9, 3},
        {std::nullopt, 25.0, 2},               {std::nullopt, 30.0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLayout::linesAllowed({font, c.limit}, lh, c.height), c.lines)
            << (c.limit ? *c.limit : -1) << " " << (c.height ? *c.height : -1);
}

// A text node remembers its layouts per width and number of lines: offers of one width at heights that
// allow a different number of lines must each get their own, in any order.
TEST_F(TextLayoutTest, ATextOfferedOneWidthAtManyHeightsWrapsToEach) {
    const std::string text = "one two three four five six seven eight nine ten";
    const double w = widthOf("one two three");
    const double lh = TextLayout::make(text, {font}, std::nullopt, std::nullopt).lineHeight;
    // Under a stack, which sizes the text to its lines rather than to the whole offer.
    Host host(VStack(HAlign::leading, 0, {Text(text).font(font).lineLimit(3), Spacer(0)}));
    for (int pass = 0; pass < 2; ++pass)
        for (const double lines : {1.0, 2.0, 3.0, 1.0, 3.0, 2.0}) {
            for (const double extra : {0.0, 0.5}) {
                host.update(Size{w, (lines + extra) * lh});
                const Node* leaf = host.root();
                while (leaf->child(0))
                    leaf = leaf->child(0);
                EXPECT_NEAR(leaf->size().height, lines * lh, 1e-6) << lines << "+" << extra << " pass " << pass;
                EXPECT_LE(leaf->size().width, w);
            }
        }
}

} // namespace text_layout_test
