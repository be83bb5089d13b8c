#include "Mascot/Paint/StandInBody.h"

#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Paint/PaintFixtures.h"

#include <vector>

namespace qelvane::testing {

using gfx::Path;
using gfx::Point;

MascotAnchors drawStandInBody(const MascotPainter& painter, double backAngle, MascotAnchors::HatFit hatFit)
{
    MascotAnchors a = standInAnchors();
    // The back angle and hat fit only reach the returned anchors; no shape below reads them.
    a.backAngle = backAngle;
    a.hatFit = hatFit;
    const Path body = Shapes::unionOf({PaintIdioms::turnedEllipse({-2.2, 4.6}, 4.2, 2.9, 0.05),
                                       PaintIdioms::turnedEllipse({2.2, 4.8}, 3.6, 2.8, -0.05)});
    const auto leg = [](Point root, Point paw) {
        return Shapes::tapered(std::vector<Point>{root, (root + paw) * 0.5 + Point{0.3, 0}, paw}, 1.7, 1.3, 8);
    };
    const Path tail = Shapes::tapered(std::vector<Point>{{-5.6, 5.5}, {-7.6, 6.8}, {-8.4, 9.0}}, 1.3, 0.8, 8);

    // These two legs go down before the body fill, which covers their roots; the two in the fill
    // tone come after it and stay in front.
    painter.limb(leg({2.6, 3.5}, {3.6, 0.3}), Tone::shade, body);
    painter.limb(leg({-3.6, 3.5}, {-4.4, 0.3}), Tone::shade, body);
    painter.separate(tail, Tone::fill);
    painter.fill(body, Tone::fill);
    PaintIdioms::shadeBand(painter, body, 1.1, withAlpha(painter.palette().shade, 0.35));
    painter.limb(leg({3.6, 3.5}, {5.5, 0.3}), Tone::fill, body, MascotPainter::Crease{0.25, 1});
    painter.limb(leg({-2.6, 3.5}, {-2.9, 0.3}), Tone::fill, body, MascotPainter::Crease{0.25, 1});

    const Path head = PaintIdioms::turnedEllipse(a.headCenter, a.headRadius.width, a.headRadius.height, a.headAngle);
    // Turns a head-local offset by the head's angle and adds its centre, so the ears and blush
    // move and tilt with the head.
    const auto H = [&](double x, double y) { return a.headCenter + PaintIdioms::turned({x, y}, a.headAngle); };
    const auto triangle = [](Point p, Point q, Point r) { return Path::polyline(std::vector<Point>{p, q, r}, true); };
    const MascotPainter::Ear ears[] = {
        {PaintIdioms::roundedByStroke(triangle(H(-2.6, 1.2), H(-1.7, 4.6), H(-0.2, 2.4)), 0.4), Tone::shade},
        {PaintIdioms::roundedByStroke(triangle(H(-0.4, 2.4), H(1.0, 4.9), H(1.9, 1.9)), 0.4), Tone::fill},
    };
    const Path inner[] = {triangle(H(0.1, 2.6), H(0.95, 4.2), H(1.5, 2.3))};
    painter.head(head, ears, inner, Tone::fill);
    PaintIdioms::shadeBand(painter, head, 0.9, withAlpha(painter.palette().shade, 0.26));
    painter.eye(a.eye, {0.8, 1.05}, {0.6, 0.85}, a.headAngle, MascotExpression::Eyes::open);
    PaintIdioms::blush(painter, H(1.7, -1.4), {1.1, 0.6}, a.headAngle, 0);
    return a;
}

} // namespace qelvane::testing
