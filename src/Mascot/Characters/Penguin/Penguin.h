#pragma once

#include "Mascot/Characters/Penguin/PenguinGeometry.h"
#include "Mascot/Characters/Penguin/PenguinPose.h"
#include "Mascot/Characters/Penguin/PenguinRig.h"
#include "Mascot/Kit/Paint/FrozenPath.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/RiggedMascot.h"

#include <vector>

namespace qelvane {

// The penguin: a navy egg of a bird with a white belly and face, an orange beak and feet, two flippers
// and a head tuft. It waddles at ordinary loads; in the high load band (and in a panic) it throws itself
// onto its belly and slides, with a spray of snow in colour.
class Penguin final : public RiggedMascot<PenguinPose> {
public:
    Penguin();

    MascotID id() const override { return MascotID("penguin"); }
    gfx::Size menuBarSize() const override { return {24, 18}; }
    double colorAspectRatio() const override { return 4.0 / 3.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.7, 2.6}; }
    double strideMeters() const override { return 0.3; }
    const std::vector<double>& loadBands() const override;
    bool kicksDust() const override { return true; }

    MascotPalette palette() const override;
    PenguinPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(PenguinPose& pose, MascotMood mood, double phase) const override;
    // Running in band 1 or above: the belly slide instead of the waddle.
    void applyBand(PenguinPose& pose, MascotMood mood, int band, double phase) const override;
    MascotAnchors drawBody(const PenguinPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const PenguinRig& rigFor(MascotRenderTarget target) const;
    const gfx::Path& torsoFor(MascotRenderTarget target) const;
    // The flipper angles after the expression and the target: ears swing them, and the standing icon
    // lifts them a little further.
    static std::pair<double, double> flipperAngles(const PenguinPose& pose, MascotExpression::Ears ears, bool icon);
    // The beak's opening for a mouth: always closed in the template.
    static double beakOpening(double beak, MascotExpression::Mouth mouth, bool icon);

    static RGBAColor navy();
    static RGBAColor orange();
    static RGBAColor orangeShade();
    static RGBAColor mouthInk();
    static RGBAColor snow();

private:
    static void drawSnowSpray(const PenguinGeometry& g, const MascotPainter& painter);
    static void drawToes(const PenguinGeometry& g, const MascotPainter& painter);
    static void drawTuft(const PenguinGeometry& g, MascotExpression::Ears ears, const MascotPainter& painter);
    static void drawBeak(const PenguinGeometry& g, MascotExpression::Mouth mouth, const MascotPainter& painter);
    static MascotAnchors anchors(const PenguinGeometry& g);

    PenguinRig m_rig;
    PenguinRig m_iconRig;
    FrozenPath m_torso;
    FrozenPath m_iconTorso;
};

} // namespace qelvane
