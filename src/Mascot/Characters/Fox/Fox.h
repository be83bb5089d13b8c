#pragma once

#include "Mascot/Characters/Common/EarOffsets.h"
#include "Mascot/Characters/Common/QuadrupedCharacter.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Rigs/GallopTracks.h"

#include <span>
#include <vector>

namespace qelvane {

// The fox: orange, with dark socks, a white chest and cheeks, dark ear tips and a long bushy tail with a
// white tip. Its tail has four segments (a root angle and three bends); `extra[0]` of 0.5 or more lays
// the tail over the face (asleep).
class Fox final : public QuadrupedCharacter {
public:
    Fox();

    MascotID id() const override { return MascotID("fox"); }
    gfx::Size menuBarSize() const override { return {32, 18}; }
    double colorAspectRatio() const override { return 16.0 / 9.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 3.2}; }
    double strideMeters() const override { return 0.75; }
    const std::vector<double>& loadBands() const override;

    MascotPalette palette() const override;
    QuadrupedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(QuadrupedPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const QuadrupedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    // The socks of the far legs, darker than the near legs' accent.
    static RGBAColor farSock();
    // The fox's gallop: the cat's, bobbing and pitching less, with longer legs' swing.
    static const GallopTracks& gallop();
    static std::span<const double> tailRootKeys();
    static std::span<const double> tailBendKeys();
    static const QuadrupedPose& stretch();
    static QuadrupedPose run(double phase);
    static QuadrupedPose sit(double phase);
    static QuadrupedPose sleep(double phase);
    static QuadrupedPose jump(double phase);

    // Degrees the expression's ears add to the ear sweep.
    static constexpr EarOffsets earOffset{20, 34, -8};
    // The tail lies over the face (drawn last).
    static bool tailOverFace(const QuadrupedPose& pose);

    // The tail's full width at t (0 root, 1 tip) for the width pair (a at the root, b at its fullest).
    static double tailWidth(double t, double a, double b);
    // The swelling tail outline of a solved tail line; `icon` picks the menu-bar widths.
    static gfx::Path tailPath(std::span<const gfx::Point> line, bool icon);
    // Index of the smoothed tail line's point where the white tip begins.
    static std::size_t tipStart(std::size_t smoothedCount);
    static void drawTail(const gfx::Path& path, std::span<const gfx::Point> line, const MascotPainter& painter,
                         bool inFront);

    // The head outline: head ellipse, snout and cheek ruff.
    static gfx::Path headShape(const QuadrupedGeometry& g, const QuadrupedRig& rig);

private:
    static void sock(const gfx::Path& outline, const Limb& limb, const RGBAColor& color, const MascotPainter& painter);
    static void drawBodyPatches(const QuadrupedGeometry& g, const MascotPainter& painter);
    static void drawEarTips(const QuadrupedGeometry& g, const QuadrupedRig& rig, double earBack,
                            const MascotPainter& painter);
    static void drawMask(const QuadrupedGeometry& g, const QuadrupedRig& rig, const gfx::Path& head,
                         const MascotPainter& painter);
    // `earBack` is the sweep the ears were solved with, the expression's offset included.
    static void drawFace(const QuadrupedGeometry& g, const QuadrupedRig& rig, const MascotExpression& expression,
                         double earBack, const MascotPainter& painter);
    static void drawMouth(MascotExpression::Mouth mouth, const HeadFrame& h, double w, const MascotPainter& painter);
};

} // namespace qelvane
