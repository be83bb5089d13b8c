#pragma once

#include "Mascot/Characters/Hamster/HamsterChannel.h"
#include "Mascot/Characters/Hamster/HamsterGeometry.h"
#include "Mascot/Characters/Hamster/HamsterRig.h"
#include "Mascot/Characters/Hamster/HamsterWheel.h"
#include "Mascot/Kit/FitCache.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/Rigs/QuadrupedPose.h"

#include <functional>

namespace qelvane {

class Hamster;

// The placement a grounded wheel needs: the character's fit on the canvas of a target.
using HamsterFitSource = std::function<FitCache::Fit(const Hamster&, MascotRenderTarget)>;

// The hamster: round, short-legged, running inside an exercise wheel that turns one spoke per cycle.
// It stuffs its cheeks while sitting with a seed, and celebrates by somersaulting out of the wheel, which
// then stays on the ground. Its pose carries the eight channels of HamsterChannel in `extra`.
class Hamster final : public RiggedMascot<QuadrupedPose> {
public:
    // `fits` answers the fit a grounded wheel undoes the stage's hop with; by default the shared cache.
    explicit Hamster(HamsterFitSource fits = {});

    MascotID id() const override { return MascotID("hamster"); }
    gfx::Size menuBarSize() const override { return {22, 18}; }
    double colorAspectRatio() const override { return 11.0 / 9.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.8, 3.5}; }
    double strideMeters() const override { return 0.25; }
    const std::vector<double>& loadBands() const override;
    int runFrameCount(MascotRenderTarget) const override { return 12; }

    MascotPalette palette() const override;
    // It runs in its wheel: no dust.
    bool kicksDust() const override { return false; }
    QuadrupedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(QuadrupedPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const QuadrupedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    static const HamsterRig& rigFor(MascotRenderTarget target);
    // The frame's geometry as the drawing solves it (the expression's ears already in `pose.earBack`).
    static HamsterGeometry solve(const QuadrupedPose& pose, MascotRenderTarget target);

    static QuadrupedPose run(double phase);
    static QuadrupedPose sit(double phase);
    static QuadrupedPose sleep(double phase);
    static QuadrupedPose jump(double phase);
    static const QuadrupedPose& stretch();

    static double earOffset(MascotExpression::Ears ears);
    // The spin arcs' sweep in degrees at a phase: 48 at the pulse's top, 38.4 between.
    static double spinSweep(double phase);

    // The wheel as drawn for a non-jumping frame, turned by `angle` degrees.
    static void drawWheel(const HamsterWheel& wheel, double angle, const MascotPainter& painter);

private:
    void drawGroundedWheel(const HamsterWheel& wheel, double angle, const MascotPainter& painter) const;
    static void drawSpinArcs(const HamsterWheel& wheel, double spin, const MascotPainter& painter);
    static void drawBodyParts(const HamsterGeometry& g, const HamsterChannel& ch, const MascotPainter& painter);
    static void drawHead(const HamsterGeometry& g, const HamsterRig& rig, const HamsterChannel& ch,
                         const MascotExpression& expression, const MascotPainter& painter);
    static void drawMouth(MascotExpression::Mouth mouth, const HamsterGeometry& g, const MascotPainter& painter);
    static void drawPads(gfx::Point paw, const gfx::Path& leg, const MascotPainter& painter);
    static void drawSeed(const HamsterGeometry& g, const HamsterChannel& ch, const MascotPainter& painter);

    HamsterFitSource m_fits;
};

} // namespace qelvane
