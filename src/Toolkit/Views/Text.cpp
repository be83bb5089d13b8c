#include "Toolkit/Views/Text.h"

#include "Toolkit/Views/Animated.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/NumericRoll.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/Style.h"

#include <array>
#include <string_view>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qelvane::views {

namespace {

TextParams paramsFor(const Env& env)
{
    gfx::Font font = env.get<FontKey>();
    if (env.get<MonospacedDigitKey>())
        font = font.withTabularDigits();
    if (const auto tracking = env.get<TrackingKey>())
        font = font.withTracking(*tracking);
    return {font, env.get<LineLimitKey>(), env.get<TruncationKey>(), env.get<MinimumScaleFactorKey>()};
}

// A label drawn again just as it was (a repaint of the area around it) is stamped from a bitmap of its
// lines instead of shaping and blending its glyphs anew. The bitmap is made on the second draw in a row
// with the same lines, font, colour, scale and fraction of a device pixel, so a text that changes from one
// draw to the next never pays for one.
// The pictures of all labels together stay within a budget; past it, labels are drawn as they are.
constexpr std::int64_t kTextPicturesBudgetBytes = 8 << 20;
std::atomic<std::int64_t> textPictureBytes{0};

// A label's bitmap, counted against the budget while it lives.
class TextPictureBitmap {
public:
    TextPictureBitmap() = default;
    TextPictureBitmap(const TextPictureBitmap&) = delete;
    TextPictureBitmap& operator=(const TextPictureBitmap&) = delete;
    TextPictureBitmap(TextPictureBitmap&& o) noexcept
        : m_image(std::move(o.m_image)), m_bytes(std::exchange(o.m_bytes, 0))
    {}
    TextPictureBitmap& operator=(TextPictureBitmap&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_image = std::move(o.m_image);
            m_bytes = std::exchange(o.m_bytes, 0);
        }
        return *this;
    }
    ~TextPictureBitmap() { reset(); }

    const gfx::Image* get() const { return m_image ? &*m_image : nullptr; }
    // False when the budget has no room for `image`.
    bool set(gfx::Image image)
    {
        reset();
        const std::int64_t bytes = std::int64_t(image.widthPx()) * image.heightPx() * 4;
        if (textPictureBytes.fetch_add(bytes) + bytes > kTextPicturesBudgetBytes) {
            textPictureBytes.fetch_sub(bytes);
            return false;
        }
        m_image = std::move(image);
        m_bytes = bytes;
        return true;
    }
    void reset()
    {
        m_image.reset();
        textPictureBytes.fetch_sub(std::exchange(m_bytes, 0));
    }

private:
    std::optional<gfx::Image> m_image;
    std::int64_t m_bytes = 0;
};

