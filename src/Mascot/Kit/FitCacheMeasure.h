#pragma once

#include "Mascot/Kit/BodyMeasure.h"
#include "Mascot/Kit/FitCache.h"
#include "Mascot/Kit/MascotClip.h"
#include "Mascot/Kit/MascotStage.h"
#include "Mascot/Model/MascotMood.h"

#include <array>

namespace qelvane {

template <MascotPose Pose>
FitCache::Fit FitCache::fit(const RiggedMascot<Pose>& character, MascotRenderTarget target)
{
    return lookup(Key{character.id(), target}, [&] { return measure(character, target); });
}

template <MascotPose Pose>
FitCache::Fit FitCache::measure(const RiggedMascot<Pose>& character, MascotRenderTarget target)
{
    const auto sample = [&](const Pose& pose) {
        MascotExpression expression;
        expression.eyes = pose.eyeOpen < 0.5 ? MascotExpression::Eyes::closed : MascotExpression::Eyes::open;
        return measureBody(character, pose, expression, target, 1.0, 0.0);
    };

    // The run cycle sets the ground, the mean body height and the mean width.
    gfx::Rect drawn = gfx::Rect::null();
    double bodySum = 0;
    double widthSum = 0;
    for (int i = 0; i < 12; ++i) {
        const MeasuredBody measured = sample(character.pose(MascotClip::run, i / 12.0, target));
        drawn = drawn.united(measured.bounds);
        bodySum += measured.anchors.bodyCenter.y;
        widthSum += measured.bounds.isNull() ? 0 : measured.bounds.width;
    }
    // Every load band's version of the run, at six phases each.
    const int bandCount = static_cast<int>(character.loadBands().size());
    for (int band = 1; band <= bandCount; ++band) {
        for (int i = 0; i < 12; i += 2) {
            const double phase = i / 12.0;
            Pose pose = character.pose(MascotClip::run, phase, target);
            character.applyBand(pose, MascotMood::running, band, phase);
            drawn = drawn.united(sample(pose).bounds);
        }
    }
    // A character that draws nothing while running has no ground to stand the rest clips on.
    if (drawn.isNull())
        return Fit{};
    const double groundY = drawn.minY();
    // Sitting and sleeping are measured as if standing on the same ground.
    for (const MascotClip clip : {MascotClip::sit, MascotClip::sleep}) {
        for (const double phase : {0.0, 0.25, 0.5, 0.75}) {
            const gfx::Rect bounds = sample(character.pose(clip, phase, target)).bounds;
            if (!bounds.isNull())
                drawn = drawn.united(bounds.offsetBy(0, groundY - bounds.minY()));
        }
    }
    return place(drawn, groundY, MascotStage::canvasWidth(character, target), margin(target), bodySum / 12,
                 widthSum / 12);
}

} // namespace qelvane
