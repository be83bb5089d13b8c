#include "Toolkit/Layers/LayerContentDrawing.h"

#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Layers/EmitterParticles.h"

#include <algorithm>
#include <cmath>

namespace qelvane::layers::LayerContentDrawing {

using gfx::Point;
using gfx::Rect;
using gfx::Size;

gfx::Path roundedPath(const Rect& r, double cornerRadius, bool continuous, unsigned corners)
{
    const double radius = std::min({cornerRadius, r.width / 2, r.height / 2});
    if (radius <= 0 || (corners & allCorners) == 0)
        return gfx::Path::rect(r);
    gfx::Path rounded = continuous ? gfx::Path::continuousRoundedRect(r, radius) : gfx::Path::roundedRect(r, radius);
    if ((corners & allCorners) == allCorners)
        return rounded;
    // Square corners: the rounded shape with those corners' quarters of the rectangle added back.
    std::vector<gfx::Path> parts{std::move(rounded)};
    const double w = r.width / 2, h = r.height / 2;
    const std::pair<unsigned, Rect> quarters[] = {
        {minXMinYCorner, {r.x, r.y, w, h}},
        {maxXMinYCorner, {r.midX(), r.y, w, h}},
        {minXMaxYCorner, {r.x, r.midY(), w, h}},
        {maxXMaxYCorner, {r.midX(), r.midY(), w, h}},
    };
    for (const auto& [corner, quarter] : quarters)
        if (!(corners & corner))
            parts.push_back(gfx::Path::rect(quarter));
    return gfx::Path::unionOf(parts);
}

gfx::Path boundsPath(const LayerProperties& p)
{
    return roundedPath(p.bounds, p.cornerRadius, p.continuousCorners, p.maskedCorners);
}

void drawBackground(gfx::Canvas& canvas, const LayerProperties& p)
{
    if (p.backgroundColor.a > 0 && !p.bounds.isEmpty())
        canvas.fillPath(boundsPath(p), p.backgroundColor);
}

Rect contentsRect(const Rect& b, Size image, ContentsGravity gravity)
{
    auto centred = [&](double w, double h) { return Rect{b.midX() - w / 2, b.midY() - h / 2, w, h}; };
    switch (gravity) {
    case ContentsGravity::resize: return b;
    case ContentsGravity::resizeAspect:
    case ContentsGravity::resizeAspectFill: {
        if (image.width <= 0 || image.height <= 0)
            return b;
        const double sx = b.width / image.width, sy = b.height / image.height;
        const double k = gravity == ContentsGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return centred(image.width * k, image.height * k);
    }
    case ContentsGravity::center: return centred(image.width, image.height);
    case ContentsGravity::top: return {b.midX() - image.width / 2, b.minY(), image.width, image.height};
    case ContentsGravity::bottom:
        return {b.midX() - image.width / 2, b.maxY() - image.height, image.width, image.height};
    case ContentsGravity::left: return {b.minX(), b.midY() - image.height / 2, image.width, image.height};
    case ContentsGravity::right:
        return {b.maxX() - image.width, b.midY() - image.height / 2, image.width, image.height};
    }
    return b;
}

void drawContents(gfx::Canvas& canvas, const LayerProperties& p)
{
    if (!p.contents || p.contents->isNull())
        return;
    const double scale = p.contentsScale > 0 ? p.contentsScale : 1;
    const Size natural{p.contents->widthPx() / scale, p.contents->heightPx() / scale};
    canvas.drawImage(*p.contents, contentsRect(p.bounds, natural, p.contentsGravity));
}

void drawShape(gfx::Canvas& canvas, const LayerProperties& p)
{
    if (p.path.isEmpty())
        return;
    if (p.fillColor.a > 0)
        canvas.fillPath(p.path, p.fillColor, p.fillRule);
    if (p.strokeColor.a <= 0 || p.lineWidth <= 0)
        return;
    const double from = std::clamp(p.strokeStart, 0.0, 1.0), to = std::clamp(p.strokeEnd, 0.0, 1.0);
    if (from >= to)
        return;
    gfx::StrokeStyle style;
    style.width = p.lineWidth;
    style.cap = p.lineCap;
    style.join = p.lineJoin;
    style.dashes = p.lineDashPattern;
    style.dashPhase = p.lineDashPhase;
    const bool whole = from == 0 && to == 1;
    canvas.strokePath(whole ? p.path : p.path.trimmed(from, to), p.strokeColor, style);
}

void drawGradient(gfx::Canvas& canvas, const LayerProperties& p)
{
    if (p.colors.empty() || p.bounds.isEmpty())
        return;
    gfx::Gradient gradient;
    const std::size_t n = p.colors.size();
    const bool located = p.locations.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        const double at = located ? p.locations[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
        gradient.stops.push_back({at, p.colors[i]});
    }
    const Rect& b = p.bounds;
    const Point start{b.x + p.startPoint.x * b.width, b.y + p.startPoint.y * b.height};
    const Point end{b.x + p.endPoint.x * b.width, b.y + p.endPoint.y * b.height};
    if (p.gradientKind == GradientKind::axial) {
        // One fill of the rounded bounds with the gradient: no clip to set up and tear down.
        canvas.fillPath(boundsPath(p), gfx::LinearGradient{gradient, start, end});
        return;
    }
    gfx::CanvasStateSaver saver(canvas);
    if (p.gradientKind == GradientKind::radial) {
        // An ellipse about the start point whose half axes reach the end point's x and y: (0.5, 0.5) to
        // (1, 1) ends on a square layer's inscribed circle, not beyond its corners. Its colours carry on past
        // both ends, so it is one fill of the rounded bounds (in the ellipse's space): no clip to set up.
        const double rx = std::abs(end.x - start.x), ry = std::abs(end.y - start.y);
        gfx::Path shape = boundsPath(p);
        if (rx > 0 && ry > 0 && rx != ry) {
            const auto squash = gfx::AffineTransform::translation(-start.x, -start.y)
                                    .then(gfx::AffineTransform::scaling(1, ry / rx))
                                    .then(gfx::AffineTransform::translation(start.x, start.y));
            const auto back = squash.inverted();
            if (!back)
                return;
            canvas.concat(squash);
            shape = shape.transformed(*back);
        }
        canvas.fillPath(shape,
                        gfx::RadialGradient{gradient, start, 0, start, rx > 0 && ry > 0 ? rx : std::max(rx, ry)});
        return;
    }
    canvas.clip(boundsPath(p));
    switch (p.gradientKind) {
    case GradientKind::axial:
    case GradientKind::radial: break;
    case GradientKind::conic:
        canvas.drawGradient(gfx::ConicGradient{gradient, start, std::atan2(end.y - start.y, end.x - start.x)});
        break;
    }
}

void drawText(gfx::Canvas& canvas, const LayerProperties& p)
{
    if (p.text.empty() || p.foregroundColor.a <= 0)
        return;
    const gfx::TextMetrics metrics = gfx::Text::measure(p.text, p.font);
    canvas.drawText(p.text, p.font, p.foregroundColor, {textLeft(p, metrics.width), p.bounds.y + metrics.ascent});
}

double textLeft(const LayerProperties& p, double width)
{
    if (p.alignment == TextAlignment::center)
        return p.bounds.midX() - width / 2;
    if (p.alignment == TextAlignment::right)
        return p.bounds.maxX() - width;
    return p.bounds.x;
}

void drawParticles(gfx::Canvas& canvas, const Layer& layer, const LayerProperties& p, double localTime)
{
    const auto& cells = layer.emitterCells;
    const std::vector<Particle> particles = emitterParticles(p, cells, layer.seed, localTime);
    if (particles.empty())
        return;
    // Contents coloured by their cell once per frame, not once per particle.
    std::vector<std::optional<gfx::Image>> looks(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& cell = cells[i];
        if (!cell.contents || cell.contents->isNull())
            continue;
        const gfx::Color& c = cell.color;
        looks[i] = (c.r == 1 && c.g == 1 && c.b == 1) ? *cell.contents : cell.contents->tinted(c.withAlpha(1));
    }
    const double baseAlpha = canvas.alpha();
    for (const Particle& particle : particles) {
        const auto& look = looks[particle.cellIndex];
        if (!look || particle.alpha <= 0 || particle.scale <= 0)
            continue;
        const Size size = look->sizePoints();
        const double w = size.width * particle.scale, h = size.height * particle.scale;
        gfx::CanvasStateSaver saver(canvas);
        canvas.setAlpha(baseAlpha * particle.alpha);
        canvas.translate(particle.position.x, particle.position.y);
        if (particle.rotation != 0)
            canvas.rotate(particle.rotation);
        canvas.drawImage(*look, {-w / 2, -h / 2, w, h});
    }
}

void drawBorder(gfx::Canvas& canvas, const LayerProperties& p)
{
    if (p.borderWidth <= 0 || p.borderColor.a <= 0 || p.bounds.isEmpty())
        return;
    const Rect inner = p.bounds.insetBy(p.borderWidth / 2, p.borderWidth / 2);
    if (inner.isNull())
        return;
    gfx::StrokeStyle style;
    style.width = p.borderWidth;
    const double radius = std::max(p.cornerRadius - p.borderWidth / 2, 0.0);
    canvas.strokePath(roundedPath(inner, radius, p.continuousCorners, p.maskedCorners), p.borderColor, style);
}

} // namespace qelvane::layers::LayerContentDrawing
