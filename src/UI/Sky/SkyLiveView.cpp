#include "UI/Sky/SkyLiveView.h"

#include "Model/AppModel.h"
#include "Toolkit/Layers/LayerHostView.h"
#include "Toolkit/Views/Ctx.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"

namespace qelvane {

SkyLiveView::Local::~Local()
{
    if (host)
        host->setOnLayout({});
}

views::View SkyLiveView::body(views::Ctx& cx, Local& local) const
{
    if (!local.host) {
        const UIRuntime& runtime = cx.env<UIRuntimeKey>();
        MainLoop* loop = runtime.resolvedLoop();
        if (!loop)
            return views::View();
        // Every animation of the sky accepts 30 frames a second, the lowest rate any of them allows: twice
        // that redraws the whole header twice as often for a scroll the eye cannot tell apart.
        local.host = std::make_shared<layers::LayerHost>(*loop, runtime.resolvedClock(), 30);
        // Every evaluation asks for display below (each sample brings a new input); only a change is drawn.
        local.host->setSkipsUnchangedFrames(true);
        // While the runner rests, the landscape is copied from one bitmap under the stars that twinkle.
        local.host->setKeepsStillGroups(true);
        // A frame composes and shows only what it changed; slow drifts step a whole pixel at a time, so most
        // frames of a quiet sky change nothing.
        local.host->setTracksDamage(true);
        local.host->setDrawsWholePixelLayers(true);
        if (AppModel* model = cx.env<AppModelKey>())
            local.frames = std::make_unique<RendererRunnerFrames>(model->renderer());
        local.view = std::make_shared<SkyLiveLayerDrawing>(*local.host, *loop, local.frames.get());
        local.view->chase().setIcons(&ProcessIconCache::shared());
        if (AppModel* model = cx.env<AppModelKey>())
            local.view->setWallClock([clock = &model->clock()] { return clock->now().secondsSinceReferenceDate(); });
        local.host->setOnLayout([view = std::weak_ptr<SkyLiveLayerDrawing>(local.view)](gfx::Size size) {
            if (auto v = view.lock())
                v->layout(size);
        });
    }
    if (controller)
        controller->view = local.view;
    local.view->apply(input);
    local.host->setNeedsDisplay();
    const std::weak_ptr<SkyLiveLayerDrawing> weak = local.view;
    // The size comes from the drawing only: it follows the header's height while the panel animates it,
    // where the laid-out frame would already report the end height and the two would take turns.
    return views::View(layers::LayerHostView{.host = local.host, .drawsOnHostFramesOnly = true, .composited = true})
        .onAppear([weak] {
            if (auto v = weak.lock())
                v->setInWindow(true);
        })
        .onDisappear([weak] {
            if (auto v = weak.lock())
                v->setInWindow(false);
        });
}

} // namespace qelvane
