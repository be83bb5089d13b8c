#pragma once

#include "Toolkit/Graphics/Geometry.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qelvane::layers {

class Layer;

// What changed on screen from one frame of a layer tree to the next. Each layer that draws something of its
// own is noted as presented: where that drawing lands on the device, with its look (its own properties and
// the values its animations show), the opacity and clip it is drawn under and the masks above it. A layer
// whose note differs damages where it was and where it is; one that appears or goes damages its one place.
// A layer's cached bitmap is drawn again crisp on the first frame it holds still after moving, so a layer
// damages its place once more on the frame after a change other than a move by whole device pixels. Main
// thread only.
class LayerDamage {
public:
    struct Frame {
        double mediaTime = 0;
        double scale = 1; // device pixels per point
        gfx::Rect area; // the tree's whole drawing area in points (the root's superlayer space)
        bool wholePixelLayers = false; // as LayerRenderer::Options
    };

    // The damage since the last call, in points of the root's superlayer space, on whole device pixels and
    // within `area`; at most `maxRects` rectangles. None on the first call and after reset(): all of it.
    std::optional<std::vector<gfx::Rect>> take(const Layer& root, const Frame& frame, std::size_t maxRects = 6);
    void reset();

    // Joins rectangles until at most `maxRects` are left, each time the pair whose union adds least; touching or
    // overlapping ones first.
    static std::vector<gfx::Rect> merged(std::vector<gfx::Rect> rects, std::size_t maxRects);

private:
    struct Note {
        gfx::Rect device; // whole device pixels
        std::uint64_t look = 0; // all but where on the device it stands
        gfx::Point fraction; // where it stands within a device pixel
        std::uint64_t seen = 0; // the call that last found it
        bool changed = false; // on that call
    };
    struct Own {
        std::uint64_t revision = 0;
        std::uint64_t look = 0;
        std::optional<gfx::Rect> extent; // in the layer's space; none: wherever it is allowed to draw
        bool drawsNothing = false;
    };
    // What is kept of a layer: its own look while its revision holds, and its note when it draws.
    struct Entry {
        Own own;
        std::optional<Note> note;
        std::uint64_t seen = 0; // the call that last walked it
    };
    struct Walk;

    std::unordered_map<std::uint64_t, Entry> m_entries; // by layer serial
    std::uint64_t m_calls = 0;
    std::optional<Frame> m_last;
};

} // namespace qelvane::layers
