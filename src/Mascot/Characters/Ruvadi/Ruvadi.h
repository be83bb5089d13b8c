#pragma once

#include "Mascot/Characters/Common/HeadFrame.h"
#include "Mascot/Kit/Paint/FrozenPath.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/Rigs/BipedGeometry.h"
#include "Mascot/Kit/Rigs/BipedPose.h"
#include "Mascot/Kit/Rigs/BipedRig.h"

#include <vector>

namespace qelvane {

// The ruvadi: a white lucky cat with calico patches, a red collar with a gold bell, one forepaw raised
// in a beckoning wave and a gold koban held in the other paw. It runs upright on the two-legged rig.
// Its pose's `extra` holds five channels: beckon (wrist bend, degrees), bell swing (degrees), glint
// (0...1), toss (0 held ... 1 top of the toss) and spin (turns of the tossed coin).
class Ruvadi final : public RiggedMascot<BipedPose> {
public:
    struct Proportions {
        BipedRig biped;
        double raiseUpper = 0; // the beckoning arm, built by the ruvadi itself from `armFar`
        double raiseLower = 0;
        double raiseW0 = 0;
        double raiseW1 = 0;
        gfx::Size hand; // raised paw: half-width across, half-length along
        double faceX = 0;
        gfx::Size eye;
        gfx::Size eyeTemplate;
        double earLength = 0;
        double earHalfBase = 0; // degrees
        gfx::Size coin; // half-width, half-height of the koban
        double bell = 0; // bell radius
    };

    enum Channel { beckon = 0, swing = 1, glint = 2, toss = 3, spin = 4 };

    Ruvadi();

    MascotID id() const override { return MascotID("ruvadi"); }
    gfx::Size menuBarSize() const override { return {24, 18}; }
    double colorAspectRatio() const override { return 13.0 / 9.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 2.4}; }
    double strideMeters() const override { return 0.45; }
    const std::vector<double>& loadBands() const override;
    bool kicksDust() const override { return true; }

    MascotPalette palette() const override;
    BipedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(BipedPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const BipedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const Proportions& art() const { return m_art; }
    const Proportions& icon() const { return m_icon; }
    const Proportions& proportionsFor(MascotRenderTarget target) const;

    static RGBAColor calicoInk();
    static RGBAColor collarRed();
    static RGBAColor collarDeep();
    static RGBAColor goldDeep();
    static RGBAColor goldLight();
    static RGBAColor pad();

    static BipedPose run(double phase);
    static BipedPose sit(double phase);
    static BipedPose sleep(double phase);
    static BipedPose jump(double phase);
    static const BipedPose& stretch();

    // The raised arm of a frame: shoulder, elbow, wrist and paw centre, and the paw's axis (radians).
    struct RaisedArm {
        gfx::Point shoulder, elbow, wrist, paw;
        double pawAxis = 0;
        double upperAngle = 0; // degrees, limb convention
        double lowerAngle = 0;
    };
    static RaisedArm raisedArm(const Proportions& p, const BodyFrame& frame, const BipedPose& pose, bool icon);

    // Near and far ear angles (degrees, head frame) and length for the expression's ears.
    struct EarSet {
        double nearAngle = 0;
        double farAngle = 0;
        double length = 0;
    };
    static EarSet ears(MascotExpression::Ears ears, double earLength);

    // The tossed koban's centre and flip for toss t and spin; `held` is the paw's coin centre and `top`
    // the head-top anchor.
    struct Koban {
        gfx::Point center;
        double angle = 0;
        double flip = 1;
    };
    static Koban tossedKoban(gfx::Point held, double heldAngle, gfx::Point top, const Proportions& p, double toss,
                             double spin);
    // The bell's centre for the chin point, swing (degrees) and head angle (radians).
    static gfx::Point bellCenter(gfx::Point chin, double swing, double headAngle, double radius);
    // Strength of the ring lines for a swing: 0 up to 14 degrees, full at 22.
    static double ringStrength(double swing);

private:
    static gfx::Path earPath(const HeadFrame& h, double rw, double rh, double angle, double length, double tilt,
                             double halfBase, bool inner);
    static void drawFace(const HeadFrame& h, const Proportions& p, const MascotExpression& expression,
                         const MascotPainter& painter);
    static void drawMouth(MascotExpression::Mouth mouth, double fx, const HeadFrame& h, const MascotPainter& painter);
    static void drawKoban(gfx::Point at, double angle, double flip, const Proportions& p, const MascotPainter& painter,
                          bool inTemplate);
    static void drawGlint(gfx::Point coin, double heldAngle, const Proportions& p, double glint,
                          const MascotPainter& painter);
    static void drawBell(const HeadFrame& h, const Proportions& p, double swing, const MascotPainter& painter);
    static void drawCollar(const HeadFrame& h, const Proportions& p, const gfx::Path& body,
                           const MascotPainter& painter);

    Proportions m_art;
    Proportions m_icon;
    FrozenPath m_torso;
    FrozenPath m_iconTorso;
};

} // namespace qelvane
