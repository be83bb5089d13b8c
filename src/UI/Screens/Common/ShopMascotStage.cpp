/*
 * Paints a mascot's stage and keeps finished pictures of it for reuse. The body fetches the
 * mascot's still, unless live layers show it, and returns a canvas callback that builds a key from
 * the stage's look, size, scheme, scale and frame. A known key stamps its picture; a new one is
 * first painted by `draw` into an offscreen image and stored. `draw` works from back to front and
 * takes its motion from the stage's time alone. Anything new that `draw` depends on must also
 * enter `stageKey`, or an outdated picture would be stamped.
 */
#include "UI/Screens/Common/ShopMascotStage.h"

#include "Model/AppModel.h"
#include "Core/Util/RawEnum.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Graphics/KeptImages.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/ShopStageGeometry.h"
#include "UI/Screens/Common/ShopStageMotionModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <charconv>
#include <cstdint>
#include <string>

namespace qelvane {

using namespace views;

namespace {

gfx::Color alpha(gfx::Color c, double k) { return c.scaledAlpha(k); }

// `rgb` is packed as 0xRRGGBB, with the opacity given apart.
gfx::Color hex(int rgb, double a) { return gfx::Color::rgb8((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, a); }

} // namespace

void ShopMascotStage::draw(gfx::Canvas& canvas, gfx::Size size, const gfx::Image* frame, ColorScheme scheme) const
{
    const double W = size.width, H = size.height, m = mascotHeight;
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(W > 0) || !(H > 0))
        return;
    const bool dark = scheme == ColorScheme::dark;
    const gfx::Color t = tint.resolve(scheme);
    const ShopStageGeometry geometry({W, H}, m);
    const gfx::Rect all{0, 0, W, H};

    canvas.save();
    // The clip holds until the last restore, since the glow and the foil band reach beyond the
    // rounded box.
    canvas.clip(gfx::Path::continuousRoundedRect(all, cornerRadius));

    // Backdrop: a wash, a glow under the mascot and a pale floor.
    canvas.fillRect(
        all,
        gfx::LinearGradient{gfx::Gradient::twoColors(alpha(t, 0.30), alpha(t, dark ? 0.08 : 0.10)), {0, 0}, {0, H}});
    // The radius follows the longer side: a 100 × 60 stage has its glow centred at (50, 37.2) with
    // a radius of 55.
    canvas.fillRect(all,
                    gfx::RadialGradient{gfx::Gradient::twoColors(alpha(t, dark ? 0.55 : 0.45), alpha(t, 0)),
                                        {0.5 * W, 0.62 * H},
                                        0,
                                        {0.5 * W, 0.62 * H},
                                        0.55 * std::max(W, H)});
    const gfx::Color white = gfx::Color::white();
    // The stops at 0.70 and 0.71 lie so close that the floor begins with a nearly hard edge, 1 pt
    // deep on a stage 100 pt high, and then fades towards the bottom.
    canvas.fillRect(all,
                    gfx::LinearGradient{gfx::Gradient{{{0.70, gfx::Color{1, 1, 1, 0}},
                                                       {0.71, alpha(white, dark ? 0.05 : 0.30)},
                                                       {1.0, alpha(white, dark ? 0.02 : 0.12)}}},
                                        {0, 0},
                                        {0, H}});

    // Glitter.
    if (rarity.sparkles && !locked && !liveLayers) {
        const gfx::Color fill = rarity.isHolo ? white : alpha(rarity.tint.resolve(scheme), 0.9);
        for (const ShopStageGeometry::Sparkle& s : geometry.sparkles(id, rarity.isHolo)) {
            const double k = ShopStageMotionModel::twinkle(s, time);
            canvas.save();
            // At k = 0 a star keeps a quarter of its opacity and 60 % of its size; at k = 1 it has
            // both in full. Multiplying by the canvas's own alpha preserves a fade already set on
            // it.
            canvas.setAlpha(canvas.alpha() * (0.25 + 0.75 * k));
            // Moving the origin before scaling lets the star grow about its own centre.
            canvas.translate(s.center.x, s.center.y);
            canvas.scale(0.6 + 0.4 * k, 0.6 + 0.4 * k);
            canvas.fillPath(ShopStageGeometry::starPath(s.size), fill);
            canvas.restore();
        }
    }

