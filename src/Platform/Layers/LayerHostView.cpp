#include "Platform/Layers/LayerHostView.h"

#include "Platform/Views/Ctx.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "Platform/Views/Graphic.h"

namespace qelvane::layers {

views::View LayerHostView::body(views::Ctx& cx) const
{
    if (!host)
        return views::View();
    host->setBackingScale(cx.env<views::DisplayScaleKey>());
    (void)host->frameNumber(); // read so each frame rebuilds this view
    return views::CanvasView([h = host](gfx::Canvas& canvas, views::Size size) {
               h->setSize(size);
               h->render(canvas);
           })
        .allowsHitTesting(false); // a canvas takes hits; this view must let clicks through
}

} // namespace qelvane::layers
