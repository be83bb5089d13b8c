#include "Platform/Graphics/Canvas.h"

#include <cmath>

namespace qelvane::gfx {

Canvas::~Canvas() = default;

void Canvas::clipOutside(const Path& path) {
    const Path edges = path.outline();
    Path outside = Path::rect(outsideBounds(clipBoundingBox(), edges));
    outside.addPath(edges);
    clip(outside, FillRule::evenOdd);
}

Rect Canvas::outsideBounds(const Rect& drawable, const Path& path) {
    // Nothing beyond what can still be drawn matters, so a square around that and the path stands for
    // "everywhere". A huge square would do the same, but the rasteriser first cuts down whatever lies far
    // off the device, which costs more than the fill. The fallback is large enough for any drawing in
    // points or design units and small enough to stay exact in floats.
    constexpr double half = 10000;
    const Rect everywhere{-half, -half, 2 * half, 2 * half};
    const Rect around = drawable.united(path.boundingBox()).insetBy(-1, -1);
    const bool usable = !around.isNull() && std::isfinite(around.width) && std::isfinite(around.height);
    return usable && everywhere.intersected(around) == around ? around : everywhere;
}

void Canvas::clearRect(const Rect& r) {
    CanvasStateSaver saver(*this);
    setBlendMode(BlendMode::clear);
    clearShadow();
    fillPath(Path::rect(r), Color::black());
}

}  // namespace qelvane::gfx
