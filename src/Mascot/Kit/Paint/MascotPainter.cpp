#include "Mascot/Kit/Paint/MascotPainter.h"

#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using gfx::Path;
using gfx::StrokeStyle;

void MascotPainter::measure(const Path& path) const
{
    if (m_pass.recorder)
        m_pass.recorder->record(path);
}

void MascotPainter::separationStroke(const Path& path) const
{
    gfx::CanvasStateSaver saved(ctx());
    ctx().setBlendMode(gfx::BlendMode::clear);
    ctx().strokePath(path, black(), separationStyle());
}

StrokeStyle MascotPainter::separationStyle() const
{
    StrokeStyle style;
    style.width = unit();
    style.join = gfx::LineJoin::round;
    return style;
}

void MascotPainter::outlineStroke(const Path& path) const
{
    ctx().strokePath(path, paintColor(palette().outline), StrokeStyle::rounded(unit() * 0.5));
}

Path MascotPainter::edgesBeforeFill(const Path& path, double fillAlpha) const
{
    if (!path.mayOverlap() || fillAlpha < 1 || ctx().alpha() < 1)
        return path;
    return path.edgesAsDrawn();
}

gfx::Rect MascotPainter::reach(const Path& path, double strokeWidth) const
{
    const gfx::AffineTransform device = ctx().userToDeviceTransform();
    const double pixelsPerUnit = std::max(std::hypot(device.a, device.b), std::hypot(device.c, device.d));
    const double pixel = pixelsPerUnit > 0 ? 1 / pixelsPerUnit : 0;
    const double margin = std::max(strokeWidth, 0.0) / 2 + 2 * pixel;
    return path.controlPointBounds().insetBy(-margin, -margin);
}

void MascotPainter::edgeOutside(const Path& edges, const Path& over) const
{
    gfx::CanvasStateSaver saved(ctx());
    if (!over.mayOverlap()) {
        ctx().clipOutside(over);
        return isTemplate() ? separationStroke(edges) : outlineStroke(edges);
    }
    // Clipping outside overlapping parts would need their outline. Drawing the edge on a layer and
    // clearing the parts there leaves the same pixels; the template's clearing band is ink on a layer
    // that is then taken out of what lies below.
    if (isTemplate())
        ctx().setBlendMode(gfx::BlendMode::destinationOut);
    // Only the edge shows: a layer the size of the edge's stroke.
    ctx().beginBoundedTransparencyLayer(reach(edges, isTemplate() ? separationStyle().width : unit() * 0.5));
    if (isTemplate())
        ctx().strokePath(edges, black(), separationStyle());
    else
        outlineStroke(edges);
    ctx().setBlendMode(gfx::BlendMode::clear);
    ctx().fillPath(over, black());
    ctx().endTransparencyLayer();
}

void MascotPainter::fill(const Path& path, const Tone& tone) const
{
    if (isMeasuring())
        return measure(path);
    if (isTemplate())
        ctx().fillPath(path, black());
    else
        sticker(path, tone.resolved(palette()));
}

void MascotPainter::separate(const Path& path, const Tone& tone) const
{
    if (isMeasuring())
        return measure(path);
    if (isTemplate()) {
        separationStroke(edgesBeforeFill(path, 1));
        ctx().fillPath(path, black());
    } else {
        sticker(path, tone.resolved(palette()));
    }
}

void MascotPainter::sticker(const Path& path, const RGBAColor& color) const
{
    if (isMeasuring())
        return;
    outlineStroke(edgesBeforeFill(path, color.a));
    ctx().fillPath(path, paintColor(color));
}

void MascotPainter::punch(const Path& path) const
{
    if (!paintsTemplate())
        return;
    gfx::CanvasStateSaver saved(ctx());
    ctx().setBlendMode(gfx::BlendMode::clear);
    ctx().fillPath(path, black());
}

void MascotPainter::punchLine(const Path& path, double width) const
{
    if (!paintsTemplate())
        return;
    gfx::CanvasStateSaver saved(ctx());
    ctx().setBlendMode(gfx::BlendMode::clear);
    ctx().strokePath(path, black(), StrokeStyle::rounded(std::max(width, unit() * 0.6)));
}

void MascotPainter::highlight(const Path& path, const Path& on) const
{
    if (!paintsDetails())
        return;
    gfx::CanvasStateSaver saved(ctx());
    ctx().clip(on);
    ctx().fillPath(path, paintColor(palette().highlight));
}

void MascotPainter::limb(const Path& path, const Tone& tone, const Path& over, std::optional<Crease> crease) const
{
    if (isMeasuring())
        return measure(path);
    if (isTemplate()) {
        edgeOutside(edgesBeforeFill(path, 1), over);
        ctx().fillPath(path, black());
        return;
    }
    const RGBAColor color = tone.resolved(palette());
    edgeOutside(edgesBeforeFill(path, color.a), over);
    ctx().fillPath(path, paintColor(color));
    if (crease) {
        gfx::CanvasStateSaver saved(ctx());
        ctx().clip(over);
        ctx().strokePath(path, paintColor(withAlpha(palette().outline, crease->alpha)),
                         StrokeStyle::rounded(unit() * 0.5 * crease->width));
    }
}

void MascotPainter::head(const Path& path, std::span<const Ear> ears, std::span<const Path> inner,
                         const Tone& tone) const
{
    if (isMeasuring()) {
        measure(path);
        for (const Ear& ear : ears)
            measure(ear.path);
        return;
    }
    if (isTemplate()) {
        separationStroke(edgesBeforeFill(path, 1));
        for (const Ear& ear : ears)
            ctx().fillPath(ear.path, black());
        ctx().fillPath(path, black());
        return;
    }
    for (const Ear& ear : ears) {
        const RGBAColor color = ear.tone.resolved(palette());
        outlineStroke(edgesBeforeFill(ear.path, color.a));
        ctx().fillPath(ear.path, paintColor(color));
    }
    for (const Path& patch : inner)
        ctx().fillPath(patch, paintColor(palette().inner));
    sticker(path, tone.resolved(palette()));
}

void MascotPainter::whiskers(std::span<const Path> paths, double width) const
{
    if (!paintsDetails())
        return;
    for (const Path& whisker : paths)
        ctx().strokePath(whisker, paintColor(withAlpha(palette().outline, 0.55)), StrokeStyle::rounded(width));
}

void MascotPainter::tongueOut(const Path& path, gfx::Point lineStart, gfx::Point lineEnd) const
{
    if (!paintsDetails())
        return;
    sticker(path, StyleKit::tongue);
    Path line;
    line.moveTo(lineStart);
    line.lineTo(lineEnd);
    ctx().strokePath(line, paintColor(scaleAlpha(palette().outline, 0.5)), StrokeStyle::rounded(0.14));
}

} // namespace qelvane
