#pragma once

#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/View.h"
#include "UI/Sky/RendererRunnerFrames.h"
#include "UI/Sky/SkyLiveLayerDrawing.h"

#include <memory>

namespace qelvane {

// The live sky as a view: one layer host and one SkyLiveLayerDrawing in per-view state, made on the first
// evaluation on the UIRuntime's loop and media clock, told every input; appearing and disappearing stand for
// the panel opening and closing. Without a main loop it draws nothing.
struct SkyLiveView {
    SkyLiveInput input;
    std::shared_ptr<SkyLiveController> controller;

    bool operator==(const SkyLiveView& other) const { return input == other.input && controller == other.controller; }

    struct Local {
        std::shared_ptr<layers::LayerHost> host;
        std::shared_ptr<SkyLiveLayerDrawing> view;
        std::unique_ptr<RendererRunnerFrames> frames;
        Local() = default;
        Local(const Local&) = delete;
        Local& operator=(const Local&) = delete;
        ~Local();
    };
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
