#pragma once

#include "Mascot/Characters/Common/EarOffsets.h"
#include "Mascot/Characters/Common/QuadrupedCharacter.h"
#include "Mascot/Kit/Paint/MascotPainter.h"

#include <optional>
#include <vector>

namespace qelvane {

// The default mascot and the roster's fallback: a ginger cat ("cat") or its golden variant
// ("goldenCat"), which adds a crown and a shining finish. It runs the shared cat gallop and has its own
// sit, sleep, jump and stretch poses.
class Cat final : public QuadrupedCharacter {
public:
    enum class Variant { vadiz, golden };

    explicit Cat(Variant variant);

    Variant variant() const { return m_variant; }

    MascotID id() const override;
    gfx::Size menuBarSize() const override { return {30, 18}; }
    double colorAspectRatio() const override { return 5.0 / 3.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 3.0}; }
    double strideMeters() const override { return 0.6; }
    const std::vector<double>& loadBands() const override;

    MascotPalette palette() const override;
    QuadrupedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(QuadrupedPose& pose, MascotMood mood, double phase) const override;
    MascotAnchors drawBody(const QuadrupedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;
    void finish(const MascotAnchors& anchors, double phase, const MascotDrawPass& pass) const override;

    // The clips, phase in cycles. The run is the shared cat gallop.
    static QuadrupedPose run(double phase);
    static QuadrupedPose sit(double phase);
    static QuadrupedPose sleep(double phase);
    static QuadrupedPose jump(double phase);
    static const QuadrupedPose& stretch();

    // Degrees an expression's ears add to the pose's ear sweep.
    // Degrees the expression's ears add to the ear sweep.
    static constexpr EarOffsets earOffset{22, 36, -6};

    // One of the golden cat's finishing sparkles at the phase fraction q: its radius, or none while it
    // is hidden.
    static std::optional<double> sparkleRadius(double q, double moment, double scale, double unit);

private:
    void drawBodyParts(const QuadrupedGeometry& g, const QuadrupedPose& pose, const MascotPainter& painter) const;
    void drawHeadParts(const QuadrupedGeometry& g, const QuadrupedRig& rig, const MascotExpression& expression,
                       const MascotPainter& painter) const;
    static void drawTail(const QuadrupedGeometry& g, const MascotPainter& painter, bool inFront);
    static void drawMouth(MascotExpression::Mouth mouth, const HeadFrame& h, const MascotPainter& painter);
    static void drawCrown(const QuadrupedGeometry& g, const QuadrupedRig& rig, const MascotPainter& painter);
    static void drawShine(const MascotAnchors& anchors, double q, const MascotPainter& painter);
    static void drawSparkles(const MascotAnchors& anchors, double q, const MascotPainter& painter);

    Variant m_variant;
};

} // namespace qelvane
