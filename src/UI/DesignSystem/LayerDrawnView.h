#pragma once

#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Layers/LayerHostView.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <concepts>
#include <memory>

namespace qelvane {

// The frame rate of gauges' layer hosts (rings, bars, rolling numbers).
inline constexpr double kGaugeFramesPerSecond = 30;

// The drawing half of a layer-drawn view: built once under the host's root layer, told every new size,
// and handed the view's props on each evaluation that changed them:
//
//     struct RingLayers {
//         struct Props { double value = 0; bool operator==(const Props&) const = default; };
//         explicit RingLayers(layers::LayerHost& host);     // build the layers under host.root()
//         void layout(gfx::Size size);                      // optional: place them for a new size
//         void update(const Props& props);                  // change or animate them
//     };
//     using RingLayerView = LayerDrawnView<RingLayers>;    // RingLayerView{{.value = 0.4}}
//
// Layers have no implicit animations, so there is nothing to switch off; contents follow the surface's
// display scale. Hosts run at 30 frames a second, on the header sky's frames, so one repaint of the panel
// serves both; a drawing whose motions are slower may name a lower rate: `static constexpr double
// framesPerSecond = 15;`. One whose layers are drawn outside the view's frame
// names how far, in points: `static double inkOverflow(const Props&);`. One whose every change of props
// starts on screen from what it already shows (a move eased from the current look) may wait for its host's
// frames to repaint: `static constexpr bool drawsOnHostFramesOnly = true;` (the evaluation that changes
// its props then repaints nothing). One that moves on its own for long between changes of props (waves)
// may have the views around it kept as pictures while only its frames repaint it:
// `static constexpr bool composited = true;`.
template<class D>
concept LayerDrawing = std::equality_comparable<typename D::Props> && std::constructible_from<D, layers::LayerHost&> &&
    requires(D& drawing, const typename D::Props& props)
{
    drawing.update(props);
};

// A view drawn only with layers and animated by layer animations, not by the frame clock. It keeps one
// LayerHost in per-view state, made on its first evaluation on the main loop and layer clock of the
// UIRuntime environment value, and shows it with LayerHostView: it fills the space offered and takes no
// clicks, which reach what lies beneath. Without a main loop it draws nothing.
template<LayerDrawing Drawing>
struct LayerDrawnView {
    typename Drawing::Props props{};

    bool operator==(const LayerDrawnView&) const = default;

    struct Local {
        std::shared_ptr<layers::LayerHost> host;
        std::unique_ptr<Drawing> drawing;

        Local() = default;
        Local(const Local&) = delete;
        Local& operator=(const Local&) = delete;
        ~Local()
        {
            if (host)
                host->setOnLayout({}); // the view may still hold the host; the drawing goes now
        }
    };

    views::View body(views::Ctx& cx, Local& local) const
    {
        if (!local.host) {
            const UIRuntime& runtime = cx.env<UIRuntimeKey>();
            MainLoop* loop = runtime.resolvedLoop();
            if (!loop)
                return views::View();
            if constexpr (requires { Drawing::framesPerSecond; })
                local.host = std::make_shared<layers::LayerHost>(*loop, runtime.resolvedClock(),
                                                                 Drawing::framesPerSecond);
            else
                local.host = std::make_shared<layers::LayerHost>(*loop, runtime.resolvedClock(),
                                                                 kGaugeFramesPerSecond);
            local.drawing = std::make_unique<Drawing>(*local.host);
            if constexpr (requires(Drawing & d, gfx::Size size) { d.layout(size); }) {
                Drawing* drawing = local.drawing.get();
                local.host->setOnLayout([drawing](gfx::Size size) { drawing->layout(size); });
            }
        }
        local.drawing->update(props);
        local.host->setNeedsDisplay();
        // The size reaches the drawing after layout, before anything is drawn.
        double overflow = 0;
        if constexpr (requires { Drawing::inkOverflow(props); })
            overflow = Drawing::inkOverflow(props);
        bool framesOnly = false;
        if constexpr (requires { Drawing::drawsOnHostFramesOnly; })
            framesOnly = Drawing::drawsOnHostFramesOnly;
        bool composited = false;
        if constexpr (requires { Drawing::composited; })
            composited = Drawing::composited;
        return views::View(layers::LayerHostView{.host = local.host,
                                                 .drawsOnHostFramesOnly = framesOnly,
                                                 .inkOverflow = overflow,
                                                 .composited = composited})
            .onGeometryChange([host = std::weak_ptr<layers::LayerHost>(local.host)](const views::Rect& frame) {
                if (auto h = host.lock())
                    h->setSize(frame.size());
            });
    }
};

} // namespace qelvane
