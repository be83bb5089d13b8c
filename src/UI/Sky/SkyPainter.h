#pragma once

#include "Core/Util/RGBAColor.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/Path.h"
#include "UI/Sky/GoldenFish.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyEngine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace qelvane {

// Paints the whole header scene, immediate mode, on a y-down canvas in the header's own points: sky, sun
// or moon, stars, clouds, landscape, ground, props, weather, the runner, overlays and the golden fish. One
// value holds everything a frame needs; every layer painter is a pure function of it and its arguments,
// so the live sky can rasterise single layers with the same code. Main thread.
struct SkyPainter {
    // The five scene colours after weather mixing.
    struct Colors {
        RGBAColor top;
        RGBAColor horizon;
        RGBAColor far;
        RGBAColor near;
        RGBAColor ground;
        bool operator==(const Colors&) const = default;
    };
    struct RainStyle {
        int count = 0; // streaks drawn
        double speed = 0; // fall, points per second
        double length = 0; // streak length, points
        double drift = 0; // sideways to the left, points per second
        double opacity = 0;
        int splashes = 0; // splash rings
        bool operator==(const RainStyle&) const = default;
    };
    struct Star {
        double x = 0;
        double y = 0;
        double size = 0; // diameter
        double period = 0; // seconds of one twinkle
        double phase = 0; // radians
    };
    struct Flake {
        double x = 0; // 0...1 of the wrap width
        double offset = 0; // 0...1 of the fall height
        double speed = 0;
        double amp = 0;
        double period = 0;
        double phase = 0;
        double size = 0;
        double depth = 0; // 0.45...1, nearer is larger
        double alpha = 0;
    };
    struct Puddle {
        double x = 0; // centre from its road tile's left edge
        double width = 0; // before scaling
        bool lamp = false;
    };
    // One sine wave of a hill outline: whole waves per tile, weight in the mean, phase in radians.
    struct Harmonic {
        double cycles = 0;
        double weight = 0;
        double phase = 0;
    };
    // One tree of a 360-pt tree tile: x from the tile's left edge, size factor, pine or round.
    struct TreeSpot {
        double x = 0;
        double size = 0;
        bool pine = false;
    };
    // One grass tuft of a road tile: x from its left edge, blade length before the grass scale.
    struct Tuft {
        double x = 0;
        double length = 0;
    };
    // One flower of a road tile: x from its left edge, colour index 0...3, stem height before the scale.
    struct Flower {
        double x = 0;
        int colour = 0;
        double stem = 0;
    };
    struct CloudSlot {
        double x = 0; // fraction of the span
        double y = 0; // fraction of the cloud band
        double scale = 1;
    };
    // What paint() drew where: the runner's rect (zero without an image) and the fish's tap rect.
    struct Painted {
        gfx::Rect mascot{0, 0, 0, 0};
        std::optional<gfx::Rect> fish;
    };

    gfx::Size size;
    double t = 0; // scene time, seconds
    SkyEngine::Eased e;
    double distance = 0; // ground scrolled, points
    SkyConditions conditions;
    std::optional<gfx::Image> mascot; // the runner's frame; none, no runner
    double mascotHop = 0;
    std::vector<double> petTimes;
    std::vector<double> pickups;
    gfx::Point pillCenter;
    std::optional<gfx::Image> culprit;
    std::optional<GoldenFishFrame> fish;
    bool reduceMotion = false;
    bool particles = true;
    // False when the caller has put the backdrop down itself (from a bitmap): paint() starts above it.
    bool paintsBackdrop = true;

    // The whole scene, back to front.
    Painted paint(gfx::Canvas& canvas) const;

    // Frame shared by every painter.
    double k() const;
    double groundTop() const;
    double hillLine() const;

    // Palette (SkyPainterPalette.cpp).
    static Colors colors(const SkyEngine::Eased& e);
    static RGBAColor deckColor(const SkyEngine::Eased& e);
    // Colour and opacity of wind streaks.
    std::pair<RGBAColor, double> windStreakColor(const Colors& colors) const;
    static RainStyle rainStyle(double rain, double wind);

    // Sky, sun, moon and stars (SkyPainterCelestial.cpp).
    std::pair<gfx::Point, double> celestialPoint() const;
    // The layers below everything else: the sky, the stars and the sun or moon.
    void paintBackdrop(gfx::Canvas& canvas, const Colors& colors) const;
    // Whether the backdrop shows the same at every scene time (no stars twinkling, no sun pulsing).
    bool backdropHoldsStill() const;
    void paintSky(gfx::Canvas& canvas, const Colors& colors) const;
    void paintCelestial(gfx::Canvas& canvas, const Colors& colors) const;
    static void paintMoon(gfx::Canvas& canvas, gfx::Point center, double radius, double phase, bool mirrored,
                          double hidden);
    std::vector<Star> stars() const;
    double starAlpha() const;
    void paintStars(gfx::Canvas& canvas) const;

