#include "Platform/Views/Text.h"

#include "Platform/Views/Animated.h"
#include "Platform/Graphics/Text.h"
#include "Platform/Views/ContentTransition.h"
#include "Platform/Views/DrawCx.h"
#include "Platform/Views/NumericRoll.h"
#include "Platform/Views/Node.h"
#include "Platform/Views/Style.h"

#include <array>

#include <algorithm>

namespace qelvane::views {

namespace {

TextParams paramsFor(const Env& env) {
    gfx::Font font = env.get<FontKey>();
    if (env.get<MonospacedDigitKey>()) font = font.withTabularDigits();
    if (const auto tracking = env.get<TrackingKey>()) font = font.withTracking(*tracking);
    return {font, env.get<LineLimitKey>(), env.get<TruncationKey>(), env.get<MinimumScaleFactorKey>()};
}

// Per node: the last few layouts, each checked against everything it depends on.
struct TextCache {
    struct Entry {
        std::string text;
        TextParams params;
        std::optional<double> width, height;
        TextLayout layout;
    };
    std::array<std::optional<Entry>, 6> entries;
    std::size_t next = 0;
    std::optional<Entry> ideal; // unwrapped: answers every offer at least as wide
    NumericRoll roll;           // the text it rolls from while its content animates
    bool crossFades = false;    // the change interpolates rather than rolls
};

class TextDesc final : public ViewDesc {
public:
    explicit TextDesc(std::string text) : m_text(std::move(text)) {}

    bool sameLayout(const ViewDesc& o) const override {
        const auto* t = dynamic_cast<const TextDesc*>(&o);
        return t && t->m_text == m_text;
    }
    bool samePaint(const ViewDesc& o) const override { return sameLayout(o); }
    Size sizeThatFits(const Proposal& p, Node& node) const override { return layout(node, p.width, p.height).size; }
    bool hitsSelf(const Node& node, Point p) const override { return rectOf({}, node.size()).contains(p); }
    std::optional<std::string> spokenText() const override { return m_text; }
    std::optional<double> baseline(const Node& node, VAlign which) const override {
        const TextLayout& l = layout(node, node.size().width, node.size().height);
        const double lines = which == VAlign::lastTextBaseline ? static_cast<double>(l.lines.size()) - 1 : 0;
        return std::max(0.0, lines) * l.lineHeight + l.ascent;
    }
    // Numeric content rolls from the old text when the change animates.
    void didUpdateNode(const ViewDesc& older, Node& node) const override {
        const auto& before = static_cast<const TextDesc&>(older).m_text;
        const ContentTransition transition = node.env().get<ContentTransitionKey>();
        if (before == m_text || transition.kind == ContentTransition::Kind::identity) return;
        auto& cache = node.local<TextCache>();
        cache.roll = {before, transition.countsDown || NumericRoll::falls(before, m_text)};
        cache.crossFades = transition.kind == ContentTransition::Kind::interpolate;
        node.animations().clear(AnimationSlot::content);
        animateChange(node, AnimationSlot::content, vec(0), vec(1), 0.001);
    }
    void draw(DrawCx& cx, const Node& node) const override {
        const TextLayout& l = layout(node, node.size().width, node.size().height);
        const Env& env = node.env();
        const auto& fg = env.get<ForegroundStyleKey>();
        const gfx::Paint paint = (fg ? *fg : Style(Hierarchy::primary)).resolve(rectOf({}, node.size()), env);
        const TextAlignment align = env.get<TextAlignmentKey>();
        const double rolled = presentedOr(node, AnimationSlot::content, vec(1)).v[0];
        double y = l.ascent;
        for (const auto& line : l.lines) {
            double x = 0;
            if (align == TextAlignment::center) x = (node.size().width - line.width) / 2;
            if (align == TextAlignment::trailing) x = node.size().width - line.width;
            const TextCache& cache = node.local<TextCache>();
            if (rolled < 1 && l.lines.size() == 1 && cache.crossFades) {
                gfx::Canvas& c = cx.canvas();
                const double alpha = c.alpha(), p = std::clamp(rolled, 0.0, 1.0);
                const double oldWidth = gfx::Text::measure(cache.roll.from, l.font).width;
                double ox = 0;
                if (align == TextAlignment::center) ox = (node.size().width - oldWidth) / 2;
                if (align == TextAlignment::trailing) ox = node.size().width - oldWidth;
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
    const TextLayout& layout(const Node& node, std::optional<double> width, std::optional<double> height) const {
        auto& cache = node.local<TextCache>();
        const TextParams params = paramsFor(node.env());
        auto& ideal = cache.ideal;
        if (!ideal || ideal->params != params || ideal->text != m_text)
            ideal = TextCache::Entry{m_text, params, std::nullopt, std::nullopt,
                                     TextLayout::make(m_text, params, std::nullopt, std::nullopt)};
        // An offer worked out from the ideal size (a stack's sum less its other children) may miss it by
        // a rounding error; that still fits, rather than cutting the text short.
        constexpr double kSlack = 1e-6;
        const bool fitsWidth = !width || *width >= ideal->layout.size.width - kSlack;
        const bool fitsHeight = !height || *height >= ideal->layout.size.height - kSlack;
        if (fitsWidth && fitsHeight) return ideal->layout;
        for (const auto& e : cache.entries)
            if (e && e->width == width && e->height == height && e->params == params && e->text == m_text)
                return e->layout;
        auto& slot = cache.entries[cache.next];
        cache.next = (cache.next + 1) % cache.entries.size();
        slot = TextCache::Entry{m_text, params, width, height, TextLayout::make(m_text, params, width, height)};
        return slot->layout;
    }

    std::string m_text;
};

} // namespace

View Text(std::string text) { return View(std::make_shared<const TextDesc>(std::move(text))); }

View View::font(const gfx::Font& font) const { return environment<FontKey>(font); }
View View::foregroundStyle(const Style& style) const { return environment<ForegroundStyleKey>(style); }
View View::lineLimit(std::optional<int> lines) const { return environment<LineLimitKey>(lines); }
View View::truncationMode(Truncation mode) const { return environment<TruncationKey>(mode); }
View View::minimumScaleFactor(double factor) const { return environment<MinimumScaleFactorKey>(factor); }
View View::monospacedDigit(bool on) const { return environment<MonospacedDigitKey>(on); }
View View::tracking(double points) const { return environment<TrackingKey>(points); }
View View::multilineTextAlignment(TextAlignment alignment) const { return environment<TextAlignmentKey>(alignment); }

} // namespace qelvane::views
