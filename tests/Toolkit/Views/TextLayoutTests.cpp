#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Text.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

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

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsEveryWord)
{
    const std::string text = "one two three four five six";
    const auto ideal = TextLayout::make(text, {font}, std::nullopt, std::nullopt);
    ASSERT_EQ(ideal.lines.size(), 1u);
    const auto wrapped = TextLayout::make(text, {font}, ideal.size.width * 0.6, std::nullopt);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[0].text + " " + wrapped.lines[1].text, text);
    EXPECT_LE(wrapped.size.width, ideal.size.width * 0.6);
    EXPECT_DOUBLE_EQ(wrapped.size.height, 2 * ideal.lineHeight);
}

TEST_F(TextLayoutTest, LineLimitAndHeightTruncateTheLastLine)
{
    const std::string text = "one two three four five six seven eight";
    const double w = widthOf("one two three");
    for (const auto& [limit, height] :
         {std::pair<std::optional<int>, std::optional<double>>{1, std::nullopt}, {std::nullopt, 20.0}}) {
        const auto l = TextLayout::make(text, {font, limit}, w, height);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NE(l.lines[0].text.find(kEllipsis), std::string::npos) << l.lines[0].text;
        EXPECT_LE(l.lines[0].width, w);
    }
}

TEST_F(TextLayoutTest, TruncationModesKeepTheRightEnds)
{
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
    for (const auto& s : {tail, middle, head})
        EXPECT_LE(widthOf(s), w) << s;
    EXPECT_EQ(truncateText(text, font, 1, Truncation::middle), "") << "not even the ellipsis fits";
}

TEST_F(TextLayoutTest, OneLineShrinksToTheMinimumScaleBeforeTruncating)
{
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

// Where lines may wrap, the words wrap at full size; only a word wider than the line shrinks the text (never
// below the minimum), rather than breaking between its letters. Without a minimum scale it still breaks.
TEST_F(TextLayoutTest, AWordWiderThanTheLineShrinksTheWrappingTextBeforeItBreaks)
{
    const std::string word = "Shortcut";
    const double full = widthOf(word);
    struct Case {
        std::string text;
        double width;
        double minimumScale;
        std::vector<std::string> lines;
        bool shrunk;
    };
    const std::vector<Case> cases = {
        {word + " recorder", full * 1.2, 0.8, {word, "recorder"}, false},
        {word + " recorder", full * 0.9, 0.8, {word, "recorder"}, true},
        {word, full * 0.9, 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.width) + ", minimum " + std::to_string(c.minimumScale));
        const auto layout = TextLayout::make(c.text, {font, std::nullopt, Truncation::tail, c.minimumScale}, c.width,
                                             std::nullopt);
        if (c.lines.empty()) {
            ASSERT_EQ(layout.lines.size(), 2u) << "the word breaks between letters";
            EXPECT_EQ(layout.lines[0].text + layout.lines[1].text, c.text);
            continue;
        }
        std::vector<std::string> shown;
        for (const auto& l : layout.lines)
            shown.push_back(l.text);
        EXPECT_EQ(shown, c.lines);
        EXPECT_EQ(layout.font.size < 13, c.shrunk);
        EXPECT_GE(layout.font.size, 13 * 0.8);
        EXPECT_LE(layout.size.width, c.width);
    }
    // At the floor a word still too wide breaks as before.
    const auto floor = TextLayout::make(word, {font, std::nullopt, Truncation::tail, 0.8}, full * 0.5, std::nullopt);
    EXPECT_DOUBLE_EQ(floor.font.size, 13 * 0.8);
    EXPECT_GE(floor.lines.size(), 2u);
}

