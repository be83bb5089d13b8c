#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/Views/Geometry.h"

#include <cstdint>
#include <optional>

namespace qelvane::views {

// What a drawing cache keeps in its view's local state: the bitmap of its subtree and what has changed
// below it since the bitmap was drawn. The host notes each change in the cache's own space, so a small
// change (a live gauge in a card) is drawn into the bitmap where it lies instead of the whole subtree anew.
struct DrawingCacheState {
    std::uint64_t key = 0;
    Size size;
    double scale = 0;
    std::uint64_t generation = 0;
    Rect ink = Rect::null(); // what the children draw, in whole device pixels; null until measured
    std::optional<gfx::Image> image;
    int partialDraws = 0;
    Rect changed = Rect::null(); // the union of the changes noted since `generation`, in the cache's space
    bool changedUnknown = false; // a change whose place is not known (not finite): draw it all anew
    Point phase{}; // the fraction of a device pixel (0 to 1) the bitmap's drawing is shifted by
    // A bitmap may be made while the cache moves as a whole although what is below it changed since the last
    // frame (a page sliding in while its gauges settle), as long as such a bitmap has not been thrown away
    // before it was stamped again: then it waits until it holds still.
    bool madeMoving = false;   // the bitmap was made while the cache moved, before it held still
    int stamps = 0;            // frames the bitmap was stamped after the one it was made in
    bool waitForStill = false; // a bitmap made on the move was wasted: make none until it holds still

    void noteChange(const Rect& r) {
        if (r.isNull()) return;
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
            changedUnknown = true;
        else
            changed = changed.united(r);
        // Once the changes reach beyond what the bitmap holds, or cover most of it, it is drawn anew.
        if (!changedUnknown && !ink.isNull() &&
            (ink.intersected(changed) != changed || changed.width * changed.height > 0.5 * ink.width * ink.height))
            changedUnknown = true;
    }
};

} // namespace qelvane::views