struct TextPicture {
    struct Key {
        std::vector<std::string> lines;
        std::vector<Point> origins;
        gfx::Font font;
        gfx::Color color;
        double scale = 0;
        Point phase; // where the node's origin falls within a device pixel
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> key;
    TextPictureBitmap image;
    Rect area; // what the bitmap holds, in the node's space
};

// What the lines of `l` drawn from `origins` may mark, in the node's space: glyphs reach a little past their
// advance and below the descent.
Rect textPictureArea(const TextLayout& l, const std::vector<Point>& origins)
{
    Rect area = Rect::null();
    const gfx::TextMetrics m = gfx::Text::measure("0", l.font);
    for (std::size_t i = 0; i < l.lines.size(); ++i)
        area = area.united(Rect{origins[i].x, origins[i].y - m.ascent, l.lines[i].width, m.ascent + m.descent});
    return area.insetBy(-l.font.size * 0.5, -l.font.size * 0.5);
}

constexpr double kTextPictureMaxPixels = 512.0 * 256.0;

// Draws the lines through the node's picture; false when they must be drawn as they are (first seen, turned
// or skewed, blended, too large).
bool drawTextPicture(gfx::Canvas& canvas, TextPicture& picture, const TextLayout& l, const std::vector<Point>& origins,
                     const gfx::Color& color)
{
    const gfx::AffineTransform t = canvas.userToDeviceTransform();
    const double s = t.a;
    if (t.b != 0 || t.c != 0 || !(s > 0) || t.d != s || canvas.blendMode() != gfx::BlendMode::normal)
        return false;
    const Point o = t.map({0, 0});
    if (!std::isfinite(o.x) || !std::isfinite(o.y))
        return false;
    TextPicture::Key key;
    for (const auto& line : l.lines)
        key.lines.push_back(line.text);
    key.origins = origins;
    key.font = l.font;
    key.color = color;
    key.scale = s;
    key.phase = {o.x - std::floor(o.x), o.y - std::floor(o.y)};
    if (picture.key != key) {
        picture.key = std::move(key);
        picture.image.reset();
        return false;
    }
    if (!picture.image.get()) {
        const Rect area = textPictureArea(l, origins);
        // Whole device pixels around the area, the node's fraction of a pixel kept.
        const Point a = t.map({area.x, area.y});
        const double x0 = std::floor(a.x), y0 = std::floor(a.y);
        const double x1 = std::ceil(a.x + area.width * s), y1 = std::ceil(a.y + area.height * s);
        const double pixels = (x1 - x0) * (y1 - y0);
        if (pixels > kTextPictureMaxPixels ||
            textPictureBytes.load() + std::int64_t(pixels) * 4 > kTextPicturesBudgetBytes)
            return false;
        auto image = gfx::Image::create(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), s);
        if (!image)
            return false;
        {
            gfx::RasterCanvas rc(*image, gfx::CanvasOrientation::yDown);
            rc.translate((o.x - x0) / s, (o.y - y0) / s);
            for (std::size_t i = 0; i < l.lines.size(); ++i)
                rc.drawText(l.lines[i].text, l.font, color, origins[i]);
        }
        if (!picture.image.set(std::move(*image)))
            return false;
        picture.area = Rect{(x0 - o.x) / s, (y0 - o.y) / s, (x1 - x0) / s, (y1 - y0) / s};
    }
    // Upright on whole device pixels: a copy, not a resampling.
    const Point at = t.map({picture.area.x, picture.area.y});
    canvas.drawImage(*picture.image.get(),
                     picture.area.offsetBy((std::round(at.x) - at.x) / s, (std::round(at.y) - at.y) / s));
    return true;
}

// Per node: the last few layouts, each checked against everything it depends on.
struct TextCache {
    struct Entry {
        std::string text;
        TextParams params;
        std::optional<double> width;
        std::size_t lines; // the line limit the offer's height left: heights leaving the same lay out alike
        TextLayout layout;
    };
    std::array<std::optional<Entry>, 6> entries;
    std::size_t next = 0;
    std::optional<Entry> ideal; // unwrapped: answers every offer at least as wide
    NumericRoll roll; // the text it rolls from while its content animates
    bool crossFades = false; // the change interpolates rather than rolls
    TextPicture picture; // the lines as last drawn, stamped when drawn again the same
};

class TextDesc final : public ViewDesc {
public:
    explicit TextDesc(std::string text) : m_text(std::move(text)) {}

