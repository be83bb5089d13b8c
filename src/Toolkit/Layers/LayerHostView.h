#pragma once

#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/View.h"

#include <memory>

namespace qelvane::views {
class Ctx;
}

namespace qelvane::layers {

// A view that shows a layer host's tree, filling the space offered: the host is told its size, and the
// view repaints on each of the host's frames (none while the tree is still). It takes no input of its
// own, so clicks reach what lies beneath. The tree's contents scale follows the surface's display scale.
struct LayerHostView {
    std::shared_ptr<LayerHost> host;
    // Repaints only on the host's frames: a new value for the same host, as its owner re-evaluates, is the same
    // view and paints nothing. For hosts whose owners ask for display after every change of their layers.
    bool drawsOnHostFramesOnly = false;
    // How far, in points, the tree's layers may be drawn outside the view's frame (a glyph rolling in from
    // above it): each repaint covers that much around the frame, so nothing is left behind there.
    double inkOverflow = 0;
    // The views under and over it are kept as pictures while only its frames repaint it (a large backdrop
    // under text that stays put, a gauge that moves on its own between samples).
    bool composited = false;

    bool operator==(const LayerHostView& other) const
    {
        return drawsOnHostFramesOnly && other.drawsOnHostFramesOnly && host == other.host &&
            inkOverflow == other.inkOverflow && composited == other.composited;
    }
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane::layers
