#include "Platform/Layers/LayerHostView.h"

#include "Platform/Views/Graphic.h"

namespace qelvane::layers {

views::View LayerHostView::body(views::Ctx&) const
{
    if (!host)
        return views::View();
    (void)host->frameNumber(); // read so each frame rebuilds this view
    return views::CanvasView([h = host](gfx::Canvas& canvas, views::Size size) {
        h->setSize(size);
        h->render(canvas);
    });
}

} // namespace qelvane::layers
