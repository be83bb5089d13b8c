#pragma once

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Layers/LayerProperties.h"

#include <optional>

namespace qelvane::layers {

class Layer;

// Draws a layer tree as it shows at a media time, so the same tree renders live (in a view) and in
// snapshots. The canvas must run y down; its user space is the root's superlayer space (the root's
// position is placed there).
namespace LayerRenderer {

struct Options {
    // Shape and text layers keep their drawing as a bitmap between frames (see LayerContentCache).
    bool cacheContents = true;
    // Groups of still art (Layer::keepsStillDrawing) are shown from one bitmap while they hold still. Its pixels
    // may differ from the layers drawn one by one in the last bit, so only for frames on screen.
    bool keepStillGroups = false;
    // Layers marked `drawsOnWholePixels` are shown on whole device pixels (frames on screen only, like the above).
    bool wholePixelLayers = false;
};

// What a layer shows at `parentTime` (its superlayer's local time): its model, or, when it animates
// (`animated`), the layer's kept presentation at its own time (Layer::presentedAt). `local` gets that time.
const LayerProperties& presented(const Layer& layer, double parentTime, double& local, bool& animated);
// From a layer's own space (its bounds) to its superlayer's.
gfx::AffineTransform layerToParent(const LayerProperties& p);
// Where a layer drawn on whole pixels lands: an upright device transform moved to the nearest whole pixel,
// any other left as it is.
gfx::AffineTransform onWholePixels(const gfx::AffineTransform& device);

void render(const Layer& root, gfx::Canvas& canvas, double mediaTime, Options options = {});

// The tree on a transparent image of `points` at `scale` pixels per point; none when the image
// cannot be made.
std::optional<gfx::Image> renderImage(const Layer& root, gfx::Size points, double scale, double mediaTime,
                                      Options options = {});

} // namespace LayerRenderer

} // namespace qelvane::layers
