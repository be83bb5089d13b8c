#include "Platform/Graphics/Canvas.h"

namespace qelvane::gfx {

Canvas::~Canvas() = default;

void Canvas::clipOutside(const Path& path) {
    // Large enough for any drawing in points or design units, small enough to stay exact in floats.
    constexpr double half = 10000;
    Path outside = Path::rect({-half, -half, 2 * half, 2 * half});
    outside.addPath(path.outline());
    clip(outside, FillRule::evenOdd);
}

void Canvas::clearRect(const Rect& r) {
    CanvasStateSaver saver(*this);
    setBlendMode(BlendMode::clear);
    clearShadow();
    fillPath(Path::rect(r), Color::black());
}

}  // namespace qelvane::gfx
