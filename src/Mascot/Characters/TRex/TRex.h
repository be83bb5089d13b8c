#pragma once

#include "Mascot/Characters/TRex/TRexGeometry.h"
#include "Mascot/Characters/TRex/TRexRig.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/Rigs/BipedPose.h"

#include <array>
#include <vector>

namespace qelvane {

// The T. rex: a green, big-headed, short-armed dinosaur with a chomping jaw, a thick tail, a row of spikes
// down its back and tail, and a puff of dust at every stomp.
class TRex final : public RiggedMascot<BipedPose> {
public:
    TRex();

    MascotID id() const override { return MascotID("trex"); }
    gfx::Size menuBarSize() const override { return {30, 18}; }
    double colorAspectRatio() const override { return 5.0 / 3.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 2.8}; }
    double strideMeters() const override { return 0.9; }
    const std::vector<double>& loadBands() const override;
    // The stage's running dust behind it, besides its own stomp dust at each footfall.
    bool kicksDust() const override { return true; }
    // 12 frames a cycle in every mood but sleep.
    int runFrameCount(MascotRenderTarget) const override { return 12; }

    MascotPalette palette() const override;
    BipedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(BipedPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const BipedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const TRexRig& rigFor(MascotRenderTarget target) const;
    const TRexParts& partsFor(MascotRenderTarget target) const;

    static RGBAColor tooth();
    static RGBAColor dust();
    static RGBAColor stripe();

    // The jaw opening drawn for the pose's opening and the expression's mouth.
    static double jawOpening(double poseOpening, MascotExpression::Mouth mouth, MascotRenderTarget target);
    // The pose with the head attitude of the expression's ears.
    static BipedPose withEars(BipedPose pose, MascotExpression::Ears ears);
    // How much of a stomp puff shows: 0 unless the strength is above 0.02 and the age strictly in (0, 1).
    static double dustAmount(double age, double strength);

private:
    static void drawDust(const TRexGeometry::Joints& joints, double age, double strength, const MascotPainter& painter,
                         double k);
    static void drawClaws(const TRexGeometry::Joints& joints, const MascotPainter& painter, double size);
    static void drawFingers(gfx::Point hand, double angle, const MascotPainter& painter);
    // A closed triangle outlined and filled in the tooth colour (claws, fingers, teeth); colour only, never
    // measured.
    static void drawToothShape(const std::array<gfx::Point, 3>& corners, double outlineWidth,
                               const MascotPainter& painter);
    static void drawTooth(gfx::Point edge, double s, double turn, double pointing, const MascotPainter& painter);
    // The markings of the spikes, the tail and the torso, each painted right after its part's fill.
    static void drawSpikeShading(const TRexGeometry& g, const MascotPainter& painter);
    static void drawTailDetails(const TRexGeometry& g, const MascotPainter& painter);
    static void drawBodyDetails(const TRexGeometry& g, const MascotPainter& painter);
    static void drawMouthInterior(const TRexGeometry& g, const MascotPainter& painter);
    static void drawJaw(const TRexGeometry& g, double opening, const MascotPainter& painter);
    static void drawHead(const TRexGeometry& g, const MascotPainter& painter);
    static void drawFace(const TRexGeometry& g, const MascotExpression& expression, double opening,
                         const MascotPainter& painter);

    TRexParts m_parts;
    TRexParts m_iconParts;
};

} // namespace qelvane
