/*
 * Draws the runner's current frame with its ground shadow, speed lines and weather tint.
 * `drawRunner` scales the frame to a height set by `k`, paints shadow and lines first so that the
 * runner covers them, then asks `runnerTint` for a colour and its strength. It returns the box the
 * frame was drawn in, hop included.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

std::pair<RGBAColor, double> SkyPainter::runnerTint() const
{
    // The first match wins and tints don't combine: on a rainy night only the night tint applies.
    if (e.nightness > 0.6)
        return {rgba(0x2B2F6B), 0.3 * e.nightness};
    if (e.heatwave > 0.3)
        return {rgba(0xFF9466), 0.12 * e.heatwave};
    if (e.rain > 0.3)
        return {rgba(0x5D6390), 0.18 * e.rain};
    if (conditions.phase == SkyPhase::dusk)
        return {rgba(0x7A6CF0), 0.14};
    return {{0, 0, 0, 1}, 0};
}

gfx::Rect SkyPainter::drawRunner(gfx::Canvas& canvas, const gfx::Image& frame, double centerX, double feetY,
                                 double hop) const
{
    const double rh = 30 + 14 * k();
    const gfx::Size image = frame.sizePoints();
    // The width follows the image's proportions. An image less than a point high skips the
    // division, which would blow up near zero.
    const double width = image.height >= 1 ? rh / image.height * image.width : rh * image.width;
    const gfx::Rect box{centerX - width / 2, feetY - rh + hop, width, rh};

    // The shadow stays at `feetY` while the runner hops, and weakens with height: a hop of -20
    // gives 0.1, and from -28 up it holds at 0.06.
    canvas.fillPath(gfx::Path::ellipse({centerX - 0.475 * rh, feetY - 2.2, 0.95 * rh, 4.4}),
                    radial({centerX, feetY}, 0, {0, 0, 0, std::max(hop / 200 + 0.2, 0.06)}, 0.475 * rh, {0, 0, 0, 0}));

    if (particles && conditions.load >= 0.7 && !conditions.resting) {
        // The lines fade in from nothing at a load of 0.7 to 0.55 at 0.9.
        const double m = 0.55 * std::min((conditions.load - 0.7) / 0.2, 1.0);
        gfx::StrokeStyle line;
        line.width = 1.2;
        line.cap = gfx::LineCap::round;
        const std::array<std::pair<double, double>, 3> rows{{{0.35, 0}, {0.53, 1.3}, {0.71, 2.6}}};
        for (const auto& [row, phase] : rows) {
            const double y = box.minY() + row * rh;
            const double v = 7 * t + phase;
            const double length = 10 + 6 * (v - std::floor(v));
            gfx::Path path;
            path.moveTo({box.minX() + 2, y});
            path.lineTo({box.minX() + 2 - length, y});
            canvas.strokePath(path, linear({box.minX() - length, y}, {1, 1, 1, 0}, {box.minX(), y}, {1, 1, 1, m}),
                              line);
        }
    }

    gfx::CanvasStateSaver saved(canvas);
    canvas.setInterpolationQuality(gfx::InterpolationQuality::high);
    const auto [tint, amount] = runnerTint();
    if (amount <= 0.01) {
        canvas.drawImage(frame, box);
        return box;
    }
    // `sourceAtop` colours just what is already in the layer, so the tint takes the shape of the
    // runner. Without the layer it would fill the whole box over the scenery.
    canvas.beginBoundedTransparencyLayer(box);
    canvas.drawImage(frame, box);
    canvas.setBlendMode(gfx::BlendMode::sourceAtop);
    canvas.fillRect(box, toColor(tint, amount));
    canvas.endTransparencyLayer();
    return box;
}

} // namespace qelvane
