#include "Toolkit/Views/ShadowCache.h"

#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Node.h"

#include <cmath>

namespace qelvane::views {

bool ShadowCache::drawShapeShadow(gfx::Canvas& canvas, const Node& node, const gfx::Color& color, double radius,
                                  Point offset)
{
    // Look through wrappers that give the shape exactly their own bounds (a frame).
    const Rect bounds = rectOf({}, node.size());
    const auto isShape = [&](const Node* n) { return shapeFillOf(n->desc()) || shapeStrokeOf(n->desc(), bounds); };
    const Node* shapeNode = &node;
    while (!isShape(shapeNode) && shapeNode->children().size() == 1 && shapeNode->child(0)->frame() == bounds)
        shapeNode = shapeNode->child(0);
    if (node.size().width <= 0 || node.size().height <= 0)
        return false;
    const auto fill = shapeFillOf(shapeNode->desc());
    // A stroke whose colour or trim is animating is drawn as it is presented, not from the cache.
    const auto stroke = fill || shapeNode->hasAnimations() ? std::nullopt : shapeStrokeOf(shapeNode->desc(), bounds);
    if (!fill && !stroke)
        return false;
    const double scale = canvas.userToDeviceTransform().averageScale();
    const Style& style = fill ? *fill->style : *stroke->style;
    Key key{fill ? *fill->shape : Shape{},
            node.size(),
            style.resolve(bounds, shapeNode->env()),
            color,
            radius,
            scale,
            stroke ? stroke->path : gfx::Path{},
            stroke ? std::optional(stroke->stroke) : std::nullopt};

    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == m_entries.end() && node.inMotion(node.host().time())) {
        // Scaling on its way (an entrance, a lift): a shadow blurred for a nearby scale, resampled, looks
        // the same while it moves; at rest it is blurred for its own scale.
        it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            Key k = e.key;
            k.scale = key.scale;
            return k == key && std::abs(e.key.scale / key.scale - 1) <= kNearScale;
        });
        // None yet (a card entering from 96 %): blurred for the display's scale when that is near, where such
        // a view comes to rest, so the frame at rest finds it instead of blurring once more. A snapshot of a
        // moment of the motion is a still, blurred for its own scale.
        const double display = node.env().get<DisplayScaleKey>();
        if (it == m_entries.end() && !node.env().get<IsSnapshotKey>() && display > 0 &&
            std::abs(display / key.scale - 1) <= kNearScale)
            key.scale = display;
    }
    if (it == m_entries.end()) {
        ++m_misses;
        // A centred stroke reaches half its width (and a mitre more) beyond the shape.
        const double pad = std::ceil(radius * 2 + 2 + (stroke ? stroke->stroke.width * 2 : 0));
        // The shape goes in the left half and its shadow is thrown a whole number of pixels
        // into the right half, which is all that is kept.
        const double cell = bounds.width + 2 * pad;
        auto sheet = gfx::Image::createForPoints({2 * cell, bounds.height + 2 * pad}, key.scale);
        if (!sheet)
            return false;
        const int shiftPx = static_cast<int>(std::ceil(cell * key.scale));
        {
            gfx::RasterCanvas rc(*sheet, gfx::CanvasOrientation::yDown);
            rc.setShadow({{static_cast<double>(shiftPx), 0}, radius * key.scale, color});
            rc.translate(pad, pad);
            if (stroke)
                rc.strokePath(stroke->path, key.fill, stroke->stroke);
            else
                rc.fillPath(fill->shape->pathIn(bounds), key.fill);
        }
        gfx::Image image = sheet->cropped(shiftPx, 0, sheet->widthPx() - shiftPx, sheet->heightPx());
        if (image.isNull())
            return false;
        m_entries.push_front({std::move(key), std::move(image), pad});
        if (m_entries.size() > kCapacity)
            m_entries.pop_back();
        it = m_entries.begin();
    } else if (it != m_entries.begin()) {
        m_entries.splice(m_entries.begin(), m_entries, it);
        it = m_entries.begin();
    }
    const double pad = it->padding;
    const Size drawn = it->image.sizePoints();
    const Rect at{offset.x - pad, offset.y - pad, drawn.width, drawn.height};
    // A blurred shadow turned by a few degrees (a jiggling card) looks the same upright about its centre,
    // and upright on whole device pixels it is copied instead of resampled. A stroke's glow hugs its thin
    // line, so it turns with it.
    const gfx::AffineTransform user = canvas.transform();
    const double turn = std::atan2(user.b, user.a);
    const std::optional<gfx::AffineTransform> back = user.inverted();
    if (!it->key.stroke && turn != 0 && std::abs(turn) < kUprightTurn && back) {
        const gfx::AffineTransform device = canvas.userToDeviceTransform();
        const double toDevice = device.averageScale() / user.averageScale(); // device pixels per canvas point
        const Point centre = device.map({at.x + at.width / 2, at.y + at.height / 2});
        const Size px{std::round(drawn.width * scale), std::round(drawn.height * scale)};
        const Point corner{std::round(centre.x - px.width / 2), std::round(centre.y - px.height / 2)};
        gfx::CanvasStateSaver saver(canvas);
        canvas.concat(*back);
        canvas.drawImage(it->image,
                         {corner.x / toDevice, corner.y / toDevice, px.width / toDevice, px.height / toDevice});
        return true;
    }
    canvas.drawImage(it->image, at);
    return true;
}

} // namespace qelvane::views
