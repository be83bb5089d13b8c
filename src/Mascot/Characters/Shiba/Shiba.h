#pragma once

#include "Mascot/Characters/Common/EarOffsets.h"
#include "Mascot/Characters/Common/QuadrupedCharacter.h"
#include "Mascot/Characters/Shiba/ShibaCurl.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Rigs/GallopTracks.h"

#include <vector>

namespace qelvane {

// The shiba: a fox-red dog with cream markings and socks, a tail curled over its back and a tongue that
// hangs out when it pants. Its pose's `tail` list holds six tail parameters rather than chain angles:
// sway (degrees), lift, size, uncurl (0...1), root shift and behind (above 0.5: behind the body).
class Shiba final : public QuadrupedCharacter {
public:
    using Curl = ShibaCurl;

    Shiba();

    MascotID id() const override { return MascotID("shiba"); }
    gfx::Size menuBarSize() const override { return {30, 18}; }
    double colorAspectRatio() const override { return 5.0 / 3.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 3.0}; }
    double strideMeters() const override { return 0.6; }
    // One boundary: the running moods come in two load bands, which the shiba draws alike.
    const std::vector<double>& loadBands() const override;

    MascotPalette palette() const override;
    QuadrupedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(QuadrupedPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const QuadrupedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    // The cat's gallop with a bouncier body, a calmer stretch and a livelier head.
    static const GallopTracks& tracks();
    static const QuadrupedPose& stretch();
    static QuadrupedPose run(double phase);
    static QuadrupedPose sit(double phase);
    static QuadrupedPose sleep(double phase);
    static QuadrupedPose jump(double phase);

    // Degrees the expression's ears add to the ear sweep.
    static constexpr EarOffsets earOffset{24, 34, -6};
    // Panting: the tongue hangs out for a tongue mouth, or an open mouth with wide eyes.
    static bool pants(const MascotExpression& expression);
    // Direction of the hanging tongue (radians): 78 degrees below the head's forward axis, wagging twice
    // per cycle by 14 degrees with an open mouth or 9 with a tongue mouth.
    static double tongueAngle(double headAngle, MascotExpression::Mouth mouth, double phase);
    // The hanging tongue's outline for the painter's phase.
    static gfx::Path tongueOutline(const HeadFrame& h, MascotExpression::Mouth mouth, double phase);

    // The curled tail of a solved frame; `icon` picks the menu-bar proportions of the curl.
    static Curl curlParts(const QuadrupedGeometry& g, const QuadrupedPose& pose, const QuadrupedRig& rig, bool icon);
    static void drawCurl(const Curl& curl, const MascotPainter& painter);

private:
    static void drawMarkings(const QuadrupedGeometry& g, const MascotPainter& painter);
    static void drawHead(const QuadrupedGeometry& g, const MascotExpression& expression, const MascotPainter& painter);
    static void sock(const gfx::Path& outline, const Limb& limb, const MascotPainter& painter);
    static void drawMouth(MascotExpression::Mouth mouth, const HeadFrame& h, const MascotPainter& painter);
    static void drawTongue(const gfx::Path& tongue, const HeadFrame& h, const MascotPainter& painter);
};

} // namespace qelvane
