#include "UI/Snapshots/Shop/ShopGoldenFishStrip.h"

#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Shop/State/EarnTexts.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Snapshots/Shop/ShopSheetPieces.h"

#include <cmath>
#include <numbers>

namespace qelvane::shopsheet {

using namespace views;

gfx::Path Hill::path(const gfx::Rect& r) const
{
    gfx::Path p;
    p.moveTo({0, r.maxY()});
    for (int i = 0; i <= 40; ++i) {
        const double x = r.width * i / 40.0;
        const double y = r.maxY() -
            height * r.height * (0.65 + 0.35 * std::sin(std::numbers::pi * (phase + 2.2 * i / 40.0)));
        p.lineTo({x, y});
    }
    p.lineTo({r.maxX(), r.maxY()});
    p.close();
    return p;
}

GoldenFishSpawn GoldenFishStrip::sampleSpawn()
{
    GoldenFishSpawn spawn;
    spawn.id = 1;
    spawn.spawnedAt = MetricsFixtures::referenceDate();
    spawn.expiresAt = spawn.spawnedAt.addingSeconds(4.2);
    spawn.lane = 0.34;
    spawn.leftToRight = true;
    spawn.wobblePhase = 0.15;
    spawn.value = 5;
    return spawn;
}

std::vector<GoldenFishStrip::Frame> GoldenFishStrip::frames()
{
    std::vector<Frame> out;
    for (double f : {0.12, 0.30, 0.48, 0.66})
        out.push_back({f, 0.25 + 0.6 * f, 14.4, false});
    out.push_back({0.82, 1.0, 20.7, true});
    return out;
}

Point GoldenFishStrip::centre(const GoldenFishSpawn& spawn, double fraction)
{
    const double swim = spawn.expiresAt.unixSeconds() - spawn.spawnedAt.unixSeconds();
    const qelvane::UnitPoint p = EarnTexts::position(spawn, spawn.spawnedAt.addingSeconds(fraction * swim));
    return {kSkyWidth * p.x, kSkyHeight * p.y};
}

std::vector<Point> GoldenFishStrip::swimPath(const GoldenFishSpawn& spawn)
{
    std::vector<Point> points;
    for (int i = 0; i <= 60; ++i)
        points.push_back(centre(spawn, i / 60.0));
    return points;
}

namespace {

gfx::Color colorOf(const RGBAColor& c) { return views::ColorPair::toColor(c); }

View fishFrame(const GoldenFishSpawn& spawn, const GoldenFishStrip::Frame& frame)
{
    const Point c = GoldenFishStrip::centre(spawn, frame.fraction);
    const double box = frame.size * 1.2; // the glyph's square
    View glyph = GoldenFishGlyph(frame.size, spawn.leftToRight)
                     .shadow(Theme::Coin::face().opacity(frame.opacity * 0.8), 6)
                     .opacity(frame.opacity);
    if (frame.badge) {
        glyph = glyph.overlay(Text("+" + std::to_string(spawn.value))
                                  .font(gfx::Font::system(11, gfx::FontWeight::bold))
                                  .foregroundStyle(Theme::Coin::buttonInk())
                                  .padding(EdgeInsets{0, 5, 0, 5})
                                  .frame(std::nullopt, 16)
                                  .background(Shape::capsule().fill(Theme::Coin::face()))
                                  .fixedSize()
                                  .offset(0, -20),
                              Alignment::top());
    }
    return glyph.offset(c.x - box / 2, c.y - box / 2);
}

} // namespace

View GoldenFishStrip::body(Ctx&) const
{
    const bool isDark = dark;
    const GoldenFishSpawn spawn = sampleSpawn();
    View sky = CanvasView([isDark, spawn](gfx::Canvas& canvas, Size size) {
        const Theme::SkyPalette& palette = Theme::Sky::palette(isDark ? 21 : 14, isDark);
        const gfx::Rect r{0, 0, size.width, size.height};
        {
            gfx::CanvasStateSaver saved(canvas);
            canvas.clipToRect(r);
            canvas.drawGradient(
                gfx::LinearGradient{gfx::Gradient::twoColors(colorOf(palette.topRGBA), colorOf(palette.horizonRGBA)),
                                    {0, 0},
                                    {0, r.height},
                                    {}});
        }
        canvas.fillPath(Hill{0.3, 0.2}.path(r), colorOf(palette.farRGBA));
        canvas.fillPath(Hill{0.2, 0.7}.path(r), colorOf(palette.nearRGBA));
        canvas.fillRect({0, r.height - 10, r.width, 10}, colorOf(palette.groundRGBA));
        const std::vector<Point> points = swimPath(spawn);
        gfx::Path path;
        path.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        gfx::StrokeStyle stroke;
        stroke.width = 1;
        stroke.cap = gfx::LineCap::round;
        stroke.join = gfx::LineJoin::miter;
        stroke.miterLimit = 10;
        stroke.dashes = {2, 4};
        canvas.strokePath(path, gfx::Color::grey(1, 0.55), stroke);
    });

    Children layers;
    layers.add(sky.frame(kSkyWidth, kSkyHeight));
    for (const Frame& frame : frames())
        layers.add(fishFrame(spawn, frame).id(Key("frame." + std::to_string(static_cast<int>(frame.fraction * 100)))));
    layers.add(Text("Click to catch \xC2\xB7 4.2 s swim \xC2\xB7 3 per day")
                   .font(gfx::Font::system(11, gfx::FontWeight::semibold))
                   .foregroundStyle(isDark ? Style(views::ColorPair(gfx::Color::white())) : Style(Hierarchy::primary))
                   .shadow(views::ColorPair(gfx::Color::grey(0, isDark ? 0.25 : 0)), 1, 0, 1)
                   .padding(12));

    return VStack(HAlign::leading, 6,
                  {ZStack(Alignment::topLeading(), std::move(layers))
                       .frame(kSkyWidth, kSkyHeight, Alignment::topLeading())
                       .clipShape(Shape::roundedRect(18)),
                   Text("GoldenFishSpawn.position(at:) at 12 / 30 / 48 / 66 / 82% of the swim")
                       .font(Theme::Typography::micro())
                       .foregroundStyle(Hierarchy::secondary)
                       .padding(EdgeInsets{0, 4, 0, 4})})
        .padding(8)
        .background(View(PanelBackground{}));
}

} // namespace qelvane::shopsheet