    bool sameLayout(const ViewDesc& o) const override
    {
        const auto* t = dynamic_cast<const TextDesc*>(&o);
        return t && t->m_text == m_text;
    }
    bool samePaint(const ViewDesc& o) const override { return sameLayout(o); }
    const std::string& text() const { return m_text; }
    std::optional<std::string> cutAt(const Node& node) const
    {
        const TextLayout& l = layout(node, node.size().width, node.size().height);
        // Wrapping only moves spaces and breaks; anything else missing was cut.
        const auto letters = [](std::string_view s) {
            std::string out;
            for (char c : s)
                if (c != ' ' && c != '\n')
                    out += c;
            return out;
        };
        std::string shown;
        for (const auto& line : l.lines)
            shown += line.text;
        if (letters(shown) == letters(m_text))
            return std::nullopt;
        return m_text;
    }
    Size sizeThatFits(const Proposal& p, Node& node) const override { return layout(node, p.width, p.height).size; }
    bool hitsSelf(const Node& node, Point p) const override { return rectOf({}, node.size()).contains(p); }
    std::optional<std::string> spokenText() const override { return m_text; }
    std::optional<double> baseline(const Node& node, VAlign which) const override
    {
        const TextLayout& l = layout(node, node.size().width, node.size().height);
        const double lines = which == VAlign::lastTextBaseline ? static_cast<double>(l.lines.size()) - 1 : 0;
        return std::max(0.0, lines) * l.lineHeight + l.ascent;
    }
    // Numeric content rolls from the old text when the change animates.
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        const auto& before = static_cast<const TextDesc&>(older).m_text;
        const ContentTransition transition = node.env().get<ContentTransitionKey>();
        if (before == m_text || transition.kind == ContentTransition::Kind::identity ||
            transition.kind == ContentTransition::Kind::symbolReplace)
            return;
        auto& cache = node.local<TextCache>();
        cache.roll = {before, transition.countsDown || NumericRoll::falls(before, m_text)};
        cache.crossFades = transition.kind == ContentTransition::Kind::interpolate;
        node.animations().clear(AnimationSlot::content);
        animateChange(node, AnimationSlot::content, vec(0), vec(1), 0.001);
    }
    // A cross-fade draws the old text at its own width, which may reach beyond the new one's frame: it is
    // repainted there too, or its tail stays on screen once the fade is over.
    Rect animatedBounds(const Node& node) const override
    {
        const Rect own = rectOf({}, node.size());
        if (!node.hasLocal())
            return own;
        const TextCache& cache = node.local<TextCache>();
        if (!cache.crossFades || presentedOr(node, AnimationSlot::content, vec(1)).v[0] >= 1)
            return own;
        const TextLayout& l = layout(node, node.size().width, node.size().height);
        if (l.lines.size() != 1)
            return own;
        const double oldWidth = gfx::Text::measure(cache.roll.from, l.font).width;
        double ox = 0;
        const TextAlignment align = node.env().get<TextAlignmentKey>();
        if (align == TextAlignment::center)
            ox = (node.size().width - oldWidth) / 2;
        if (align == TextAlignment::trailing)
            ox = node.size().width - oldWidth;
        const double slack = l.font.size * 0.5;
        return own.united(Rect{ox, 0, oldWidth, node.size().height}.insetBy(-slack, -slack));
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        // Lines are laid out at the size layout gave the text, not at one its frame passes through on its
        // way there (they are still placed in the frame as drawn): a label growing with its tab or card is
        // not cut short ("Sh...") mid-flight.
        const Size box = node.frame().size();
        const TextLayout& l = layout(node, box.width, box.height);
        const Env& env = node.env();
        const auto& fg = env.get<ForegroundStyleKey>();
        const gfx::Paint paint = (fg ? *fg : Style(Hierarchy::primary)).resolve(rectOf({}, node.size()), env);
        const TextAlignment align = env.get<TextAlignmentKey>();
        const double rolled = presentedOr(node, AnimationSlot::content, vec(1)).v[0];
        if (const auto* color = std::get_if<gfx::Color>(&paint); color && rolled >= 1 && !l.lines.empty()) {
            std::vector<Point> origins;
            double y = l.ascent;
            for (const auto& line : l.lines) {
                double x = 0;
                if (align == TextAlignment::center)
                    x = (node.size().width - line.width) / 2;
                if (align == TextAlignment::trailing)
                    x = node.size().width - line.width;
                origins.push_back({x, y});
                y += l.lineHeight;
            }
            if (drawTextPicture(cx.canvas(), node.local<TextCache>().picture, l, origins, *color))
                return;
        }
        double y = l.ascent;
        for (const auto& line : l.lines) {
            double x = 0;
            if (align == TextAlignment::center)
                x = (node.size().width - line.width) / 2;
            if (align == TextAlignment::trailing)
                x = node.size().width - line.width;
            const TextCache& cache = node.local<TextCache>();
            if (rolled < 1 && l.lines.size() == 1 && cache.crossFades) {
                gfx::Canvas& c = cx.canvas();
                const double alpha = c.alpha(), p = std::clamp(rolled, 0.0, 1.0);
                const double oldWidth = gfx::Text::measure(cache.roll.from, l.font).width;
                double ox = 0;
                if (align == TextAlignment::center)
                    ox = (node.size().width - oldWidth) / 2;
                if (align == TextAlignment::trailing)
                    ox = node.size().width - oldWidth;
                c.setAlpha(alpha * (1 - p));
                c.drawText(cache.roll.from, l.font, paint, {ox, y});
                c.setAlpha(alpha * p);
                c.drawText(line.text, l.font, paint, {x, y});
                c.setAlpha(alpha);
            } else if (rolled < 1 && l.lines.size() == 1)
                cache.roll.draw(cx.canvas(), line.text, l.font, paint, x, y - l.ascent, l.ascent, l.lineHeight, rolled);
            else
                cx.canvas().drawText(line.text, l.font, paint, {x, y});
            y += l.lineHeight;
        }
    }

