#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/ModifierDesc.h"

#include <cmath>

namespace qelvane::views {

namespace {

// Pictures of moving views hold at most this many pixels (32 MB).
constexpr double kMotionPictureMaxPixels = 8.0 * 1024 * 1024;

// The scale of the transforms the views around `node` put on it (scale effects), so a picture taken
// mid-move is made at the scale the view has at rest, however small it is drawn at that moment.
double motionPictureAroundScale(const Node& node)
{
    double k = 1;
    for (const Node* p = node.parent(); p; p = p->parent())
        if (const auto t = p->desc().childTransform(*p))
            k *= t->averageScale();
    return k;
}

class MotionPictureDesc final : public ModifierDesc {
public:
    using ModifierDesc::ModifierDesc;
    bool sameLayout(const ViewDesc& o) const override { return typeid(o) == typeid(*this); }
    void draw(DrawCx& cx, const Node& node) const override
    {
        struct Picture {
            Size size;
            double scale = 0;
            Rect ink = Rect::null();
            std::optional<gfx::Image> image;
        };
        auto& picture = node.local<Picture>();
        gfx::Canvas& c = cx.canvas();
        const gfx::AffineTransform t = c.userToDeviceTransform();
        const Size size = node.size();
        const double around = motionPictureAroundScale(node);
        const bool upright = std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9 && t.a > 0 && t.d > 0 &&
            std::abs(t.a - t.d) < 1e-9;
        // Only a scaled move redraws everything at a new scale; a slide or a fade draws as it is, exactly.
        const bool scaled = std::abs(around - 1) > 1e-9;
        if (cx.measuring() || !scaled || !node.inMotion(cx.time()) || !upright || around <= 0 || size.width <= 0 ||
            size.height <= 0) {
            // At rest (or drawn askew) it draws as it is, and a later move takes a new picture.
            picture = {};
            cx.drawChildren(node);
            return;
        }
        // Whole quarters: the rest scale read through animated effects wavers in its last digits.
        const double scale = std::max(0.25, std::round(t.a / around * 4) / 4);
        if (!picture.image || picture.size != size || picture.scale != scale) {
            picture = {size, scale, Rect::null(), std::nullopt};
            picture.ink = cx.measureChildren(node, scale);
            if (picture.ink.isNull())
                return; // nothing to draw
            if (picture.ink.width * picture.ink.height * scale * scale > kMotionPictureMaxPixels) {
                picture = {};
                cx.drawChildren(node);
                return;
            }
            picture.image = gfx::Image::create(static_cast<int>(std::lround(picture.ink.width * scale)),
                                               static_cast<int>(std::lround(picture.ink.height * scale)), scale);
            if (!picture.image) {
                picture = {};
                cx.drawChildren(node);
                return;
            }
            gfx::RasterCanvas rc(*picture.image, gfx::CanvasOrientation::yDown);
            rc.translate(-picture.ink.x, -picture.ink.y);
            DrawCx sub(rc, cx.shadows(), cx.time());
            sub.drawChildren(node);
        }
        gfx::CanvasStateSaver saver(c);
        c.setInterpolationQuality(gfx::InterpolationQuality::high);
        c.drawImage(*picture.image, picture.ink);
    }
};

} // namespace

View View::pictureWhileMoving() const { return View(std::make_shared<const MotionPictureDesc>(*this)); }

} // namespace qelvane::views
