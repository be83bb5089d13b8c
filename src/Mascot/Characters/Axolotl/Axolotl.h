#pragma once

#include "Mascot/Characters/Axolotl/AxolotlGeometry.h"
#include "Mascot/Characters/Axolotl/AxolotlPose.h"
#include "Mascot/Characters/Axolotl/AxolotlRig.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/RiggedMascot.h"

#include <vector>

namespace qelvane {

// The axolotl: a pink salamander that swims rather than runs. A wave travels down its long body to a
// finned tail, three feathery gill fronds on each side of its broad head wave on their own rhythm, four
// short legs paddle and, in colour, bubbles rise while it swims.
class Axolotl final : public RiggedMascot<AxolotlPose> {
public:
    Axolotl() : m_rig(AxolotlRig::color()), m_iconRig(AxolotlRig::icon()) {}

    MascotID id() const override { return MascotID("axolotl"); }
    gfx::Size menuBarSize() const override { return {30, 18}; }
    double colorAspectRatio() const override { return 5.0 / 3.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.5, 2.4}; }
    double strideMeters() const override { return 0.45; }
    const std::vector<double>& loadBands() const override;
    bool kicksDust() const override { return true; }

    MascotPalette palette() const override;
    AxolotlPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(AxolotlPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const AxolotlPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const AxolotlRig& rigFor(MascotRenderTarget target) const;
    // The ears steer the gills: (spread, sweep) added for the expression.
    static std::pair<double, double> gillSteer(MascotExpression::Ears ears);

    static RGBAColor wasabi();
    static RGBAColor gillDeep();

private:
    static void drawFin(const AxolotlGeometry& g, const MascotPainter& painter);
    static void drawBodyDetails(const AxolotlGeometry& g, const MascotPainter& painter);
    static void drawFarFrond(const AxolotlFrond& frond, const MascotPainter& painter);
    static void drawNearFrond(const AxolotlFrond& frond, bool upper, const MascotPainter& painter);
    static void drawHeadDetails(const AxolotlGeometry& g, double flush, const MascotPainter& painter);
    static void drawMouth(MascotExpression::Mouth mouth, const AxolotlGeometry& g, const MascotPainter& painter);
    static void drawBubbles(const AxolotlGeometry& g, double amount, const MascotPainter& painter);
    static MascotAnchors anchors(const AxolotlGeometry& g, gfx::Point eye);

    AxolotlRig m_rig;
    AxolotlRig m_iconRig;
};

} // namespace qelvane
