#pragma once

#include "Platform/Graphics/Canvas.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <optional>
#include <string>

namespace qelvane {

// Keeps the last drawing of a chart as a bitmap at the canvas's scale, so that what draws over it (a hover
// rule moving with the pointer, a wipe) repaints by copying pixels instead of drawing every curve again.
// The picture is drawn again when its fingerprint (everything it shows), its size or the scale changes.
class ChartPictureCache {
public:
    // Draws the picture into `rect` of the canvas; `paint` draws it with its top-left corner at the origin.
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect, const std::string& fingerprint,
              const std::function<void(gfx::Canvas&)>& paint);
    // How many times the picture was drawn afresh.
    int renders() const { return m_renders; }

private:
    std::string m_fingerprint;
    gfx::Size m_size;
    double m_scale = 0;
    std::optional<gfx::Image> m_image;
    int m_renders = 0;
};

} // namespace qelvane
