#pragma once

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Layers/Layer.h"

namespace qelvane::layers {

// The parts of one layer's own drawing, in the layer's space (its bounds), for LayerRenderer.
namespace LayerContentDrawing {

// A rectangle rounded by a radius (capped at half the shorter side) at the corners named by `corners`
// (CornerMask bits).
gfx::Path roundedPath(const gfx::Rect& r, double cornerRadius, bool continuous, unsigned corners = allCorners);
// The bounds as a path, rounded by the corner radius.
gfx::Path boundsPath(const LayerProperties& p);
void drawBackground(gfx::Canvas& canvas, const LayerProperties& p);
void drawContents(gfx::Canvas& canvas, const LayerProperties& p);
void drawShape(gfx::Canvas& canvas, const LayerProperties& p);
void drawGradient(gfx::Canvas& canvas, const LayerProperties& p);
void drawText(gfx::Canvas& canvas, const LayerProperties& p);
// Where a text layer's line of `width` points begins, aligned in its bounds.
double textLeft(const LayerProperties& p, double width);
void drawParticles(gfx::Canvas& canvas, const Layer& layer, const LayerProperties& p, double localTime);
void drawBorder(gfx::Canvas& canvas, const LayerProperties& p);

// Where contents of `imageSize` points go in `bounds` under a gravity.
gfx::Rect contentsRect(const gfx::Rect& bounds, gfx::Size imageSize, ContentsGravity gravity);

} // namespace LayerContentDrawing

} // namespace qelvane::layers
