#include "UI/DesignSystem/Components/TickerLayerDrawing.h"

#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Views/Env.h"
#include "Toolkit/Views/Style.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qelvane {

namespace {

// Layers are y down here: a rising value (positive travel) moves glyphs towards negative y.
void animateProperty(layers::Layer& layer, const char* key, const char* keyPath, double from, double to,
                     double duration)
{
    layers::BasicAnimation a(keyPath);
    a.fromValue = from;
    a.toValue = to;
    a.timing.duration = duration;
    a.timingFunction = duration <= TickerLayerDrawing::kLongDuration ? TickerLayerDrawing::timing()
                                                                     : TickerLayerDrawing::longTiming();
    layer.addAnimation(key, a);
}

double numberAt(const std::optional<layers::LayerValue>& value, double fallback)
{
    if (value)
        if (const double* d = std::get_if<double>(&*value); d && std::isfinite(*d))
            return *d;
    return fallback;
}

bool sameGlyph(const TickerGlyph& a, const TickerGlyph& b) { return a.glyph == b.glyph && a.fontID == b.fontID; }

std::vector<double> componentsOf(const gfx::Color& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

TickerLayerDrawing::TickerLayerDrawing(layers::LayerHost& host, MainLoop& loop)
    : m_host(host), m_loop(loop), m_unitLayer(layers::Layer::make())
{
    m_unitLayer->name = "unit";
    m_unitLayer->model().anchorPoint = {0, 0};
    m_host.root()->addSublayer(m_unitLayer);
}

TickerLayerDrawing::~TickerLayerDrawing() = default;

double TickerLayerDrawing::now() const { return m_host.mediaTime(); }

double TickerLayerDrawing::baseline(const TickerStyle& style) { return std::ceil(style.numberFont().ascender); }

double TickerLayerDrawing::height(const TickerStyle& style)
{
    const auto& f = style.numberFont();
    return std::ceil(f.ascender) + std::ceil(-f.descender) + 1;
}

void TickerLayerDrawing::update(const FormatParts& parts, const TickerStyle& style, double duration)
{
    const bool changed = !m_style || m_style->geometry() != style.geometry();
    m_parts = parts;
    m_style = style;
    if (!m_inWindow)
        return;
    if (!m_shown || changed || scale() != m_shown->scale) {
        renderRest();
        return;
    }
    const Colors c = colors(style);
    const FormatParts& was = m_shown->parts;
    if (parts.text == was.text && parts.unit == was.unit && parts.value == was.value && c == m_shown->colors)
        return;
    animate(parts, c, duration);
}

void TickerLayerDrawing::setShown(bool shown)
{
    if (shown == m_inWindow)
        return;
    m_inWindow = shown;
    if (shown)
        renderRest();
    else
        m_sweep.cancel(); // the leaving layers stay until the next redraw
}

void TickerLayerDrawing::setBackingScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    renderRest();
}

void TickerLayerDrawing::setColorScheme(views::ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    renderRest();
}

TickerLayerDrawing::Colors TickerLayerDrawing::colors(const TickerStyle& style) const
{
    const views::Env env = views::Env().with<views::ColorSchemeKey>(m_scheme);
    Colors c;
    c.number = style.color ? style.color->resolve(m_scheme) : views::Style(views::Hierarchy::primary).resolveColor(env);
    c.unit = style.unitColor ? style.unitColor->resolve(m_scheme)
                             : views::Style(views::Hierarchy::secondary).resolveColor(env);
    if (style.opacity < 1)
        c.number = c.number.scaledAlpha(style.opacity);
    c.numberKey = componentsOf(c.number);
    c.unitKey = componentsOf(c.unit);
    return c;
}

void TickerLayerDrawing::renderRest()
{
    if (!m_parts || !m_style || !m_inWindow)
        return;
    const TickerLayout layout = TickerLayout::make(*m_parts, *m_style);
    const Colors c = colors(*m_style);
    for (const Cell& cell : m_number)
        recycle(cell.layer);
    for (const Cell& cell : m_unit)
        recycle(cell.layer);
    for (const Leaving& l : m_leaving)
        recycle(l.layer);
    m_leaving.clear();
    m_number.clear();
    m_unit.clear();
    for (const TickerGlyph& g : layout.number) {
        auto layer = makeLayer(*m_host.root());
        place(*layer, g, c.number, c.numberKey);
        m_number.push_back({g, std::move(layer)});
    }
    for (const TickerGlyph& g : layout.unit) {
        auto layer = makeLayer(*m_unitLayer);
        place(*layer, g, c.unit, c.unitKey);
        m_unit.push_back({g, std::move(layer)});
    }
    m_shown = Shown{*m_parts, layout, c, scale()};
    m_host.setNeedsDisplay();
}

void TickerLayerDrawing::animate(const FormatParts& parts, const Colors& c, double duration)
{
    if (!m_shown || !m_style)
        return;
    // Layer animations run an unusable duration as 0.25 s: the leaving glyphs must be kept as long.
    if (!(duration > 0))
        duration = kDefaultDuration;
    const TickerStyle& style = *m_style;
    const TickerLayout layout = TickerLayout::make(parts, style);
    const double now = this->now();
    const bool roll = style.rolls && parts.unit == m_shown->parts.unit;
    double travel = kTravel * style.size;
    // Not-a-number compares false both ways: a value that cannot be read counts as falling.
    if (!(parts.value >= m_shown->parts.value))
        travel = -travel;
    const bool sameColors = c == m_shown->colors;

    bool reuse = layout.number.size() == m_number.size() && layout.unit.size() == m_unit.size();
    for (std::size_t i = 0; reuse && i < m_unit.size(); ++i)
        reuse = layout.unit[i] == m_unit[i].glyph;
    // Digits sit centred in equal cells, so a changed digit's origin moves within its cell: only the
    // glyphs that stay must stay where they are.
    for (std::size_t i = 0; reuse && i < m_number.size(); ++i)
        reuse = !sameGlyph(layout.number[i], m_number[i].glyph) ||
            std::abs(layout.number[i].x - m_number[i].glyph.x) < 0.01;

    std::vector<std::shared_ptr<layers::Layer>> fresh;
    if (reuse) {
        for (std::size_t i = 0; i < m_number.size(); ++i) {
            Cell& cell = m_number[i];
            const TickerGlyph& g = layout.number[i];
            if (sameGlyph(g, cell.glyph)) {
                if (!sameColors)
                    place(*cell.layer, g, c.number, c.numberKey);
                continue;
            }
            retire(cell.layer, roll, travel, duration, now);
            auto layer = makeLayer(*m_host.root());
            place(*layer, g, c.number, c.numberKey);
            cell = {g, layer};
            fresh.push_back(std::move(layer));
        }
        if (!sameColors)
            for (const Cell& cell : m_unit)
                place(*cell.layer, cell.glyph, c.unit, c.unitKey);
    } else {
        for (const Cell& cell : m_number)
            retire(cell.layer, roll, travel, duration, now);
        m_number.clear();
        for (const TickerGlyph& g : layout.number) {
            auto layer = makeLayer(*m_host.root());
            place(*layer, g, c.number, c.numberKey);
            m_number.push_back({g, layer});
            fresh.push_back(std::move(layer));
        }
        const bool unitSame = layout.unit.size() == m_unit.size() &&
            std::equal(layout.unit.begin(), layout.unit.end(), m_unit.begin(),
                       [](const TickerGlyph& g, const Cell& cell) { return g == cell.glyph; });
        if (!unitSame) {
            for (const Cell& cell : m_unit)
                retire(cell.layer, false, 0, duration, now);
            m_unit.clear();
            for (const TickerGlyph& g : layout.unit) {
                auto layer = makeLayer(*m_unitLayer);
                place(*layer, g, c.unit, c.unitKey);
                m_unit.push_back({g, layer});
                fresh.push_back(std::move(layer));
            }
        } else if (!sameColors) {
            for (const Cell& cell : m_unit)
                place(*cell.layer, cell.glyph, c.unit, c.unitKey);
        }
    }
    m_shown = Shown{parts, layout, c, scale()};

    for (const auto& layer : fresh) {
        animateProperty(*layer, "opacity", "opacity", 0, 1, duration);
        if (roll && layer->superlayer() == m_host.root().get())
            animateProperty(*layer, "roll", "transform.translation.y", travel, 0, duration);
    }
    m_host.setNeedsDisplay();
    scheduleSweep();
}

void TickerLayerDrawing::place(layers::Layer& layer, const TickerGlyph& glyph, const gfx::Color& color,
                               const std::vector<double>& colorKey)
{
    const double s = scale();
    const auto [base, phase] = pixelPhase(glyph.x, s);
    const TickerGlyphCache::Entry entry = TickerGlyphCache::lookup(glyph, phase, color, colorKey, s);
    auto& m = layer.model();
    m.contents = entry.image;
    m.contentsScale = s;
    m.bounds = {0, 0, entry.width / s, entry.height / s};
    const double baselineY = m_style ? baseline(*m_style) : 0;
    m.position = {(base + entry.left) / s, baselineY - (entry.bottom + entry.height) / s};
}

TickerLayerDrawing::PixelPhase TickerLayerDrawing::pixelPhase(double x, double scale)
{
    // As text drawing picks a glyph's quarter: the device x cut toward zero to 1/64 pixel, then taken
    // down to its quarter from 1/64 further on, so a pen within 1/64 below a quarter draws at that quarter.
    const double fixed = std::trunc(scale * x * 64);
    if (!std::isfinite(fixed) || std::abs(fixed) > 1e15)
        return {std::floor(scale * x), 0};
    const auto v = static_cast<std::int64_t>(fixed);
    std::int64_t base = v >= 0 ? v / 64 : -((-v + 63) / 64);
    const std::int64_t quarter = (v - base * 64 + 1) * 4 / 64;
    if (quarter > 3) // the pixel's last 1/64: the next pixel's first quarter
        return {double(base + 1), 0};
    return {double(base), int(quarter)};
}

std::shared_ptr<layers::Layer> TickerLayerDrawing::makeLayer(layers::Layer& parent)
{
    std::shared_ptr<layers::Layer> layer;
    if (!m_pool.empty()) {
        layer = std::move(m_pool.back());
        m_pool.pop_back();
    } else {
        layer = layers::Layer::make();
        layer->model().anchorPoint = {0, 0};
    }
    layer->model().opacity = 1;
    layer->model().transform = gfx::AffineTransform::identity();
    parent.addSublayer(layer);
    return layer;
}

void TickerLayerDrawing::recycle(const std::shared_ptr<layers::Layer>& layer)
{
    layer->removeAllAnimations();
    layer->removeFromSuperlayer();
    layer->model().contents.reset();
    if (m_pool.size() < kPoolLimit)
        m_pool.push_back(layer);
}

void TickerLayerDrawing::retire(const std::shared_ptr<layers::Layer>& layer, bool roll, double travel, double duration,
                                double now)
{
    // Leave from where the glyph is now, mid-roll included.
    const double opacity = numberAt(layer->presentationValue("opacity", now), layer->model().opacity);
    const double ty = numberAt(layer->presentationValue("transform.translation.y", now), 0);
    layer->removeAllAnimations();
    const double target = roll ? -travel : ty;
    layer->model().opacity = 0;
    layer->model().transform = gfx::AffineTransform::translation(0, target);
    animateProperty(*layer, "opacity", "opacity", opacity, 0, duration);
    if (target != ty)
        animateProperty(*layer, "roll", "transform.translation.y", ty, target, duration);
    m_leaving.push_back({layer, now + duration});
}

void TickerLayerDrawing::scheduleSweep()
{
    if (m_sweep.isActive() || sweepsPaused || m_leaving.empty())
        return;
    double latest = m_leaving.front().until;
    for (const Leaving& l : m_leaving)
        latest = std::max(latest, l.until);
    const double delay = std::max(latest - now() + kSweepMargin, kSweepMinimum);
    // Owned by the view: destroying it cancels the sweep.
    m_sweep = m_loop.postAfter(
        durationFromSeconds(delay), Duration::zero(), [this] { sweep(); }, TimerClock::bootTime);
}

void TickerLayerDrawing::sweep()
{
    m_sweep = TimerHandle();
    const double t = now();
    std::vector<Leaving> kept;
    for (Leaving& l : m_leaving) {
        if (l.until <= t)
            recycle(l.layer);
        else
            kept.push_back(std::move(l));
    }
    m_leaving = std::move(kept);
    m_host.setNeedsDisplay();
    scheduleSweep();
}

} // namespace qelvane
