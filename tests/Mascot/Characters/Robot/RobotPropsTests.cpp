#include "Mascot/Characters/Robot/BoltInk.h"
#include "Mascot/Characters/Robot/Robot.h"
#include "Mascot/Characters/BodyDrawing.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace qelvane {
namespace {

using Target = MascotRenderTarget;

int litCells(double meter, double dim, double phase)
{
    int lit = 0;
    for (const Robot::MeterCell& cell : Robot::meterCells(meter, dim, phase))
        lit += cell.lit ? 1 : 0;
    return lit;
}

TEST(RobotProps, TheMeterLightsOneCellPerLoadBandWhateverTheShimmer)
{
    struct Row {
        double meter;
        int cells;
    };
    for (const Row& row : std::vector<Row>{
             {0.1, 1}, {0.15, 1}, {0.3, 2}, {0.35, 2}, {0.4, 2}, {0.55, 3}, {0.65, 3}, {0.85, 4}, {0.9, 4}, {1.0, 4}})
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(litCells(row.meter, 0, i / 16.0), row.cells) << row.meter << " at " << i / 16.0;
    // Asleep: the shimmer is gone and meter 0 lights nothing.
    EXPECT_EQ(litCells(0, 1, 0.3), 0);
}

TEST(RobotProps, AFullMeterTurnsEveryCellRedAndDimmingFadesThem)
{
    for (const Robot::MeterCell& cell : Robot::meterCells(0.96, 0, 0.2))
        EXPECT_EQ(cell.color, BoltInk::meterHigh);
    const std::vector<Robot::MeterCell> ladder = Robot::meterCells(0.95, 0, 0.2);
    EXPECT_EQ(ladder[0].color, BoltInk::meterLow);
    EXPECT_EQ(ladder[1].color, BoltInk::meterLow);
    EXPECT_EQ(ladder[2].color, BoltInk::meterMid);
    EXPECT_EQ(ladder[3].color, BoltInk::meterHigh);
    for (const Robot::MeterCell& cell : Robot::meterCells(0, 1, 0.2))
        EXPECT_EQ(cell.color, scaleAlpha(BoltInk::meterOff, 0.35));
}

BipedPose withJet(double jet)
{
    BipedPose pose = Robot::run(0.05, BoltDims::color());
    pose.extra[Robot::jet] = jet;
    return pose;
}

TEST(RobotProps, JetsStartAboveOneHundredthAndTheClankBelowIt)
{
    const Robot robot;
    // Phase 0.05 falls inside the clank's window.
    const auto count = [&](double jet, const RGBAColor& color) {
        return testing::drawBody(robot, withJet(jet), {}, Target::color, false, 0.05)->paintsIn(paintColor(color));
    };
    const RGBAColor clank = scaleAlpha(StyleKit::outline, 0.55 * Robot::clankFade(0.05));
    EXPECT_EQ(count(0.01, BoltInk::flameOuter), 0);
    EXPECT_EQ(count(0.01, clank), 0);
    EXPECT_EQ(count(0.02, BoltInk::flameOuter), 2);
    EXPECT_EQ(count(0.02, clank), 0);
    EXPECT_EQ(count(0, clank), 3);
}

TEST(RobotProps, TheClankShowsRightAfterEachLanding)
{
    EXPECT_NEAR(Robot::clankFade(0), 1, 1e-12);
    EXPECT_NEAR(Robot::clankFade(0.04), 0.5, 1e-12);
    EXPECT_EQ(Robot::clankFade(0.08), 0);
    EXPECT_NEAR(Robot::clankFade(0.5), 1, 1e-12);
    EXPECT_EQ(Robot::clankFade(0.3), 0);
}

TEST(RobotProps, PerkedEarsRaiseTheAntennaAndEnlargeTheBulb)
{
    const Robot::AntennaAttitude perk = Robot::antennaFor(MascotExpression::Ears::perk, {});
    EXPECT_EQ(perk.tail, (std::vector<double>{92, -6}));
    EXPECT_EQ(perk.bulbScale, 1.12);
    EXPECT_EQ(Robot::antennaFor(MascotExpression::Ears::droop, {100, 8}).tail, (std::vector<double>{134, 56}));
    EXPECT_EQ(Robot::antennaFor(MascotExpression::Ears::normal, {}).tail, std::vector<double>{});
}

TEST(RobotProps, TheFarRodTopSitsAsHighAboveItsHipAsTheNearOne)
{
    BipedPose pose = Robot::sit(0);
    pose.tilt = 0;
    pose.legNear = {0, 0};
    pose.legFar = {0, 0};
    const BoltDims& d = BoltDims::color();
    const BoltGeometry g(d, pose, gfx::Path::rect({-1, -1, 2, 2}), false);
    const double hipY = d.bodyCenter.y + d.hipNear.y;
    // Round-capped strokes reach half their width above the rod top.
    EXPECT_NEAR(g.legNear.rod.boundingBox().maxY(), hipY + 0.6 + d.rodW / 2, 1e-3);
    EXPECT_NEAR(g.legFar.rod.boundingBox().maxY(), hipY + 0.6 + 0.94 * d.rodW / 2, 1e-3);
    EXPECT_NEAR(g.legFar.rod.boundingBox().minY(), hipY - 0.94 * d.legLen - 0.92 * 0.94 * d.rodW / 2, 1e-3);
}

TEST(RobotProps, TheTemplateShowsNoChestAndAtMostTheNearFlameAndOnePuff)
{
    const Robot robot;
    BipedPose pose = withJet(1);
    const auto drawn = testing::drawBody(robot, pose, {}, Target::menuBarTemplate, false, 0.1);
    EXPECT_EQ(drawn->paintsIn(paintColor(BoltInk::bezel)), 0);
    EXPECT_EQ(drawn->paintsIn(paintColor(BoltInk::flameOuter)), 0);
    for (const auto& op : drawn->canvas.paints())
        if (op.blend == gfx::BlendMode::normal) {
            EXPECT_EQ(op.color, gfx::Color::black());
        }
}

} // namespace
} // namespace qelvane
