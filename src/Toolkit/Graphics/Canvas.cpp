#include "Toolkit/Graphics/Canvas.h"

namespace qelvane::gfx {

Canvas::~Canvas() = default;

void Canvas::beginBoundedTransparencyLayer(const Rect& bounds)
{
    beginTransparencyLayer();
    clipToRect(bounds); // inside the layer: the clip ends with it
}

void Canvas::clipOutside(const Path& path) { clip(outsideRegion(path), FillRule::evenOdd); }

Path Canvas::outsideRegion(const Path& path) const
{
    const Path edges = path.outline(); // even-odd needs edges that bound the region
    Path region = Path::rect(outsideBounds(clipBoundingBox(), edges));
    region.addPath(edges);
    return region;
}

Rect Canvas::outsideBounds(const Rect& drawable, const Path& path)
{
    // Nothing beyond what can still be drawn matters, so a square around that and the path stands for
    // "everywhere". A huge square would do the same, but the rasteriser first cuts down whatever lies far
    // off the device, which costs more than the fill. The fallback is large enough for any drawing in
    // points or design units and small enough to stay exact in floats.
    constexpr double half = 10000;
    const Rect around = drawable.united(path.boundingBox()).insetBy(-1, -1);
    const bool within = !around.isNull() && around.minX() >= -half && around.maxX() <= half && around.minY() >= -half &&
        around.maxY() <= half;
    return within ? around : Rect{-half, -half, 2 * half, 2 * half};
}

void Canvas::clearRect(const Rect& r)
{
    CanvasStateSaver saver(*this);
    setBlendMode(BlendMode::clear);
    clearShadow();
    fillPath(Path::rect(r), Color::black());
}

void Canvas::endDesaturatedTransparencyLayer(double) { endTransparencyLayer(); }

void Canvas::endBrightenedTransparencyLayer(double) { endTransparencyLayer(); }

} // namespace qelvane::gfx
