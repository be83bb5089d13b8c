#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Graphics/TextEngine.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace text_test {

using namespace qelvane::gfx;

namespace {

class TextTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ensureGuiApplication()); }
};

// The columns with any ink, left to right.
std::pair<int, int> inkColumns(const Image& img)
{
    int first = -1, last = -1;
    for (int x = 0; x < img.widthPx(); ++x)
        for (int y = 0; y < img.heightPx(); ++y)
            if (img.premultipliedPixel(x, y).a > 0) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

TEST_F(TextTest, FacesResolveToTheChosenFamilies)
{
    EXPECT_EQ(Text::familyName(FontDesign::system), "Inter");
    EXPECT_EQ(Text::familyName(FontDesign::rounded), "Comfortaa");
    EXPECT_EQ(Text::familyName(FontDesign::monospaced), "JetBrains Mono");
}

TEST_F(TextTest, TabularDigitsHaveEqualWidths)
{
    const Font proportional = Font::system(20, FontWeight::semibold);
    const Font tabular = proportional.withTabularDigits();
    // Inter's proportional "1" is narrower than its "8"; tabular cells make them equal.
    EXPECT_LT(Text::measure("1", proportional).width, Text::measure("8", proportional).width);
    EXPECT_DOUBLE_EQ(Text::measure("1", tabular).width, Text::measure("8", tabular).width);
    EXPECT_DOUBLE_EQ(Text::measure("CPU 11 %", tabular).width, Text::measure("CPU 88 %", tabular).width);
    EXPECT_DOUBLE_EQ(Text::measure("42", tabular).width, 2 * Text::digitCellWidth(tabular));
}

TEST_F(TextTest, DigitCellsAreKeptPerFontAndFollowEveryInputOfIt)
{
    // Each font's digits are measured once: a cell measured for one font must not answer for another.
    const Font base = Font::system(13, FontWeight::regular).withTabularDigits();
    const double cell = Text::digitCellWidth(base);
    ASSERT_GT(cell, 0);
    struct Case {
        const char* name;
        Font font;
    };
    const Case changed[] = {
        {"size", Font::system(17, FontWeight::regular).withTabularDigits()},
        {"weight", Font::system(13, FontWeight::heavy).withTabularDigits()},
        {"design", Font::monospaced(13, FontWeight::regular).withTabularDigits()},
        {"stretch", base.withStretch(80)},
    };
    for (const Case& c : changed) {
        EXPECT_NE(Text::digitCellWidth(c.font), cell) << c.name;
        // The line's width is its cells, whichever font was measured before.
        EXPECT_DOUBLE_EQ(Text::measure("2024", c.font).width, 4 * Text::digitCellWidth(c.font)) << c.name;
    }
    EXPECT_DOUBLE_EQ(Text::digitCellWidth(base), cell);
    EXPECT_NEAR(Text::digitCellWidth(Font::system(26, FontWeight::regular).withTabularDigits()), 2 * cell, 1e-6)
        << "advances scale with the size";
}

TEST_F(TextTest, RemeasuringKeepsEveryInputOfTheMeasure)
{
    // Measures are kept between calls: each input must still count once the first line has been measured.
    const Font base = Font::system(13, FontWeight::regular);
    const double width = Text::measure("Rare 500", base).width;
    ASSERT_GT(width, 0);
    EXPECT_DOUBLE_EQ(Text::measure("Rare 500", base).width, width);
    struct Case {
        const char* name;
        std::string text;
        Font font;
    };
    const Case changed[] = {
        {"text", "Rare 5000", base},
        {"size", "Rare 500", Font::system(14, FontWeight::regular)},
        {"weight", "Rare 500", Font::system(13, FontWeight::heavy)},
        {"design", "Rare 500", Font::monospaced(13, FontWeight::regular)},
        {"digits", "Rare 500", base.withTabularDigits()},
        {"tracking", "Rare 500", base.withTracking(1)},
        {"stretch", "Rare 500", base.withStretch(90)},
    };
    for (const Case& c : changed)
        EXPECT_NE(Text::measure(c.text, c.font).width, width) << c.name;
    // Tracking adds its points after every character, kept apart from the untracked line.
    EXPECT_NEAR(Text::measure("Rare 500", base.withTracking(0.5)).width, width + 8 * 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(Text::measure("Rare 500", base).width, width);
    // A size that is not a number measures without poisoning the lines measured after it.
    Text::measure("Rare 500", Font::system(std::nan(""), FontWeight::regular));
    EXPECT_DOUBLE_EQ(Text::measure("Rare 500", base).width, width);
    EXPECT_GT(Text::measure("Legendary", base).width, 0);
}

TEST_F(TextTest, ReleasingTheThreadCachesLetsGoOfTheFontMetrics)
{
    // Each kept metrics object holds one of Qt's font faces: a closed panel's release must drop them too.
    const Font font = Font::system(17, FontWeight::semibold);
    const double width = Text::measure("Memory 42", font).width;
    ASSERT_GT(text::fontMetricsKept(), 0u);
    Text::releaseThreadCaches();
    EXPECT_EQ(text::fontMetricsKept(), 0u);
    EXPECT_EQ(Text::threadCacheEntries(), 0u);
    EXPECT_DOUBLE_EQ(Text::measure("Memory 42", font).width, width) << "measured afresh, alike";
}

TEST_F(TextTest, RendersCpuLineWithTabularDigits)
{
    const Font font = Font::rounded(16, FontWeight::bold).withTabularDigits();
    Image ones = *Image::create(240, 60, 2), eights = *Image::create(240, 60, 2);
    RasterCanvas(ones).drawText("CPU 11 %", font, Color::black(), {4, 10});
    RasterCanvas(eights).drawText("CPU 88 %", font, Color::black(), {4, 10});
    // The "%" ends in the same column whatever the digits.
    EXPECT_EQ(inkColumns(ones).second, inkColumns(eights).second);
    Image line = *Image::create(240, 60, 2);
    RasterCanvas(line).drawText("CPU 42 %", font, Color::black(), {4, 10});
    ASSERT_TRUE(line.writePng(std::filesystem::path(QELVANE_BUILD_DIR) / "graphics-text-cpu.png"));
    EXPECT_GT(inkColumns(line).first, 0);
}

TEST_F(TextTest, TextStandsUprightOnItsBaselineInAYUpCanvas)
{
    Image img = *Image::create(100, 40);
    RasterCanvas(img).drawText("HH", Font::system(20, FontWeight::bold), Color::black(), {5, 10});
    int inkAbove = 0, inkBelow = 0;
    for (int x = 0; x < 100; ++x) {
        for (int y = 12; y < 40; ++y)
            inkAbove += img.premultipliedPixel(x, y).a > 0;
        for (int y = 0; y < 9; ++y)
            inkBelow += img.premultipliedPixel(x, y).a > 0;
    }
    EXPECT_GT(inkAbove, 50);
    EXPECT_EQ(inkBelow, 0); // "H" has no descender
}

// Lines are cut into their drawing pieces once per text and font: drawing one again leaves the very same
// pixels, and any change of the text or of a font input (tracking, digits, weight) shows.
TEST_F(TextTest, RedrawnLinesKeepTheirPixelsAndChangesShow)
{
    const auto draw = [](const std::string& text, const Font& font) {
        auto img = Image::createForPoints({120, 24}, 2);
        RasterCanvas canvas(*img, CanvasOrientation::yDown);
        canvas.drawText(text, font, Color::black(), {2, 18});
        return *img;
    };
    const auto same = [](const Image& a, const Image& b) {
        for (int y = 0; y < a.heightPx(); ++y)
            for (int x = 0; x < a.widthPx(); ++x)
                if (a.pixel(x, y).a != b.pixel(x, y).a)
                    return false;
        return true;
    };
    const Font base = Font::system(14, FontWeight::semibold);
    const Image first = draw("CPU 12.5%", base);
    EXPECT_TRUE(same(first, draw("CPU 12.5%", base)));
    const struct {
        const char* name;
        std::string text;
        Font font;
    } changes[] = {
        {"text", "CPU 13.5%", base},
        {"tracking", "CPU 12.5%", base.withTracking(1)},
        {"digits", "CPU 12.5%", base.withTabularDigits()},
        {"weight", "CPU 12.5%", Font::system(14, FontWeight::regular)},
    };
    for (const auto& c : changes) {
        EXPECT_FALSE(same(first, draw(c.text, c.font))) << c.name;
        // And the changed line, drawn again, is itself again.
        EXPECT_TRUE(same(draw(c.text, c.font), draw(c.text, c.font))) << c.name;
    }
    EXPECT_TRUE(same(first, draw("CPU 12.5%", base))) << "the first line is still drawn as it was";
}

// Pieces are drawn from glyph runs shaped once and kept; Qt shaping each piece as it draws it is the
// reference, pixel for pixel, whatever the scale, the pen's fraction of a pixel, the digits or the tracking.
TEST_F(TextTest, KeptShapesDrawWhatShapingOnTheSpotDraws)
{
    const auto render = [](const QString& s, const Font& font, double scale, QPointF origin, bool kept) {
        QImage image(220, 60, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(1);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QColor(20, 30, 200));
        painter.scale(scale, scale);
        painter.translate(origin);
        if (kept) {
            text::drawLine(painter, s, font);
        } else {
            const QFont plain = text::qfontFor(font, image.logicalDpiY());
            for (const text::Piece& piece : text::pieces(s, font)) {
                if (piece.text.isEmpty())
                    continue;
                painter.setFont(plain);
                painter.drawText(QPointF(piece.x, 0), piece.text);
            }
        }
        painter.end();
        return image;
    };
    const Font label = Font::system(13, FontWeight::semibold);
    const struct {
        QString text;
        Font font;
    } lines[] = {
        {"user 21%", label},
        {"4.06 3.26 2.39", label.withTabularDigits()},
        {"Load 1 min", Font::system(11)},
        {"1,284 fish", Font::rounded(17, FontWeight::bold).withTabularDigits()},
        {"Wave Tracked", label.withTracking(0.8)},
        {"AVA fi ffl", Font::system(20, FontWeight::medium)},
    };
    const QPointF origins[] = {{4, 30}, {4.3, 30.7}, {7.61, 29.05}};
    for (const auto& line : lines)
        for (double scale : {1.0, 2.0})
            for (const QPointF& origin : origins) {
                const QImage reference = render(line.text, line.font, scale, origin, false);
                // Twice: the first draw shapes and keeps the pieces, the second draws from what was kept.
                for (int pass = 0; pass < 2; ++pass)
                    EXPECT_TRUE(render(line.text, line.font, scale, origin, true) == reference)
                        << line.text.toStdString() << " at " << scale << "x, (" << origin.x() << ", " << origin.y()
                        << "), pass " << pass;
            }
}

TEST_F(TextTest, TruncationFitsTheWidth)
{
    const Font font = Font::system(13);
    const std::string text = "A fairly long process name that will not fit";
    const double full = Text::measure(text, font).width;
    EXPECT_EQ(Text::truncated(text, font, full + 1), text);
    const std::string cut = Text::truncated(text, font, full / 2);
    EXPECT_LE(Text::measure(cut, font).width, full / 2);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    EXPECT_EQ(cut.rfind("A fairly", 0), 0u);
    EXPECT_EQ(Text::truncated(text, font, 1), "");
    // Emoji are cut whole, never into half a surrogate pair.
    const std::string emoji = "\U0001F431\U0001F431\U0001F431\U0001F431\U0001F431";
    const std::string emojiCut = Text::truncated(emoji, font, Text::measure(emoji, font).width * 0.6);
    EXPECT_EQ((emojiCut.size() - 3) % 4, 0u);
}

TEST_F(TextTest, EmojiDrawInColour)
{
    Image img = *Image::create(60, 40);
    RasterCanvas(img).drawText("\u2764\uFE0F", Font::system(24), Color::black(), {10, 10});
    img.writePng(std::filesystem::path(QELVANE_BUILD_DIR) / "graphics-text-emoji.png");
    bool coloured = false;
    for (int x = 0; x < 60 && !coloured; ++x)
        for (int y = 0; y < 40; ++y) {
            const Rgba8 p = img.premultipliedPixel(x, y);
            if (p.a > 200 && p.r > 150 && p.g < 100) {
                coloured = true;
                break;
            }
        }
    EXPECT_TRUE(coloured);
}

// A condensed face measures and draws narrower, and the measuring cache never hands one width's metrics
// to the other, whichever is asked first.
TEST_F(TextTest, StretchCondensesMeasureAndInk)
{
    const std::string line = "Good evening in Tokyo, Orwen";
    const Font wide = Font::rounded(17, FontWeight::bold);
    const Font narrow = wide.withStretch(97);
    const double narrowFirst = Text::measure(line, narrow).width;
    const double full = Text::measure(line, wide).width;
    EXPECT_DOUBLE_EQ(Text::measure(line, narrow).width, narrowFirst);
    EXPECT_NEAR(narrowFirst / full, 0.97, 0.01);

    auto inkWidth = [&](const Font& font) {
        Image img = *Image::create(300, 30);
        RasterCanvas(img).drawText(line, font, Color::black(), {2, 8});
        const auto [first, last] = inkColumns(img);
        return last - first;
    };
    EXPECT_LT(inkWidth(narrow), inkWidth(wide) - 4);
}

} // namespace text_test