private:
    const TextLayout& layout(const Node& node, std::optional<double> width, std::optional<double> height) const
    {
        auto& cache = node.local<TextCache>();
        const TextParams params = paramsFor(node.env());
        auto& ideal = cache.ideal;
        if (!ideal || ideal->params != params || ideal->text != m_text)
            ideal = TextCache::Entry{m_text, params, std::nullopt, TextLayout::lineLimit(params, std::nullopt),
                                     TextLayout::make(m_text, params, std::nullopt, std::nullopt)};
        // An offer worked out from the ideal size (a stack's sum less its other children) may miss it by
        // a rounding error; that still fits, rather than cutting the text short.
        constexpr double kSlack = 1e-6;
        const bool fitsWidth = !width || *width >= ideal->layout.size.width - kSlack;
        const bool fitsHeight = !height || *height >= ideal->layout.size.height - kSlack;
        if (fitsWidth && fitsHeight)
            return ideal->layout;
        const std::size_t lines = TextLayout::lineLimit(params, height);
        for (const auto& e : cache.entries)
            if (e && e->width == width && e->lines == lines && e->params == params && e->text == m_text)
                return e->layout;
        auto& slot = cache.entries[cache.next];
        cache.next = (cache.next + 1) % cache.entries.size();
        slot = TextCache::Entry{m_text, params, width, lines, TextLayout::make(m_text, params, width, height)};
        return slot->layout;
    }

    std::string m_text;
};

} // namespace

View Text(std::string text) { return View(std::make_shared<const TextDesc>(std::move(text))); }

std::optional<std::string> cutText(const Node& node)
{
    const auto* text = dynamic_cast<const TextDesc*>(&node.desc());
    return text ? text->cutAt(node) : std::nullopt;
}

std::optional<std::string> textOf(const Node& node)
{
    const auto* text = dynamic_cast<const TextDesc*>(&node.desc());
    return text ? std::optional<std::string>(text->text()) : std::nullopt;
}

View View::font(const gfx::Font& font) const { return environment<FontKey>(font); }
View View::foregroundStyle(const Style& style) const { return environment<ForegroundStyleKey>(style); }
View View::lineLimit(std::optional<int> lines) const { return environment<LineLimitKey>(lines); }
View View::truncationMode(Truncation mode) const { return environment<TruncationKey>(mode); }
View View::minimumScaleFactor(double factor) const { return environment<MinimumScaleFactorKey>(factor); }
View View::monospacedDigit(bool on) const { return environment<MonospacedDigitKey>(on); }
View View::tracking(double points) const { return environment<TrackingKey>(points); }
View View::multilineTextAlignment(TextAlignment alignment) const { return environment<TextAlignmentKey>(alignment); }

} // namespace qelvane::views
