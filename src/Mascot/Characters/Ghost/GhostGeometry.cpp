#include "Mascot/Characters/Ghost/Ghost.h"

#include "Mascot/Kit/Paint/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace qelvane {

using gfx::Point;

Ghost::Outline Ghost::outline(const Rig& rig, double hemPhase, double hemAmp, double trail, double tailLift,
                              double melt)
{
    const double rx = rig.rx, ry = rig.ry, hemY = rig.hemY, flare = rig.flare;
    const double xF = rx + flare;
    const double xB = -rx - 0.6 * flare + 0.2;
    const double W = xF - xB;
    const double span = W - 0.55;
    const double A = hemAmp * rig.hemDepth;
    const double L = trail * rig.tailLength;
    // Melting sharpens the low crests into hanging drips.
    const auto wave = [&](double x) {
        const double v = std::sin(2 * std::numbers::pi * (hemPhase + rig.hemBumps * (x - xB) / W));
        return hemY - A * (0.5 * v + 0.15) - 1.9 * melt * std::pow(std::max(v, 0.0), 3);
    };
    const Point T{-rx - 0.5 * flare - L, hemY + 0.9 + tailLift * std::min(trail + 0.3, 1.0)};
    const double yE = wave(xF - 0.55);
    const double y0 = wave(xB);

    Outline out;
    gfx::Path& p = out.path;
    p.moveTo({xF, yE + 0.6});
    p.cubicTo({xF + 0.02, std::max(yE + 1.4, 0.55 * hemY)}, {rx, 0.2 * hemY}, {rx, 0.2});
    p.cubicTo({rx, 0.6 * ry}, {0.58 * rx, ry}, {0, ry});
    p.cubicTo({-0.58 * rx, ry}, {-rx, 0.6 * ry}, {-rx, 0.2});
    p.cubicTo({-rx, 0.45 * hemY}, {-rx - flare - 0.45 * L, T.y + 0.6 + 0.12 * L}, {T.x + 0.15, T.y + 0.42});
    p.cubicTo({T.x + 0.15 - 0.546, T.y + 0.42}, {T.x + 0.3 - 0.546, T.y - 0.42}, {T.x + 0.3, T.y - 0.42});
    p.quadTo({xB - 0.1 - 0.1 * L, std::min(y0, T.y - 0.42) - 0.3}, {xB, y0});

    // The scalloped hem, back to front; a lobe is a step lower than the one before and no higher than the
    // one after.
    constexpr int steps = 54;
    std::array<double, steps + 1> heights{};
    heights[0] = y0;
    for (int i = 1; i <= steps; ++i) {
        const double x = xB + span * i / steps;
        heights[i] = wave(x);
        p.lineTo({x, heights[i]});
    }
    for (int i = 2; i <= steps; ++i)
        if (heights[i - 1] < heights[i - 2] && heights[i - 1] <= heights[i])
            out.lobes.push_back({xB + span * (i - 1) / steps, heights[i - 1]});
    if (out.lobes.empty())
        out.lobes.push_back({0, hemY});
    p.quadTo({xF + 0.02, yE - 0.05}, {xF, yE + 0.6});
    p.close();
    out.tailTip = T;
    return out;
}

Ghost::Geometry Ghost::geometry(const Rig& rig, const FloaterPose& pose, double armNear, double armFar)
{
    const std::vector<double> x = channels(pose);
    Geometry g;
    g.frame = BodyFrame{{rig.center.x + pose.bodyX, rig.center.y + pose.bodyY}, pose.tilt, pose.stretch, pose.breathe};
    const Outline o = outline(rig, pose.hemPhase, pose.hemAmp, x[trail], x[tailLift], x[melt]);
    g.body = g.frame.path(o.path);

    const auto arm = [&](Point shoulder, double angle, Point* tipOut) {
        const Point S = g.frame.map(shoulder);
        const double a = radians(angle + pose.tilt);
        const Point d{std::sin(a), -std::cos(a)};
        const Point tip = S + d * rig.armLength;
        const std::array<Point, 4> points{S - d * 0.6, S, S + (tip - S) * 0.55, tip};
        if (tipOut)
            *tipOut = tip;
        return Shapes::tapered(points, rig.armW0, rig.armW1, 8);
    };
    g.armNear = arm(rig.shoulderNear, armNear, &g.armNearTip);
    g.armFar = arm(rig.shoulderFar, armFar, nullptr);
    g.tailTip = g.frame.map(o.tailTip);
    g.hemLow = std::numeric_limits<double>::max();
    for (const Point lobe : o.lobes) {
        g.lobes.push_back(g.frame.map(lobe));
        g.hemLow = std::min(g.hemLow, g.lobes.back().y);
    }
    return g;
}

} // namespace qelvane
