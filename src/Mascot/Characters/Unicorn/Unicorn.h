#pragma once

#include "Mascot/Characters/Common/QuadrupedCharacter.h"
#include "Mascot/Characters/Unicorn/UnicornLook.h"
#include "Mascot/Kit/Paint/FrozenPath.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Rigs/GallopTracks.h"

#include <array>
#include <vector>

namespace qelvane {

// The five numbers a unicorn pose keeps in `extra`: the trail's and sparkles' strength, whether the legs
// run, the sine and cosine of the motion's phase (the hair's wave) and the wave's amplitude.
struct UnicornExtras {
    double magic = 0;
    double gallop = 0;
    double waveSin = 0;
    double waveCos = 1;
    double flow = 0;

    // Fewer than five numbers give the still defaults.
    static UnicornExtras read(const QuadrupedPose& pose);
    // sin(2πφ − p) of the motion phase φ.
    double wave(double p) const { return waveSin * std::cos(p) - waveCos * std::sin(p); }
};

// The unicorn: a lilac-white horse with a golden spiral horn, a pastel rainbow mane and tail, and a
// rainbow trail with sparkles while it runs. Its load band sets how strong the magic and the hair's flow
// are while running.
class Unicorn final : public QuadrupedCharacter {
public:
    Unicorn();

    MascotID id() const override { return MascotID("unicorn"); }
    gfx::Size menuBarSize() const override { return {32, 18}; }
    double colorAspectRatio() const override { return 16.0 / 9.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 3.0}; }
    double strideMeters() const override { return 0.9; }
    const std::vector<double>& loadBands() const override;

    MascotPalette palette() const override;
    QuadrupedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(QuadrupedPose& pose, MascotMood mood, double phase) const override;
    void applyBand(QuadrupedPose& pose, MascotMood mood, int band, double phase) const override;
    MascotAnchors drawBody(const QuadrupedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const UnicornLook& lookFor(MascotRenderTarget target) const;
    const gfx::Path& skullFor(MascotRenderTarget target) const;
    // Head and muzzle, head frame.
    static gfx::Path skullPath(const QuadrupedRig& rig, const UnicornLook& look);

    static const GallopTracks& canterTracks();
    static QuadrupedPose canter(double phase);
    static QuadrupedPose sit(double phase);
    static QuadrupedPose sleep(double phase);
    static QuadrupedPose leap(double phase);
    static const QuadrupedPose& stretch();
    static double earOffset(MascotExpression::Ears ears);

    struct Strand {
        gfx::Path path;
        RGBAColor color;
    };
    std::vector<Strand> tailStrands(const QuadrupedGeometry& g, const QuadrupedPose& pose, const UnicornExtras& x,
                                    const UnicornLook& look) const;
    std::vector<Strand> maneStrands(const QuadrupedGeometry& g, const std::array<gfx::Point, 3>& neck,
                                    const UnicornExtras& x, const UnicornLook& look, double headDeg) const;
    static void drawStrands(const std::vector<Strand>& strands, const MascotPainter& painter, bool inFront);

    // The trail's length behind its anchor, or 0 when it is not drawn: `room` is how far the clip reaches
    // behind the anchor (infinite when unbounded).
    static double trailLength(double magic, double room);
    // Sparkle i's radius factor v (0 when hidden) at a phase.
    static double sparkleLife(double phase, double lifeOffset, double magic);

private:
    void drawHorn(const QuadrupedGeometry& g, const UnicornLook& look, const MascotPainter& painter) const;
    static void drawForelock(const QuadrupedGeometry& g, const UnicornExtras& x, const MascotPainter& painter);
    static void drawTrail(const QuadrupedGeometry& g, const UnicornExtras& x, const MascotPainter& painter);
    static void drawSparkles(const QuadrupedGeometry& g, const UnicornExtras& x, const MascotPainter& painter);
    static void drawHooves(const gfx::Path& leg, const Limb& limb, const MascotPainter& painter, bool far);
    static void drawHaunchMark(const QuadrupedGeometry& g, const MascotPainter& painter);
    static void drawFace(const QuadrupedGeometry& g, const MascotExpression& expression, const MascotPainter& painter);
    static void drawLashes(gfx::Point eye, MascotExpression::Eyes eyes, const QuadrupedGeometry& g,
                           const MascotPainter& painter);
    static void drawMouth(MascotExpression::Mouth mouth, const QuadrupedGeometry& g, const MascotPainter& painter);

    FrozenPath m_skull;
    FrozenPath m_iconSkull;
};

} // namespace qelvane
