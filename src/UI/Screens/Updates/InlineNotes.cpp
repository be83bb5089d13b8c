#include "UI/Screens/Updates/InlineNotes.h"

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <cctype>
#include <cmath>
#include <memory>

namespace qelvane {

using namespace views;

namespace InlineNotes {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool isEscapable(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }

struct Style {
    bool strong = false;
    bool emphasis = false;
    std::optional<std::string> link;
};

class Parser {
public:
    explicit Parser(std::string_view text) : m_s(text) {}

    bool failed = false;
    std::vector<Run> out;

    // Reads from `i` up to the closing `closer` (to the end when empty); false when the closer never comes.
    bool parse(std::size_t& i, std::size_t end, std::string_view closer, const Style& st)
    {
        while (i < end && !failed) {
            if (!closer.empty() && closes(i, end, closer)) {
                i += closer.size();
                return true;
            }
            const char c = m_s[i];
            if (c == '\\' && i + 1 < end && isEscapable(m_s[i + 1])) {
                append(std::string(1, m_s[i + 1]), st, false);
                i += 2;
            } else if (c == '`') {
                const std::size_t j = m_s.find('`', i + 1);
                if (j == std::string_view::npos || j >= end) {
                    failed = true;
                    return false;
                }
                append(std::string(m_s.substr(i + 1, j - i - 1)), st, true);
                i = j + 1;
            } else if (c == '*' || c == '_') {
                const bool twice = i + 1 < end && m_s[i + 1] == c;
                const std::size_t len = twice ? 2 : 1;
                if (opens(i, end, len)) {
                    Style inner = st;
                    (twice ? inner.strong : inner.emphasis) = true;
                    std::size_t k = i + len;
                    if (!parse(k, end, m_s.substr(i, len), inner)) {
                        failed = true;
                        return false;
                    }
                    i = k;
                } else {
                    append(std::string(m_s.substr(i, len)), st, false);
                    i += len;
                }
            } else if (c == '[') {
                const std::size_t close = m_s.find(']', i + 1);
                const std::size_t paren = close == std::string_view::npos ? close : m_s.find(')', close);
                if (close != std::string_view::npos && close + 1 < end && m_s[close + 1] == '(' &&
                    paren != std::string_view::npos && paren < end) {
                    Style inner = st;
                    inner.link = std::string(m_s.substr(close + 2, paren - close - 2));
                    std::size_t k = i + 1;
                    parse(k, close, {}, inner);
                    if (failed)
                        return false;
                    i = paren + 1;
                } else {
                    append("[", st, false);
                    ++i;
                }
            } else {
                append(std::string(1, c), st, false);
                ++i;
            }
        }
        return closer.empty();
    }

private:
    bool opens(std::size_t i, std::size_t end, std::size_t len) const
    {
        const std::size_t after = i + len;
        if (after >= end || isSpace(m_s[after]))
            return false;
        // Inside a word an underscore is a letter.
        if (m_s[i] == '_' && i > 0 && isWordChar(m_s[i - 1]))
            return false;
        return true;
    }

    bool closes(std::size_t i, std::size_t end, std::string_view closer) const
    {
        if (m_s.substr(i, closer.size()) != closer || i == 0 || isSpace(m_s[i - 1]))
            return false;
        const std::size_t after = i + closer.size();
        // A single mark followed by the same mark is the start of a double one.
        if (closer.size() == 1 && after < end && m_s[after] == closer[0])
            return false;
        if (closer[0] == '_' && after < end && isWordChar(m_s[after]))
            return false;
        return true;
    }

    void append(std::string text, const Style& st, bool code)
    {
        Run run{std::move(text), st.strong, st.emphasis, code, st.link};
        if (!out.empty()) {
            Run& last = out.back();
            if (last.strong == run.strong && last.emphasis == run.emphasis && last.code == run.code &&
                last.link == run.link && !code) {
                last.text += run.text;
                return;
            }
        }
        out.push_back(std::move(run));
    }

    std::string_view m_s;
};

} // namespace

std::optional<std::vector<Run>> parse(std::string_view text)
{
    Parser parser(text);
    std::size_t i = 0;
    parser.parse(i, text.size(), {}, Style{});
    if (parser.failed)
        return std::nullopt;
    return std::move(parser.out);
}

std::vector<Run> runs(std::string_view text)
{
    if (std::optional<std::vector<Run>> parsed = parse(text))
        return std::move(*parsed);
    return {Run{std::string(text)}};
}

} // namespace InlineNotes

namespace {

// Words side by side with a space between those that had one, wrapped at the width offered; each line
// as tall as its tallest word, words standing on the line's top.
class WordFlow final : public Layout {
public:
    WordFlow(std::vector<bool> spaceBefore, double space) : m_spaceBefore(std::move(spaceBefore)), m_space(space) {}

    Size sizeThatFits(const Proposal& proposal, const std::vector<LayoutSubview>& subviews) const override
    {
        double widest = 0;
        const double height = arrange(proposal.width.value_or(kInfinity), subviews, nullptr, &widest);
        const double width = proposal.width && std::isfinite(*proposal.width) ? std::min(*proposal.width, widest)
                                                                              : widest;
        return {width, height};
    }

