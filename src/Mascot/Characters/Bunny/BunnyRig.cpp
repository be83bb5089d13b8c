#include "Mascot/Characters/Bunny/BunnyRig.h"

#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qelvane {

using gfx::Path;
using gfx::Point;

namespace {

BunnyRig makeIllustration()
{
    BunnyRig r;
    QuadrupedRig& b = r.body;
    b.bodyCenter = {0, 8};
    b.rumpCenter = {-2.4, 0.2};
    b.rumpRadius = {4.4, 3.9};
    b.chestCenter = {2.0, -0.2};
    b.chestRadius = {3.4, 3.2};
    b.bridgeBottom = -3.1;
    b.bridgeHeight = 6.2;
    b.headOffset = {6.2, 3.4};
    b.headRadius = {4.6, 4.1};
    b.earBackAngle = 116;
    b.earFrontAngle = 66;
    b.earHalfBase = 20;
    b.earLength = 2.8;
    b.earLean = -6;
    b.earBulge = 0.35;
    b.earTipRound = 0.5;
    b.shoulder = {2.8, -1.8};
    b.hip = {-3.0, -1.4};
    b.frontUpper = 1.8;
    b.frontLower = 1.7;
    b.hindUpper = 2.9;
    b.hindLower = 2.8;
    b.haunchRadius = {2.15, 2.7};
    b.legW0 = 1.75;
    b.legW1 = 1.4;
    b.pawRadius = {1.05, 0.78};
    b.pawToe = 0.3;
    b.farLegInset = {-0.7, 0.5};
    b.farLegScale = 0.92;
    b.tailRoot = {-6.4, 1.4};
    b.tailSegments = {0.1};
    b.tailW0 = 2.5;
    b.tailW1 = 1.6;
    r.earRootBack = {-2.0, 3.0};
    r.earRootFront = {-0.3, 3.5};
    r.earAngleBack = 114;
    r.earAngleFront = 97;
    r.earLengths = {3.35, 3.15};
    r.earMaxWidth = 2.4;
    r.haunch = {2.5, 2.9};
    r.thighW = 2.3;
    r.footW0 = 1.75;
    r.footW1 = 1.45;
    r.toe = 0.7;
    r.snout = {2.4, -1.5};
    r.snoutRadius = {2.7, 2.2};
    r.tailRoot = {-6.5, 1.0};
    r.tailRadius = 1.75;
    return r;
}

BunnyRig makeIcon()
{
    BunnyRig r = BunnyRig::illustration();
    r.body.headOffset = {6.0, 3.3};
    r.body.headRadius = {4.3, 3.9};
    r.body.frontUpper = 2.1;
    r.body.frontLower = 2.0;
    r.body.hindUpper = 3.0;
    r.body.hindLower = 3.0;
    r.body.legW0 = 1.9;
    r.body.legW1 = 1.5;
    r.body.pawRadius = {1.1, 0.8};
    r.earLengths = {3.3, 3.0};
    r.earMaxWidth = 2.6;
    r.snout = {2.2, -1.4};
    r.snoutRadius = {2.5, 2.1};
    r.tailRadius = 1.95;
    return r;
}

} // namespace

const BunnyRig& BunnyRig::illustration()
{
    static const BunnyRig rig = makeIllustration();
    return rig;
}

const BunnyRig& BunnyRig::icon()
{
    static const BunnyRig rig = makeIcon();
    return rig;
}

double BunnyRig::earWidth(double t)
{
    const double u = 0.03 + 0.94 * t;
    return u <= 0 ? 0.5 : 0.5 + 0.5 * std::sin(std::numbers::pi * std::min(u, 1.0));
}

BunnyRig::Ear BunnyRig::ear(Point root, double angle, double curl, double scale) const
{
    Ear ear;
    ear.line.push_back(root);
    Point at = root;
    for (std::size_t i = 0; i < earLengths.size(); ++i) {
        const double direction = radians(i == 0 ? angle : angle + curl);
        at = at + Point{std::cos(direction), std::sin(direction)} * (earLengths[i] * scale);
        ear.line.push_back(at);
    }
    const double width = earMaxWidth * scale;
    ear.path = Shapes::variableStroke(ear.line, 8, [width](double t) { return width * earWidth(t); });
    return ear;
}

BunnyRig::HindLeg BunnyRig::hindLegParts(const Limb& limb, bool far) const
{
    const double k = far ? body.farLegScale : 1.0;
    const double u = radians(limb.upperAngle);
    const double l = radians(limb.lowerAngle);
    const Point toKnee = limb.root - limb.knee;
    HindLeg parts;
    parts.center = limb.root + Point{std::sin(u), -std::cos(u)} * (std::hypot(toKnee.x, toKnee.y) / 2) + Point{-0.3, 0.1};
    parts.angle = u;
    parts.radii = {haunch.width * k, haunch.height * k};
    parts.egg = PaintIdioms::turnedEllipse(parts.center, parts.radii.width, parts.radii.height, u);
    const std::array<Point, 2> thighLine{parts.center, limb.knee};
    const Path thigh = Shapes::tapered(thighLine, thighW * k, footW0 * k, 8);
    const std::array<Point, 3> footLine{limb.knee, limb.paw, limb.paw + Point{std::sin(l), -std::cos(l)} * toe};
    const Path foot = Shapes::tapered(footLine, footW0 * k, footW1 * k, 8);
    parts.leg = Shapes::unionOf({thigh, foot});
    return parts;
}

Path BunnyRig::pom(Point center) const
{
    std::array<Point, 36> points;
    for (int i = 0; i < 36; ++i) {
        const double a = 2 * std::numbers::pi * i / 36;
        const double r = tailRadius * (1 + 0.07 * std::cos(7 * a));
        points[std::size_t(i)] = center + Point{std::cos(a), std::sin(a)} * r;
    }
    return Path::polyline(points, true);
}

} // namespace qelvane
