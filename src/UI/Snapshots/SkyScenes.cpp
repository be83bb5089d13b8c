#include "UI/Snapshots/SkyScenes.h"

#include "Model/AppModel.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/Sky/SkyPainter.h"
#include "UI/Sky/SkyScene.h"

#include <functional>
#include <string>

namespace qelvane {

namespace {

constexpr double tileW = 376, tileH = 128, compactH = 56;
constexpr double margin = 16, gap = 12, caption = 16;
constexpr int columns = 4;

struct Sheet {
    gfx::Canvas& canvas;
    bool dark;

    gfx::Color ink() const { return dark ? gfx::Color::hex(0xE6E8F2) : gfx::Color::hex(0x3A3F55); }

    void label(const std::string& text, double x, double y) const
    {
        canvas.drawText(text, gfx::Font::system(11, gfx::FontWeight::medium), ink(), {x, y + 11});
    }

    // One tile with its caption; `draw` paints in the tile's own points.
    void tile(int index, double rowY, double height, const std::string& text,
              const std::function<void(gfx::Canvas&)>& draw) const
    {
        const double x = margin + index * (tileW + gap);
        label(text, x, rowY);
        gfx::CanvasStateSaver saved(canvas);
        canvas.translate(x, rowY + caption);
        canvas.clipToRect({0, 0, tileW, height});
        draw(canvas);
    }
};

SkyScene sceneFor(SkyConditions conditions)
{
    SkyScene scene;
    scene.conditions = std::move(conditions);
    return scene;
}

} // namespace

std::optional<gfx::Image> SkyScenes::painterSheet(AppModel* model, bool dark)
{
    static constexpr std::array<SkyPhase, 4> phases{SkyPhase::dawn, SkyPhase::day, SkyPhase::dusk, SkyPhase::night};
    static constexpr std::array<SkyConditions::Preset, 6> presets{
        SkyConditions::Preset::calm, SkyConditions::Preset::breezy, SkyConditions::Preset::heatwave,
        SkyConditions::Preset::rain, SkyConditions::Preset::storm,  SkyConditions::Preset::offline};
    const double rowFull = caption + tileH + gap, rowCompact = caption + compactH + gap;
    const double width = 2 * margin + columns * tileW + (columns - 1) * gap;
    const double height = 2 * margin + 6 * rowFull + rowCompact + 2 * rowFull + (caption + 60 + gap) + 2 * rowFull;
    auto image = gfx::Image::createForPoints({width, height}, 2);
    if (!image)
        return std::nullopt;
    gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
    canvas.fillRect({0, 0, width, height}, dark ? gfx::Color::hex(0x23263A) : gfx::Color::hex(0xEEF0F7));
    const Sheet sheet{canvas, dark};
    MascotRenderer* renderer = model ? &model->renderer() : nullptr;
    const SkyScene::Frozen moment = SkyScene::snapshotMoment;

    // A still scene of these conditions, tweaked before painting.
    const auto still = [&](const SkyScene& scene, double h, const std::function<void(SkyPainter&)>& tweak = {}) {
        return [&, scene, h, tweak](gfx::Canvas& c) {
            SkyPainter p = scene.stillPainter({tileW, h}, moment, scene.runnerFrame(renderer, moment.phase),
                                              SkyScene::culpritIcon(scene.culprit, nullptr), false);
            if (tweak)
                tweak(p);
            p.paint(c);
        };
    };

    double y = margin;
    for (SkyConditions::Preset preset : presets) {
        for (int i = 0; i < columns; ++i) {
            const SkyPhase phase = phases[static_cast<std::size_t>(i)];
            sheet.tile(i, y, tileH, std::string(rawValue(phase)) + " · " + std::string(rawValue(preset)),
                       still(sceneFor(SkyConditions::preset(phase, preset)), tileH));
        }
        y += rowFull;
    }

    const std::array<std::pair<SkyPhase, SkyConditions::Preset>, 4> compact{
        {{SkyPhase::day, SkyConditions::Preset::calm},
         {SkyPhase::dusk, SkyConditions::Preset::heatwave},
         {SkyPhase::dawn, SkyConditions::Preset::breezy},
         {SkyPhase::night, SkyConditions::Preset::storm}}};
    for (int i = 0; i < columns; ++i) {
        const auto [phase, preset] = compact[static_cast<std::size_t>(i)];
        sheet.tile(i, y, compactH, "compact " + std::string(rawValue(phase)) + " · " + std::string(rawValue(preset)),
                   still(sceneFor(SkyConditions::preset(phase, preset)), compactH));
    }
    y += rowCompact;

    const auto weather = [](SkyPhase phase, auto change) {
        SkyConditions c = SkyConditions::preset(phase, SkyConditions::Preset::calm);
        change(c);
        return sceneFor(c);
    };
    sheet.tile(0, y, tileH, "day · snow",
               still(weather(SkyPhase::day,
                             [](SkyConditions& c) {
                                 c.snow = 1;
                                 c.clouds = 0.8;
                             }),
                     tileH));
    sheet.tile(1, y, tileH, "night · snow",
               still(weather(SkyPhase::night,
                             [](SkyConditions& c) {
                                 c.snow = 0.5;
                                 c.wind = 0.4;
                             }),
                     tileH));
    sheet.tile(2, y, tileH, "day · fog", still(weather(SkyPhase::day, [](SkyConditions& c) { c.fog = 1; }), tileH));
    sheet.tile(3, y, tileH, "night · fog",
               still(weather(SkyPhase::night, [](SkyConditions& c) { c.fog = 0.7; }), tileH));
    y += rowFull;
    sheet.tile(0, y, tileH, "night · place rain, lit puddle",
               still(weather(SkyPhase::night,
                             [](SkyConditions& c) {
                                 c.placeSky = true;
                                 c.rain = 0.8;
                                 c.clouds = 0.9;
                                 c.weatherTitle = "Rain";
                             }),
                     tileH, [](SkyPainter& p) { p.distance = 380; }));
    sheet.tile(1, y, tileH, "day · cloud deck",
               still(weather(SkyPhase::day,
                             [](SkyConditions& c) {
                                 c.clouds = 1;
                                 c.wind = 0.5;
                             }),
                     tileH));
    sheet.tile(2, y, tileH, "dusk · place sky, warm rims",
               still(weather(SkyPhase::dusk,
                             [](SkyConditions& c) {
                                 c.placeSky = true;
                                 c.clouds = 0.5;
                             }),
                     tileH));
    sheet.tile(3, y, tileH, "night · low power dim",
               still(weather(SkyPhase::night, [](SkyConditions& c) { c.lowPower = true; }), tileH));
    y += rowFull;

    sheet.label("moon phases 0 … 0.9 (the last three mirrored for the southern sky)", margin, y);
    for (int i = 0; i < 10; ++i) {
        const double cx = margin + 20 + i * 44, cy = y + caption + 30;
        const gfx::Path card = gfx::Path::roundedRect({cx - 20, cy - 28, 40, 56}, 8);
        gfx::CanvasStateSaver saved(canvas);
        canvas.clip(card);
        canvas.fillPath(card, gfx::Color::hex(0x141A45));
        SkyPainter::paintMoon(canvas, {cx, cy}, 12, i / 10.0, i >= 7, 1);
    }
    y += caption + 60 + gap;

    SkyScene day = sceneFor(SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm));
    day.fish = GoldenFishFrame{1.95, std::nullopt, 5, std::nullopt, 6};
    sheet.tile(0, y, tileH, "golden fish · swim", still(day, tileH));
    SkyScene caught = day;
    caught.fish = GoldenFishFrame{0, 4.9, 12, std::nullopt, 6};
    sheet.tile(1, y, tileH, "golden fish · burst +12", still(caught, tileH));
    SkyScene night = sceneFor(SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::calm));
    night.fish = GoldenFishFrame{3.5, std::nullopt, 5, std::nullopt, 3.5};
    sheet.tile(2, y, tileH, "night · fish under the moon", still(night, tileH));
    SkyScene high = day;
    high.fish = GoldenFishFrame{0, 5.1, 7, std::nullopt, 6};
    sheet.tile(3, y, tileH, "burst high in a compact sky", still(high, tileH, [](SkyPainter& p) {
                   p.size = {tileW, compactH};
               }));
    y += rowFull;

    sheet.tile(0, y, tileH, "hearts", still(day, tileH, [&](SkyPainter& p) {
                   p.fish.reset();
                   p.petTimes = {moment.time - 0.45};
               }));
    sheet.tile(1, y, tileH, "pickups: rolling, popping, flying", still(day, tileH, [&](SkyPainter& p) {
                   p.fish.reset();
                   p.pickups = {moment.time - 0.3, moment.time - 0.7, moment.time - 0.9};
               }));
    SkyScene busy = sceneFor(SkyConditions::preset(SkyPhase::dusk, SkyConditions::Preset::breezy));
    busy.culprit = SkyCulprit{"Fixture Editor", "/nonexistent/fixture-editor"};
    sheet.tile(2, y, tileH, "culprit glyph, speed lines", still(busy, tileH));
    SkyScene charging = sceneFor(SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm));
    charging.conditions.charging = true;
    sheet.tile(3, y, tileH, "charging spark", still(charging, tileH, [](SkyPainter& p) { p.t = 6.3; }));
    return image;
}

std::vector<SnapshotScene> SkyScenes::scenes(AppModel& model)
{
    AppModel* shared = &model;
    return {SnapshotScene::image("sky-painter-sheet", {SnapshotAppearance::light, SnapshotAppearance::dark}, 2,
                                 [shared](std::optional<SnapshotAppearance> appearance) {
                                     return painterSheet(shared, appearance == SnapshotAppearance::dark);
                                 })};
}

} // namespace qelvane