TEST_F(TextLayoutTest, StacksAlignTextsOfDifferentSizesOnTheirFirstBaseline)
{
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

namespace {

// A name and its species on one baseline, shown only once `shown` is set.
struct NamedRow {
    const Observable<bool>* shown;
    bool operator==(const NamedRow&) const = default;
    View body(Ctx&) const
    {
        const View row = HStack(VAlign::firstTextBaseline, 6,
                                {views::Text("Dova").font(gfx::Font::system(20, gfx::FontWeight::bold)),
                                 views::Text("the Shiba").font(gfx::Font::system(15))})
                             .padding(EdgeInsets{40, 14, 0, 0});
        return ZStack(Alignment::topLeading(), {branch(shown->get(), row, View())}).frame(300, 100, Alignment::topLeading());
    }
};

} // namespace

// A row that comes on screen inside an animation stands where it belongs from its first frame: reading a
// baseline places a text only to measure it, so the species does not fly in from the row's corner.
TEST_F(TextLayoutTest, ABaselineRowInsertedInAnAnimationStandsInPlaceFromItsFirstFrame)
{
    Observable<bool> shown{false};
    Host host(NamedRow{&shown});
    auto clock = std::make_shared<ManualAnimationClock>(1.0);
    host.setClock(clock);
    host.update(Size{300, 100});
    withAnimation(Animation::linear(0.5), [&] { shown.set(true); });
    host.update(Size{300, 100});
    const std::function<const Node*(const Node&)> find = [&](const Node& n) -> const Node* {
        if (n.desc().spokenText() == "the Shiba")
            return &n;
        for (const auto& c : n.children())
            if (const Node* f = find(*c))
                return f;
        return nullptr;
    };
    const Node* species = find(*host.root());
    ASSERT_NE(species, nullptr);
    EXPECT_GT(species->windowFrame().x, 14 + 40) << "beside the name";
    for (const double t : {1.0, 1.1, 1.3}) {
        clock->setTime(t);
        EXPECT_NEAR(species->presentedWindowFrame().x, species->windowFrame().x, 1e-9) << t;
        EXPECT_NEAR(species->presentedWindowFrame().y, species->windowFrame().y, 1e-9) << t;
    }
}

TEST_F(TextLayoutTest, TrackingWidensTheTextAndReachesItThroughTheEnvironment)
{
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

TEST_F(TextLayoutTest, AStackAtItsIdealWidthNeverCutsItsTextShort)
{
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
TEST_F(TextLayoutTest, RememberedWidthsBelongToTheirTextAndFont)
{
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

// A text node remembers its layouts per width and number of lines: offers of one width at heights that
// allow a different number of lines must each get their own, in any order.
TEST_F(TextLayoutTest, ATextOfferedOneWidthAtManyHeightsWrapsToEach)
{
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

// The height of an offer counts only through the lines it leaves room for; an offer of no bound
// (infinity, as stacks and scroll views probe with) caps nothing.
TEST_F(TextLayoutTest, AnOffersHeightLimitsTheLinesItHasRoomFor)
{
    const std::string text = "one two three four five six seven eight";
    const double w = widthOf("one two three");
    const auto unbounded = TextLayout::make(text, {font}, w, std::nullopt);
    ASSERT_GE(unbounded.lines.size(), 3u);
    const double lh = unbounded.lineHeight;
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<int> lineLimit;
        std::optional<double> height;
        std::size_t lines; // 0: as many as the text needs
    } cases[] = {
        {std::nullopt, std::nullopt, 0},
        {std::nullopt, inf, 0},
        {std::nullopt, std::numeric_limits<double>::quiet_NaN(), 0},
        {std::nullopt, 1e300, 0},
        {std::nullopt, 2 * lh, 2},
        {std::nullopt, 2 * lh - 1e-12, 2},
        {std::nullopt, 2.5 * lh, 2},
        {std::nullopt, 0.0, 1},
        {std::nullopt, -3 * lh, 1},
        {2, inf, 2},
        {2, 5 * lh, 2},
        {3, 1 * lh, 1},
    };
    for (const auto& c : cases) {
        const std::size_t expected = c.lines ? c.lines : unbounded.lines.size();
        const TextParams params{font, c.lineLimit};
        EXPECT_EQ(std::min(TextLayout::lineLimit(params, c.height), unbounded.lines.size()), expected)
            << (c.height ? *c.height : -1) << " limit " << c.lineLimit.value_or(0);
        const auto l = TextLayout::make(text, params, w, c.height);
        EXPECT_EQ(l.lines.size(), expected) << (c.height ? *c.height : -1) << " limit " << c.lineLimit.value_or(0);
    }
}

// Cuts are remembered: each text, font, width and mode must still get its own, in any order.
TEST_F(TextLayoutTest, RememberedCutsBelongToTheirTextFontWidthAndMode)
{
    const gfx::Font bold = gfx::Font::system(13, gfx::FontWeight::bold);
    const std::string a = "12th Gen Processor, 16 cores (8P + 8E)";
    const std::string b = "11th Gen Processor, 12 cores (4P + 4E)";
    const double narrow = widthOf("12th Gen Proc"), wide = widthOf("12th Gen Processor, 16");
    const struct {
        const std::string* text;
        gfx::Font font;
        double width;
        Truncation mode;
    } cases[] = {
        {&a, font, narrow, Truncation::tail},   {&a, font, wide, Truncation::tail},
        {&b, font, wide, Truncation::tail},     {&a, bold, narrow, Truncation::tail},
        {&a, font, narrow, Truncation::head},   {&a, font, narrow, Truncation::middle},
        {&b, font, narrow, Truncation::middle}, {&a, font, 1, Truncation::tail},
    };
    std::vector<std::string> first;
    for (const auto& c : cases) {
        first.push_back(truncateText(*c.text, c.font, c.width, c.mode));
        EXPECT_LE(gfx::Text::measure(first.back(), c.font).width, c.width) << first.back();
    }
    // Tail cuts are the graphics layer's own, which keeps nothing.
    EXPECT_EQ(first[0], gfx::Text::truncated(a, font, narrow));
    EXPECT_EQ(first[1], gfx::Text::truncated(a, font, wide));
    EXPECT_EQ(first[2], gfx::Text::truncated(b, font, wide));
    EXPECT_EQ(first[3], gfx::Text::truncated(a, bold, narrow));
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]) << "another text at the same width";
    EXPECT_NE(first[4], first[5]);
    EXPECT_NE(first[5], first[6]) << "another text cut in the middle";
    EXPECT_EQ(first[7], "");
    // Again, backwards: the same answers.
    for (std::size_t i = std::size(cases); i-- > 0;)
        EXPECT_EQ(truncateText(*cases[i].text, cases[i].font, cases[i].width, cases[i].mode), first[i]) << i;
}

// A text view keeps its layouts per width and line room: a new height that leaves other room lays it out
// anew, one that leaves the same room answers as before.
TEST_F(TextLayoutTest, ATextViewLaysOutAgainForAHeightThatLeavesOtherRoom)
{
    const std::string text = "one two three four five six seven eight";
    const double w = widthOf("one two three");
    Host host(views::Text(text).font(font));
    host.update(Proposal{});
    Node* node = host.root();
    while (node->child(0))
        node = node->child(0);
    const auto all = TextLayout::make(text, {font}, w, std::nullopt);
    const double lh = all.lineHeight;
    const double inf = std::numeric_limits<double>::infinity();
    ASSERT_GE(all.lines.size(), 3u);
    const struct {
        double height;
        std::size_t lines;
    } offers[] = {{inf, all.lines.size()},
                  {lh, 1},
                  {2 * lh, 2},
                  {0, 1},
                  {2.5 * lh, 2},
                  {100 * lh, all.lines.size()},
                  {1.5 * lh, 1},
                  {inf, all.lines.size()}};
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& o : offers) {
            const Size s = node->sizeThatFits(Proposal{w, o.height});
            EXPECT_DOUBLE_EQ(s.height, static_cast<double>(o.lines) * lh) << o.height << " pass " << pass;
        }
}

} // namespace text_layout_test
