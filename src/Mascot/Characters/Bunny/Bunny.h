#pragma once

#include "Mascot/Characters/Bunny/BunnyRig.h"
#include "Mascot/Characters/Common/QuadrupedCharacter.h"
#include "Mascot/Kit/Paint/MascotPainter.h"

namespace qelvane {

// The bunny: a cream rabbit with long ears, a pom tail, big hind legs, buck teeth and a twitching nose.
// It hops instead of galloping and celebrates with a binky. Its pose carries five channels in `extra`:
// ear sweep, front-ear curl, front-ear flick (degrees), nose twitch (0...1) and pom bob (units).
class Bunny final : public QuadrupedCharacter {
public:
    Bunny();

    MascotID id() const override { return MascotID("bunny"); }
    gfx::Size menuBarSize() const override { return {28, 18}; }
    double colorAspectRatio() const override { return 14.0 / 9.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 2.6}; }
    double strideMeters() const override { return 0.5; }
    const std::vector<double>& loadBands() const override;

    MascotPalette palette() const override;
    QuadrupedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(QuadrupedPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const QuadrupedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const BunnyRig& bunnyRigFor(MascotRenderTarget target) const;

    static const QuadrupedPose& stretch();
    static QuadrupedPose sit(double phase);
    static QuadrupedPose sleep(double phase);
    static QuadrupedPose binky(double phase);
    // Two bursts of three quick twitches per cycle, 0...1.
    static double noseTwitch(double phase);

    // The ear sweep and the front-ear curl for an ears state, from channels 0 and 1.
    struct EarSet {
        double sweep = 0;
        double curl = 0;
    };
    static EarSet earSet(MascotExpression::Ears ears, double e0, double e1);
    // Strength of the pink foot pad for a lower-leg angle in degrees: 0 when it does not show.
    static double footPad(double lowerAngle);

private:
    void drawNearHindLeg(const QuadrupedGeometry& g, const BunnyRig& r, const MascotPainter& painter) const;
    void drawPom(const QuadrupedGeometry& g, const BunnyRig& r, double bob, const MascotPainter& painter) const;
    void drawHead(const QuadrupedGeometry& g, const BunnyRig& r, const QuadrupedPose& pose,
                  const MascotExpression& expression, const MascotPainter& painter) const;
    static void drawSnout(MascotExpression::Mouth mouth, double twitch, const QuadrupedGeometry& g,
                          const MascotPainter& painter);
};

} // namespace qelvane
