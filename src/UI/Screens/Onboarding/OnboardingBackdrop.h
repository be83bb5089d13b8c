#pragma once

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Image.h"
#include "UI/Sky/SkyPainter.h"

#include <optional>

namespace qelvane {

// The live diorama's backdrop (its sky and sun or moon) kept as a bitmap from frame to frame: everything over
// it moves every frame, while the backdrop changes only with the eased sky, the hour and the size. Main thread.
class OnboardingBackdrop {
public:
    // Puts `painter`'s backdrop on `canvas` from the bitmap where that leaves the very pixels the painter
    // would: an opaque backdrop that holds still, on an upright canvas at whole device pixels, at full
    // alpha with normal blending. False when the caller must let the painter draw it; a backdrop that
    // changed on the frame before too (the sky still easing) is left to the painter, not kept.
    bool draw(gfx::Canvas& canvas, const SkyPainter& painter);
    // Bitmaps drawn so far.
    int builds() const { return m_builds; }

private:
    struct Key {
        gfx::Size size;
        double scale = 0;
        SkyEngine::Eased e;
        SkyConditions conditions;
        bool reduceMotion = false;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> m_key;
    gfx::Image m_image;
    bool m_changedLastFrame = false;
    int m_builds = 0;
};

} // namespace qelvane
