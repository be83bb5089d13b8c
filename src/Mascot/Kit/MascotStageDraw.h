#pragma once

#include "Core/Util/RasterLock.h"
#include "Mascot/Kit/BodyMeasure.h"
#include "Mascot/Kit/FitCacheMeasure.h"
#include "Mascot/Kit/MascotStage.h"
#include "Mascot/Kit/MascotStageLayout.h"
#include "Mascot/Kit/MascotStageProps.h"
#include "Mascot/Kit/MascotStageRules.h"
#include "Platform/Graphics/Canvas.h"

#include <cmath>

namespace qelvane {

template <MascotPose Pose>
void MascotStage::draw(const RiggedMascot<Pose>& character, const MascotDrawRequest& request, gfx::Canvas& canvas)
{
    draw(character, request, canvas, FitCache::shared(), MascotStageProps::standard());
}

template <MascotPose Pose>
void MascotStage::draw(const RiggedMascot<Pose>& character, const MascotDrawRequest& request, gfx::Canvas& canvas,
                       FitCache& fits, const MascotStageProps& props)
{
    const double width = canvasWidth(character, request.target);
    const double unitSize = request.size.height / canvasHeight;
    if (!(unitSize > 0) || !std::isfinite(unitSize) || !std::isfinite(request.size.width))
        return;

    RasterLock::run([&] {
        const FitCache::Fit fit = fits.fit(character, request.target);
        MascotStageFrame<Pose> frame = resolve(character, request);
        MascotStageRules::applyEyeOpen(frame.expression, frame.pose.eyeOpen);

        // The canvas stands on the bottom edge, centred across the picture; from here on, canvas units.
        const gfx::CanvasStateSaver saved(canvas);
        canvas.translate((request.size.width - width * unitSize) / 2, 0);
        canvas.scale(unitSize, unitSize);

        const MeasuredBody measured =
            measureBody(character, frame.pose, frame.expression, request.target, 1 / fit.scale, frame.phase);
        const bool hasBody = isUsableBounds(measured.bounds);
        const MascotStageLayout layout = MascotStageLayout::make(fit, measured.bounds, measured.anchors,
                                                                 frame.pose.grounded, frame.headroom, frame.hopRoom,
                                                                 request.target);
        canvas.concat(layout.shrinkTransform());

        // The shadow and the dust take the shrink but not the hop: they stay on the ground.
        if (request.target == MascotRenderTarget::color && hasBody) {
            layout.drawGroundShadow(canvas, fit, measured.bounds, measured.anchors, frame.hop.lift);
            if (frame.dust > 0 && !request.from)
                layout.drawDust(canvas, fit, measured.bounds, measured.anchors, frame.dust, frame.phase);
        }

        canvas.concat(layout.hopTransform(frame.hop));
        canvas.concat(fit.transform);
        canvas.translate(0, layout.groundShift);

        const MascotDrawPass pass{&canvas, request.target, character.palette(), 1 / (fit.scale * layout.shrink),
                                  frame.phase, nullptr};
        if (frame.overlays.contains(MascotOverlay::speedLines))
            props.speedLines(measured.anchors, pass);
        if (frame.overlays.contains(MascotOverlay::rain))
            props.rain(measured.anchors, pass);
        const MascotAnchors anchors = character.drawBody(frame.pose, frame.expression, pass);
        props.drawFront(frame.overlays, anchors, pass);
        character.finish(anchors, frame.phase, pass);
    });
}

} // namespace qelvane
