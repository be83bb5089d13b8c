#pragma once

#include "Toolkit/Graphics/AffineTransform.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace qelvane::layers {

class Layer;

// The drawing of a group's sublayers kept as one bitmap at the device scale while none of them moves or
// changes: a landscape of many still layers under a few small ones that move (stars, fireflies) is then
// copied in one pass instead of blended layer by layer on every frame. The bitmap is made once the group has
// looked the same on two passes in a row, and dropped as soon as it looks different. Everything the
// sublayers draw must lie within the group's bounds. Owned by its layer, used by the renderer only.
class LayerStillCache {
public:
    // What the sublayers of `layer` show at its local time `local`: none while something below moves on its own
    // (particles).
    static std::optional<std::uint64_t> lookOf(const Layer& layer, double local);

    // Draws the sublayers from the bitmap, making it first when due; false when they are to be drawn directly.
    // `look` is lookOf at this pass; `bounds` the group's bounds; `drawSublayers` draws them on a canvas whose
    // user space is the group's. `pass` names the render pass: a group drawn twice in one pass (once per part
    // of a split mask) is the same frame seen twice.
    bool draw(gfx::Canvas& canvas, std::optional<std::uint64_t> look, const gfx::Rect& bounds, std::uint64_t pass,
              const std::function<void(gfx::Canvas&)>& drawSublayers);

    bool holdsBitmap() const { return m_made; }
    // Bitmaps made so far.
    std::uint64_t builds() const { return m_builds; }

private:
    void drop();

    std::optional<std::uint64_t> m_look; // the look at the last pass
    std::optional<std::uint64_t> m_lastPass;
    bool m_still = false; // this pass looks as the last did
    gfx::Image m_image; // what holds drawing of the group's device pixels, or null
    std::optional<std::array<int, 4>> m_drawn; // where that lies in them (none: nothing drawn)
    bool m_made = false;
    gfx::AffineTransform m_device; // the group's space to the device when the bitmap was made
    double m_originX = 0, m_originY = 0; // the bitmap's top-left device pixel
    std::uint64_t m_builds = 0;
};

} // namespace qelvane::layers