    const gfx::Rect belt = geometry.belt();
    const double h = belt.height;
    if (showBelt) {
        // Drawn before the belt, which then covers all but the top 0.2 h of this ellipse.
        canvas.fillPath(gfx::Path::ellipse({W / 2 - 0.575 * m, belt.y - 0.2 * h, 1.15 * m, 0.9 * h}),
                        gfx::Color{0, 0, 0, 0.10});
        const gfx::Path body = gfx::Path::continuousRoundedRect(belt, h / 2);
        canvas.fillPath(body, Theme::ShopTokens::belt().resolve(scheme));
        const gfx::Color roller = Theme::ShopTokens::roller().resolve(scheme);
        // Two uprights 1.5 pt wide, centred 18 % of the belt's width in from its ends. For a belt
        // at x = 12 and 76 wide their left edges are 24.93 and 73.57.
        for (const double left : {belt.x + 0.18 * belt.width - 0.75, belt.x + belt.width - 0.18 * belt.width - 0.75})
            canvas.fillPath(gfx::Path::continuousRoundedRect({left, belt.y + h, 1.5, 0.9 * h}, 0.75),
                            alpha(roller, 0.8));
        if (!liveLayers) {
            // The first argument is the distance travelled, so the belt's speed follows the
            // mascot's height and pace: the defaults give 42 × 1.2 × 1.05 = 52.92 pt per second.
            const double offset = ShopStageMotionModel::stripeShift(time * m * cyclesPerSecond * 1.05,
                                                                    geometry.stripeSpacing());
            canvas.save();
            // The stripes run past both ends of the belt, so they are cut to its rounded body.
            canvas.clip(body);
            gfx::StrokeStyle stroke;
            stroke.width = geometry.stripeWidth();
            canvas.strokePath(geometry.stripesPath(offset), Theme::ShopTokens::beltStripe().resolve(scheme), stroke);
            canvas.restore();
            canvas.fillPath(geometry.lipPath(), alpha(white, 0.35));
            for (const gfx::Rect& r : geometry.rollers()) {
                canvas.fillPath(gfx::Path::ellipse(r), roller);
                // An inset of 0.275 on each side leaves a highlight 0.45 times the roller's
                // diameter.
                const double inset = 0.275 * r.width;
                canvas.fillPath(
                    gfx::Path::ellipse({r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset}),
                    alpha(white, 0.7));
            }
        }
    }

    // The mascot, its feet 1 pt into the belt.
    if (frame && !liveLayers) {
        const gfx::Size sz = frame->sizePoints();
        // This is the image's centre. The stage's mascot height sets where it sits, while the
        // image keeps its own size; y grows downwards, so a positive lift raises it.
        const gfx::Point c{W / 2, belt.y - m / 2 + 1 - lift};
        const gfx::Rect r{c.x - sz.width / 2, c.y - sz.height / 2, sz.width, sz.height};
        canvas.save();
        canvas.setInterpolationQuality(gfx::InterpolationQuality::high);
        if (locked)
            canvas.drawImage(frame->tinted(dark ? hex(0x05060F, 0.85) : hex(0x2A2440, 0.78)), r);
        else
            canvas.drawImage(*frame, r);
        canvas.restore();
    }

    if (locked) {
        const gfx::Font font = Theme::Typography::lockedMascotMark(0.42 * m);
        const gfx::TextMetrics metrics = gfx::Text::measure("?", font);
        const gfx::Point centre{W / 2 + 0.12 * m, belt.y - 0.55 * m};
        canvas.save();
        // Offset and blur are converted to device units, so the shadow looks the same at different
        // scales. The offset keeps the sign of the vertical scale to fall the right way on a
        // flipped canvas, while the blur must not be negative.
        canvas.setShadow(gfx::Shadow{{0, 1 * canvas.userToDeviceTransform().d},
                                     2 * std::abs(canvas.userToDeviceTransform().d),
                                     gfx::Color{0, 0, 0, 0.25}});
        // The baseline is placed so that the text's box is centred: with ascent 16 and descent 4
        // it lies 6 below the centre, and the box reaches 10 either way.
        canvas.drawText("?", font, alpha(white, dark ? 0.75 : 0.95),
                        {centre.x - metrics.width / 2, centre.y + (metrics.ascent - metrics.descent) / 2});
        canvas.restore();
    }