    void placeSubviews(const Rect& bounds, const std::vector<LayoutSubview>& subviews) const override
    {
        double widest = 0;
        arrange(bounds.width, subviews, &bounds, &widest);
    }

    bool sameAs(const Layout& other) const override
    {
        const auto* o = dynamic_cast<const WordFlow*>(&other);
        return o && o->m_spaceBefore == m_spaceBefore && o->m_space == m_space;
    }

private:
    double arrange(double maxWidth, const std::vector<LayoutSubview>& subviews, const Rect* place, double* widest) const
    {
        double x = 0, y = 0, lineHeight = 0;
        bool lineEmpty = true;
        std::vector<std::pair<const LayoutSubview*, Point>> line;
        auto flush = [&] {
            if (place)
                for (auto& [view, at] : line)
                    view->place({place->x + at.x, place->y + at.y}, UnitPoint::topLeading(), Proposal{});
            line.clear();
        };
        for (std::size_t i = 0; i < subviews.size(); ++i) {
            const Size size = subviews[i].sizeThatFits(Proposal{});
            const double gap = !lineEmpty && i < m_spaceBefore.size() && m_spaceBefore[i] ? m_space : 0;
            if (!lineEmpty && x + gap + size.width > maxWidth + 0.01) {
                flush();
                y += lineHeight;
                x = 0;
                lineHeight = 0;
                lineEmpty = true;
            }
            const double start = lineEmpty ? 0 : x + gap;
            line.emplace_back(&subviews[i], Point{start, y});
            x = start + size.width;
            *widest = std::max(*widest, x);
            lineHeight = std::max(lineHeight, size.height);
            lineEmpty = false;
        }
        flush();
        return y + lineHeight;
    }

    std::vector<bool> m_spaceBefore;
    double m_space;
};

View runView(const InlineNotes::Run& run, const std::string& text, const gfx::Font& font, const views::ColorPair& color,
             const views::ColorPair& accent, ColorScheme scheme)
{
    if (run.code) {
        const gfx::Font mono = Theme::Typography::machine().withSize(font.size - 1);
        return Text(text)
            .font(mono)
            .foregroundStyle(color)
            .padding(EdgeInsets{0, 2, 0, 2})
            .background(Shape::roundedRect(3).fill(color.opacity(0.1)));
    }
    const gfx::Font f = run.strong ? font.withWeight(gfx::FontWeight::bold) : font;
    const views::ColorPair ink = run.link ? accent : color;
    View view;
    if (run.emphasis) {
        // No slanted face ships with the app: the upright glyphs are sheared instead.
        const gfx::TextMetrics m = gfx::Text::measure(text, f);
        const gfx::Color c = ink.resolve(scheme);
        const double slant = 0.2;
        view = CanvasView([text, f, c, m, slant](gfx::Canvas& canvas, Size) {
                   gfx::CanvasStateSaver saver(canvas);
                   const double baseline = m.ascent;
                   canvas.concat(gfx::AffineTransform{1, 0, -slant, 1, slant * baseline, 0});
                   canvas.drawText(text, f, c, {0, baseline});
               }).frame(std::ceil(m.width + slant * m.ascent * 0.5), std::ceil(m.lineHeight()));
    } else {
        view = Text(text).font(f).foregroundStyle(ink);
    }
    if (run.link)
        view = view.overlay(Shape::rect().fill(accent).frame(std::nullopt, 0.75).offset(0, -1), Alignment::bottom());
    return view;
}

} // namespace

View InlineNoteText::body(Ctx& cx) const
{
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    const std::vector<InlineNotes::Run> runs = InlineNotes::runs(text);
    Children words;
    std::vector<bool> spaceBefore;
    std::vector<View> parts;
    bool pendingSpace = false;
    auto closeWord = [&] {
        if (parts.empty())
            return;
        words.add(parts.size() == 1 ? parts.front() : HStack(VAlign::top, 0, Children(std::move(parts))));
        parts.clear();
    };
    for (const InlineNotes::Run& run : runs) {
        std::string piece;
        auto flushPiece = [&] {
            if (piece.empty())
                return;
            if (parts.empty()) {
                spaceBefore.push_back(pendingSpace);
                pendingSpace = false;
            }
            parts.push_back(runView(run, piece, font, color, accent, scheme));
            piece.clear();
        };
        for (char c : run.text) {
            if ((c == ' ' || c == '\t' || c == '\n') && !run.code) {
                flushPiece();
                closeWord();
                pendingSpace = true;
            } else {
                piece += c;
            }
        }
        flushPiece();
    }
    closeWord();
    const double space = gfx::Text::measure(" ", font).width;
    return CustomLayout(std::make_shared<const WordFlow>(std::move(spaceBefore), space), std::move(words))
        .accessibilityElement()
        .accessibilityLabel(text);
}

} // namespace qelvane
