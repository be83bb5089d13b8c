#include "Mascot/Characters/CharacterRendering.h"
#include "Mascot/Characters/Robot/BoltInk.h"
#include "Mascot/Characters/Robot/Robot.h"
#include "Mascot/Characters/BodyDrawing.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

namespace qelvane {
namespace {

using Target = MascotRenderTarget;

TEST(RobotScreen, TheScreenNumberRoundsToACaseAndAnythingElseShowsTheRunFace)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double value;
        BoltScreen screen;
    };
    for (const Row& row : std::vector<Row>{{0.49, BoltScreen::run},
                                           {2.5, BoltScreen::panic},
                                           {-0.49, BoltScreen::run},
                                           {6.5, BoltScreen::jump},
                                           {7.49, BoltScreen::jump},
                                           {-1, BoltScreen::run},
                                           {8, BoltScreen::run},
                                           {1e300, BoltScreen::run},
                                           {-inf, BoltScreen::run},
                                           {inf, BoltScreen::run},
                                           {std::numeric_limits<double>::quiet_NaN(), BoltScreen::run}})
        EXPECT_EQ(BoltScreens::fromChannel(row.value), row.screen) << row.value;
    // A pose without votes falls back to the number.
    EXPECT_EQ(BoltScreens::of(std::vector<double>{0, 4.2}), BoltScreen::hot);
    EXPECT_EQ(BoltScreens::of(std::vector<double>{}), BoltScreen::run);
}

TEST(RobotScreen, ABlendHandsTheScreenOverAtItsMidpointWithNoFaceInBetween)
{
    const BipedPose from = Robot::run(0.1, BoltDims::color());
    const BipedPose to = Robot::jump(0.1);
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        const BoltScreen shown = BoltScreens::of(BipedPose::blend(from, to, t).extra);
        EXPECT_EQ(shown, t < 0.5 ? BoltScreen::run : BoltScreen::jump) << t;
    }
}

TEST(RobotScreen, AStageTransitionNeverFlashesAnUnrelatedFace)
{
    const Robot robot;
    std::vector<BoltScreen> seen;
    for (int i = 0; i <= 40; ++i) {
        MascotDrawRequest request = testing::frameRequest(robot, Target::color, MascotMood::panic, i / 40.0);
        request.from = MascotMood::sitting;
        const BoltScreen shown = BoltScreens::of(MascotStage::resolve(robot, request).pose.extra);
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
    }
    EXPECT_EQ(seen, (std::vector<BoltScreen>{BoltScreen::sit, BoltScreen::panic}));
}

TEST(RobotScreen, ScreenColoursByScreenAndDim)
{
    const Robot::ScreenColors asleep = Robot::screenColors(BoltScreen::sleep, 1);
    EXPECT_EQ(asleep.top, BoltInk::screenDimTop);
    EXPECT_EQ(asleep.bottom, BoltInk::screenDimBottom);
    const Robot::ScreenColors tired = Robot::screenColors(BoltScreen::lowBattery, 0);
    EXPECT_EQ(tired.top, mixColor(BoltInk::screenTop, BoltInk::screenDimTop, 0.35));
    EXPECT_EQ(tired.bottom, BoltInk::screenBottom);
    EXPECT_EQ(Robot::screenColors(BoltScreen::panic, 0).bottom, BoltInk::screenPanic);
    EXPECT_EQ(Robot::screenColors(BoltScreen::hot, 0).bottom, BoltInk::screenHot);
}

TEST(RobotScreen, TheJumpScreenBlushesWithoutAFlush)
{
    const Robot robot;
    const auto drawn = testing::drawBody(robot, Robot::jump(0.3), {}, Target::color);
    EXPECT_EQ(drawn->paintsIn(paintColor(PaintIdioms::blushColor(robot.palette().blush, 0.2))), 2);
}

TEST(RobotScreen, OnlyTheHotScreenShowsATongue)
{
    const Robot robot;
    MascotExpression face;
    face.mouth = MascotExpression::Mouth::tongue;
    const Robot* r = &robot;
    const auto tongues = [&](MascotMood mood) {
        BipedPose pose = r->pose(MascotClip::run, 0.3, Target::color);
        r->adjust(pose, mood, 0.3);
        return testing::drawBody(robot, pose, face, Target::color)->paintsIn(paintColor(StyleKit::tongue));
    };
    EXPECT_EQ(tongues(MascotMood::overheated), 1);
    EXPECT_EQ(tongues(MascotMood::running), 0);
    EXPECT_EQ(tongues(MascotMood::offline), 0);
}

TEST(RobotScreen, TemplateEyeStrokesStayVisibleAtMenuBarSize)
{
    const Robot robot;
    MascotExpression face;
    face.eyes = MascotExpression::Eyes::closed;
    const double unit = 2.0;
    const BipedPose pose = Robot::sit(0);
    const auto drawn = testing::drawBody(robot, pose, face, Target::menuBarTemplate, false, 0, unit);
    const gfx::Rect screen = BoltGeometry(BoltDims::icon(), pose, gfx::Path(), true).screen.boundingBox();
    int eyes = 0;
    for (const auto& op : drawn->canvas.strokes())
        if (op.blend == gfx::BlendMode::normal && op.color == gfx::Color::black() &&
            screen.contains(op.bounds().center())) {
            ++eyes;
            EXPECT_GE(op.style.width, 0.6 * unit);
        }
    EXPECT_EQ(eyes, 2);
}

} // namespace
} // namespace qelvane