    // The foil sweep crosses once every 3.2 s, added onto the stage.
    if (!locked && !liveLayers && rarity.isHolo) {
        const std::array<gfx::Color, 4>& colors = ShopStageGeometry::foilColors();
        // Twice the stage's height, so the tilted band still reaches past the top and bottom
        // edges.
        const double bw = 0.35 * W, bh = 2 * H;
        canvas.save();
        canvas.setBlendMode(gfx::BlendMode::plusLighter);
        // Translating before rotating turns the band about its own centre, and the gradient, set
        // in the turned coordinates, runs across the band's width.
        canvas.translate(ShopStageMotionModel::foilX(time, W), H / 2);
        canvas.rotate(22 * std::numbers::pi / 180);
        gfx::Gradient g{{{0, colors[0]}, {1.0 / 3, colors[1]}, {2.0 / 3, colors[2]}, {1, colors[3]}}};
        canvas.fillRect({-bw / 2, -bh / 2, bw, bh}, gfx::LinearGradient{g, {-bw / 2, 0}, {bw / 2, 0}});
        canvas.restore();
    }
    canvas.restore();
}

namespace {

// Still stages drawn once per look, size, appearance and scale, then stamped: a grid of them repaints
// with one image each instead of a few dozen drawing operations.
gfx::KeptImages<std::string>& stageImages()
{
    // One store is shared by all stages, so two that build the same key use one picture.
    static gfx::KeptImages<std::string> images{48, SIZE_MAX};
    return images;
}

// Numbers in their shortest exact form: the key tells apart what a 17-digit one would, for less than a
// stream costs.
void appendNumber(std::string& out, double v)
{
    // The shortest exact form of a double needs at most 24 characters, so the conversion cannot
    // run out of room and its error code is not read.
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, written.ptr);
}

void appendColor(std::string& out, const gfx::Color& c)
{
    for (const double v : {c.r, c.g, c.b}) {
        appendNumber(out, v);
        out += ',';
    }
    appendNumber(out, c.a);
    out += '|';
}

std::string stageKey(const ShopMascotStage& s, const gfx::Image* frame, gfx::Size size, ColorScheme scheme,
                     double scale)
{
    std::string out;
    out.reserve(192);
    // The base under live layers draws nothing that moves: time, pace, mood, lift and frame do not show.
    const bool moving = !s.liveLayers;
    // Separators keep neighbouring values apart: without them 1 then 12 would read the same as 11
    // then 2.
    out += s.id.rawValue();
    out += '|';
    appendColor(out, s.tint.resolve(scheme));
    appendColor(out, s.rarity.tint.resolve(scheme));
    out += s.rarity.sparkles ? '1' : '0';
    out += s.rarity.isHolo ? '1' : '0';
    out += '|';
    // Under live layers the times 0 and 1.5 both write 0, so a running loop keeps hitting the same
    // base picture.
    for (const double v : {s.mascotHeight, moving ? s.time : 0, moving ? s.cyclesPerSecond : 0}) {
        appendNumber(out, v);
        out += '|';
    }
    if (moving)
        out += rawValue(s.mood);
    out += '|';
    out += s.locked ? '1' : '0';
    out += '|';
    appendNumber(out, moving ? s.lift : 0);
    out += '|';
    appendNumber(out, s.cornerRadius);
    out += '|';
    out += s.showBelt ? '1' : '0';
    out += s.liveLayers ? '1' : '0';
    out += '|';
    appendNumber(out, size.width);
    out += 'x';
    appendNumber(out, size.height);
    out += '|';
    out += scheme == ColorScheme::dark ? '1' : '0';
    out += '|';
    appendNumber(out, scale);
    out += '|';
    char address[24];
    const std::to_chars_result written = std::to_chars(address, address + sizeof address,
                                                       reinterpret_cast<std::uintptr_t>(frame), 16);
    out.append(address, written.ptr);
    return out;
}

} // namespace

double ShopMascotStage::cacheScale(double deviceScale)
{
    // Whole pixel scales only: a page growing out of its card passes through every scale in between, and a
    // stage drawn afresh for each would cost a whole stage per frame.
    if (!std::isfinite(deviceScale))
        return 1;
    // Rounding up means the picture is not enlarged when stamped at scales of 1 or more, beyond
    // the small allowance for rounding error: 2.0000001 stays 2, 2.1 becomes 3 and 0.5 becomes 1.
    return std::max(1.0, std::ceil(deviceScale - 1e-6));
}

View ShopMascotStage::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    // The still stage shows one frame of the loop: only that one is drawn when the loop is not kept.
    MascotRenderer::Still still;
    if (model && !liveLayers)
        still = model->renderer().colorStill(id, mood, MascotAccessories{}, mascotHeight, 0, time * cyclesPerSecond);
    // The stage and the still are captured by value, so the callback does not rely on this view or
    // on the body's locals still existing.
    return CanvasView([stage = *this, still = std::move(still), scheme](gfx::Canvas& canvas, Size size) {
        const gfx::Image* frame = still.image();
        const gfx::Size points{size.width, size.height};
        const double scale = cacheScale(canvas.userToDeviceTransform().averageScale());
        if (!(points.width > 0) || !(points.height > 0) || !(scale > 0))
            return;
        // The frame is shared by the renderer's cache, so its image's address names it.
        std::string key = stageKey(stage, frame, points, scheme, scale);
        const gfx::Image* image = stageImages().find(key);
        if (!image) {
            std::optional<gfx::Image> drawn = gfx::Image::createForPoints(points, scale);
            // Without an offscreen image the stage is painted straight onto the canvas and nothing
            // is stored, so the next repaint tries again.
            if (!drawn) {
                stage.draw(canvas, points, frame, scheme);
                return;
            }
            {
                // The inner block ends the raster canvas before the image it paints into is moved
                // to the store.
                gfx::RasterCanvas offscreen(*drawn, gfx::CanvasOrientation::yDown);
                stage.draw(offscreen, points, frame, scheme);
            }
            image = &stageImages().store(std::move(key), std::move(*drawn));
        }
        // The picture is placed by its size in points, so one kept at scale 2 is scaled down on a
        // canvas at 1.5.
        canvas.drawImage(*image, {0, 0, points.width, points.height});
    });
}

} // namespace qelvane
