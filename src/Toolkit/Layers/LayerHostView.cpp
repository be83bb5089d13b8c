#include "Toolkit/Layers/LayerHostView.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"

namespace qelvane::layers {

views::View LayerHostView::body(views::Ctx& cx) const
{
    if (!host)
        return views::View();
    host->setBackingScale(cx.env<views::DisplayScaleKey>());
    // The frame number is read while drawing, not here: each of the host's frames repaints this view where
    // it stands, without running this body or touching the views around it.
    const auto draw = [h = host](gfx::Canvas& canvas, views::Size size) {
        (void)h->frameNumber();
        h->setSize(size);
        h->render(canvas);
    };
    // What each frame changed, when the host works it out: only that is composed and shown again.
    const auto damage = [h = host] { return h->takeFrameDamage(); };
    return (composited ? views::OwnFramesCanvasView(draw, inkOverflow, damage)
                       : views::CanvasView(draw, inkOverflow, damage))
        .allowsHitTesting(false); // a canvas takes hits; this view must let clicks through
}

} // namespace qelvane::layers
