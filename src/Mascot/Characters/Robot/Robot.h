#pragma once

#include "Mascot/Characters/Robot/BoltDims.h"
#include "Mascot/Characters/Robot/BoltGeometry.h"
#include "Mascot/Characters/Robot/BoltScreen.h"
#include "Mascot/Kit/Paint/FrozenPath.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/Rigs/BipedPose.h"

#include <vector>

namespace qelvane {

// The robot: a boxy biped with a screen for a face, a two-segment antenna with a glowing bulb, a chest
// meter that shows the load band, rod legs in sleeves ending in flat boots, and rocket jets when it
// panics. Its pose's `extra` holds five channels (jet, screen, dim, meter, glow) and the screen's votes
// (see BoltScreens); the `tail` list holds the antenna's two angles.
class Robot final : public RiggedMascot<BipedPose> {
public:
    enum Channel { jet = 0, screen = 1, dim = 2, meter = 3, glow = 4 };

    Robot();

    MascotID id() const override { return MascotID("robot"); }
    gfx::Size menuBarSize() const override { return {24, 18}; }
    double colorAspectRatio() const override { return 13.0 / 9.0; }
    RGBAColor signatureColor() const override;
    CycleRate cycleRate() const override { return {0.6, 2.8}; }
    double strideMeters() const override { return 0.45; }
    // Load bands 0 to 3, shown by the chest meter.
    const std::vector<double>& loadBands() const override;
    bool kicksDust() const override { return true; }

    MascotPalette palette() const override;
    BipedPose pose(MascotClip clip, double phase, MascotRenderTarget target) const override;
    void adjust(BipedPose& pose, MascotMood mood, double phase) const override;
    // Runs after the mood tweak: in the running, overheated, low-battery and offline moods the meter shows
    // the load band, replacing the tweak's meter.
    void applyBand(BipedPose& pose, MascotMood mood, int band, double phase) const override;
    MascotAnchors drawBody(const BipedPose& pose, const MascotExpression& expression,
                           const MascotDrawPass& pass) const override;

    const BoltDims& dimsFor(MascotRenderTarget target) const;
    // The meter level of a load band: 0.15, 0.4, 0.65, 0.9 (bands above 3 take 0.9).
    static double bandLevel(int band);

    static BipedPose run(double phase, const BoltDims& d);
    static BipedPose sit(double phase);
    static BipedPose sleep(double phase);
    static BipedPose jump(double phase);
    static const BipedPose& stretch();
    // The run's body lift: puts the lower boot on the ground line, plus the hop late in each step.
    static double bodyHeight(double phase, const BoltDims& d);
    // The run's squash at a phase: up to 3.5 % wider at each footfall.
    static double stepSquash(double phase);

    // Antenna angles and bulb scale for the expression's ears, from the pose's antenna angles.
    struct AntennaAttitude {
        std::vector<double> tail;
        double bulbScale = 1;
    };
    static AntennaAttitude antennaFor(MascotExpression::Ears ears, const std::vector<double>& tail);

    // Cells of the chest meter: lit, and the colour of each, for a meter, dim and phase.
    struct MeterCell {
        bool lit = false;
        RGBAColor color;
    };
    static std::vector<MeterCell> meterCells(double meter, double dim, double phase);

    // Screen colours: gradient top and bottom.
    struct ScreenColors {
        RGBAColor top;
        RGBAColor bottom;
    };
    static ScreenColors screenColors(BoltScreen screen, double dim);

    // Clank fade for a phase: 0 when no clank shows; which foot (true: near).
    static double clankFade(double phase);

private:
    static void drawLeg(const BoltLeg& leg, bool far, const MascotPainter& painter);
    static void drawTorsoDetails(const BoltGeometry& g, const MascotPainter& painter);
    static void drawHeadDetails(const BoltGeometry& g, double dimLevel, const MascotPainter& painter);
    static void drawScreen(const BoltGeometry& g, BoltScreen screen, double dimLevel,
                           const MascotExpression& expression, const MascotPainter& painter);
    static void drawAntenna(const BoltGeometry& g, double glowLevel, double dimLevel, double bulbScale,
                            const MascotPainter& painter);
    static void drawChest(const BoltGeometry& g, double meterLevel, double dimLevel, const MascotPainter& painter);
    static void drawFlame(const BoltLeg& leg, double jetLevel, bool far, const MascotPainter& painter);
    static void drawPuffs(const BoltGeometry& g, double jetLevel, const MascotPainter& painter);
    static void drawClank(const BoltGeometry& g, const MascotPainter& painter);

    FrozenPath m_torso;
    FrozenPath m_iconTorso;
};

} // namespace qelvane