    // Clouds (SkyPainterClouds.cpp).
    static const std::array<CloudSlot, 6>& cloudSlots();
    static const std::array<CloudSlot, 3>& stormFronts();
    static std::set<int> visibleClouds(double amount);
    double cloudY(int slot) const;
    static gfx::Path cloudPath(gfx::Point center, double scale);
    void paintCloud(gfx::Canvas& canvas, gfx::Point center, double scale) const;
    void paintClouds(gfx::Canvas& canvas, const Colors& colors) const;
    void paintStormFronts(gfx::Canvas& canvas, double slide) const;
    void paintCloudDeck(gfx::Canvas& canvas, double offset) const;
    void paintStratus(gfx::Canvas& canvas, double offset) const;

    // Fog, haze and fireflies (SkyPainterFog.cpp).
    void paintFogBands(gfx::Canvas& canvas, double offset) const;
    void paintFogVeil(gfx::Canvas& canvas) const;
    void paintHaze(gfx::Canvas& canvas) const;
    static RGBAColor fireflyGlow();
    void paintFireflies(gfx::Canvas& canvas) const;

    // Rain, snow, lightning and puddles (SkyPainterWeather.cpp).
    void paintWeather(gfx::Canvas& canvas, const Colors& colors) const;
    static const std::vector<Flake>& flakes();
    static RGBAColor flakeRim();
    // Strength now and the flash cycle's number, the bolt's seed.
    std::pair<double, std::uint64_t> lightningFlash() const;
    gfx::Path boltPath(std::uint64_t seed) const;
    void paintLightning(gfx::Canvas& canvas, const Colors& colors, bool behindHills) const;
    static std::span<const Puddle> puddles(int tileKind);
    gfx::Rect puddleRect(const Puddle& puddle, double centerX) const;
    void paintPuddle(gfx::Canvas& canvas, const Colors& colors, const Puddle& puddle, double centerX,
                     bool ripple) const;

    // Mountains and hills (SkyPainterHills.cpp).
    static const std::vector<Harmonic>& mountainHarmonics();
    static const std::vector<Harmonic>& farHarmonics();
    static const std::vector<Harmonic>& nearHarmonics();
    // A band's height value 0...1 at world x.
    static double hillValue(double worldX, double tile, std::span<const Harmonic> harmonics);
    gfx::Path hillPath(double offset, double tile, std::span<const Harmonic> harmonics, double rise) const;
    void paintMountains(gfx::Canvas& canvas, const Colors& colors, double offset) const;
    void paintFarHills(gfx::Canvas& canvas, const Colors& colors, double offset) const;
    void paintNearHills(gfx::Canvas& canvas, const Colors& colors, double offset) const;

    // Trees, grass and ground (SkyPainterGround.cpp).
    double treeLean() const;
    static std::vector<TreeSpot> treeTile(std::int64_t tileIndex);
    static std::array<Tuft, 5> tufts(std::int64_t tileIndex);
    static std::array<Flower, 3> flowers(std::int64_t tileIndex);
    void paintTrees(gfx::Canvas& canvas, const Colors& colors, double offset, double lean) const;
    void paintGrass(gfx::Canvas& canvas, const Colors& colors, double offset, double lean) const;
    void paintGroundBase(gfx::Canvas& canvas, const Colors& colors) const;
    void paintGroundMarks(gfx::Canvas& canvas, const Colors& colors, double dashOffset, double tickOffset) const;
    void paintGround(gfx::Canvas& canvas, const Colors& colors) const;

    // Roadside props (SkyPainterProps.cpp).
    std::pair<std::int64_t, std::int64_t> propTiles(double offset) const; // first and last, inclusive
    void paintPropObjects(gfx::Canvas& canvas, const Colors& colors, double offset) const;
    void drawLamp(gfx::Canvas& canvas, double x, double scale, double glow) const;
    void drawMailbox(gfx::Canvas& canvas, double x, double scale, const RGBAColor& wood) const;
    void drawFishSign(gfx::Canvas& canvas, double x, double scale, const RGBAColor& wood) const;

    // Overlays (SkyPainterOverlays.cpp).
    static gfx::Path heart(gfx::Point at, double size);
    void paintCulprit(gfx::Canvas& canvas) const;
    void paintHearts(gfx::Canvas& canvas) const;
    void paintPickups(gfx::Canvas& canvas) const;
    void paintChargingSpark(gfx::Canvas& canvas) const;

    // The runner (SkyPainterRunner.cpp): returns the frame's rect.
    gfx::Rect drawRunner(gfx::Canvas& canvas, const gfx::Image& frame, double centerX, double feetY, double hop) const;
    // The wash over the runner: colour and amount.
    std::pair<RGBAColor, double> runnerTint() const;

    // Fixed positions of the moving layers under reduce motion (the scene at distance 380).
    static constexpr double stillDistance = 380;
    // Repeat widths of the landscape strips.
    static constexpr double mountainTile = 760;
    static constexpr double farHillTile = 520;
    static constexpr double nearHillTile = 360;
    static constexpr double treeRepeat = 2160;
    static constexpr double groundMarksRepeat = 660;
    static constexpr double propRepeat = 1200;
    static constexpr double roadTile = 240;
    // The greeting's corner, which wind streaks and bolts keep clear of.
    static constexpr double greetingWidth = 255;
};

} // namespace qelvane
