#include "Mascot/Characters/Penguin/PenguinGeometry.h"

#include "Mascot/Characters/Penguin/PenguinShapeMemo.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/RigKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using gfx::AffineTransform;
using gfx::Path;
using gfx::Point;

namespace {

Point rotated(Point v, double angle) { return PaintIdioms::turned(v, angle); }

// Hangs straight down at 0 degrees, points forward at 90.
Point dir(double degrees) { return {std::sin(radians(degrees)), -std::cos(radians(degrees))}; }

// Rock about the pivot, then place at the body's height: the feet's transform, and the last part of the
// body's.
AffineTransform rockTransform(const PenguinPose& pose, Point pivot, double restY, double lift)
{
    return AffineTransform::translation(-pivot.x, -pivot.y)
        .then(AffineTransform::rotation(radians(pose.rock)))
        .then(AffineTransform::translation(pivot.x + pose.bodyX, pivot.y + restY + pose.bodyY + lift));
}

// Squash, stretch and lean about the bottom point, then rock.
AffineTransform bodyTransform(const PenguinRig& rig, const PenguinPose& pose, Point pivot, double lift)
{
    const double bh = rig.bodyRadius.height;
    const double sx = pose.stretch * (1 + 0.4 * pose.breathe);
    const double sy = (1 + pose.breathe) / std::sqrt(pose.stretch);
    return AffineTransform::translation(0, bh)
        .then(AffineTransform::scaling(sx, sy))
        .then(AffineTransform::rotation(radians(pose.lean)))
        .then(AffineTransform::translation(0, -bh))
        .then(rockTransform(pose, pivot, rig.restCenterY, lift));
}

Point headCenterOf(const PenguinRig& rig, const PenguinPose& pose, const AffineTransform& x)
{
    return x.map(rig.headOffset) + Point{pose.headX, pose.headY};
}

double headAngleOf(const PenguinPose& pose) { return radians(pose.rock + pose.lean + pose.headTilt); }

} // namespace

Path PenguinGeometry::tailShape(double slide)
{
    static PenguinShapeMemo memo;
    return memo.shape({slide, 0, 0, 0}, [slide] {
        const auto [a, t, b] = tailPoints(slide);
        Path wedge;
        wedge.moveTo(a);
        PaintIdioms::bowTo(wedge, t, 0.25);
        PaintIdioms::bowTo(wedge, b, 0.25);
        wedge.close();
        return PaintIdioms::roundedByStroke(wedge, 0.6);
    });
}

std::array<Point, 3> PenguinGeometry::tailPoints(double slide)
{
    return {Point{-3.2, -2.6}, Point{-4.5 + 3.1 * slide, -3.9 - 1.3 * slide}, Point{-1.8, -3.9}};
}

PenguinGeometry::PenguinGeometry(const PenguinRig& r, const PenguinPose& p, const Path& torso) : rig(r), pose(p)
{
    const double gL = localGround(rig);
    pivot = pose.rock >= 0 ? Point{rig.heelFar.x + pose.footFar.dx - 0.1, gL}
                           : Point{rig.heelNear.x + pose.footNear.dx + 0.9, gL};

    // Onto the belly: at a full slide the lowest point of body and head rests at y = 0.1.
    if (pose.slide > 0.001) {
        const AffineTransform flat = bodyTransform(rig, pose, pivot, 0);
        const Path headFlat = turnedEllipse(headCenterOf(rig, pose, flat), rig.headRadius, headAngleOf(pose));
        const double m = std::min(torso.transformed(flat).boundingBox().minY(), headFlat.boundingBox().minY());
        lift = pose.slide * (0.1 - m);
    }
    bodyXform = bodyTransform(rig, pose, pivot, lift);
    body = torso.transformed(bodyXform);
    belly = turnedEllipse({1.9, -0.9}, {2.55, 3.6}, -0.10471975511965977).transformed(bodyXform);
    bellyHole = turnedEllipse(rig.bellyHoleCenter, rig.bellyHoleRadius, -0.06981317007977318).transformed(bodyXform);

    tail = tailShape(pose.slide).transformed(bodyXform);

    headCenter = headCenterOf(rig, pose, bodyXform);
    headAngle = headAngleOf(pose);
    head = turnedEllipse(headCenter, rig.headRadius, headAngle);
    // Two ellipses of one winding in one path: under the non-zero rule they fill as their union.
    face = turnedEllipse(headCenter + rotated({2.2, -0.35}, headAngle), {2.55, 2.75}, headAngle - 0.15);
    face.addPath(turnedEllipse(headCenter + rotated({0.9, -2.0}, headAngle), {2.4, 1.7}, headAngle));

    // Feet follow the rock but neither the lean nor the squash.
    const AffineTransform rock = rockTransform(pose, pivot, rig.restCenterY, lift);
    const auto foot = [&](Point heel, const PenguinFoot& f, bool far, std::array<Point, 2>* toes) {
        const double k = far ? 0.94 : 1;
        const double fw = rig.footRadius.width, fh = rig.footRadius.height;
        const Point at = heel + Point{f.dx, f.lift};
        const double theta = radians(f.angle);
        const auto local = [&](double x, double y) { return rock.map(at + rotated({x, y}, theta)); };
        const Path sole = turnedEllipse(local(0.62 * k * fw, -0.25 * k), {k * fw, k * fh}, theta + radians(pose.rock));
        const std::array<Point, 2> legLine{local(-0.1 * k, 0.9 * k), local(0, 0.2 * k)};
        if (toes)
            *toes = {local(1.25 * k * fw, -0.1 * k), local(1.15 * k * fw, -0.55 * k)};
        return Shapes::unionOf({sole, Shapes::tapered(legLine, 1.1 * k, k, 2)});
    };
    std::array<Point, 2> toes;
    footNear = foot(rig.heelNear, pose.footNear, false, &toes);
    footFar = foot(rig.heelFar, pose.footFar, true, nullptr);
    const double psi = radians(pose.rock + pose.footNear.angle);
    for (std::size_t i = 0; i < toes.size(); ++i) {
        footNearToes[i].moveTo(toes[i]);
        footNearToes[i].lineTo(toes[i] - Point{std::cos(psi), std::sin(psi)} * 0.55);
    }

    const double restGround = rig.restCenterY + gL;
    groundY = restGround + pose.slide * (0.1 - restGround);
    bodyAngle = radians(pose.rock + pose.lean);

    const auto flipper = [&](Point shoulder, double angle, bool far, std::array<Point, 4>& line) {
        const Point S = bodyXform.map(shoulder);
        const double theta = pose.rock + pose.lean + angle;
        const double c = far ? 0.92 : 1;
        const double L = c * rig.flipperLength;
        const Point mid = S + dir(theta) * (L / 2);
        line = {S - dir(theta) * 0.7, S, mid, mid + dir(theta + pose.flipCurl) * (L / 2)};
        return Shapes::variableStroke(line, 6, [c](double s) {
            return c * (1.3 + 1.35 * std::sin(std::numbers::pi * std::pow(s, 0.75))) * (1 - 0.48 * s);
        });
    };
    flipperNear = flipper(rig.shoulderNear, pose.flipNear, false, flipperNearLine);
    std::array<Point, 4> farLine;
    flipperFar = flipper(rig.shoulderFar, pose.flipFar, true, farLine);
    flipperNearAngle = radians(pose.rock + pose.lean + pose.flipNear);
}

} // namespace qelvane
