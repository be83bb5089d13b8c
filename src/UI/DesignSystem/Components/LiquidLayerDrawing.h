#pragma once

#include "Core/Util/RGBAColor.h"
#include "Toolkit/Graphics/Geometry.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Layers/TimingFunction.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/StatusLevel.h"

#include <memory>
#include <optional>
#include <vector>

namespace qelvane {

// The live water of the liquid gauge, drawn with layers inside the jar: two endless wave loops (a rear
// wave and a front body with a gradient under its crest), the water level as the position of the layer
// carrying them, and a bubble emitter. Outlines are built only when the size or the status changes,
// colours only when they change, and level changes of 0.0005 or less are ignored once the level has been
// shown; the first placement may sweep up from empty after a delay, later moves ease over 0.4 s from
// what is on screen. Everything moves by layer animations on the host's media clock. Main thread only.
class LiquidLayerDrawing {
public:
    struct GeometryKey {
        double w = 0;
        double h = 0;
        StatusLevel pressure = StatusLevel::ok;
        bool operator==(const GeometryKey&) const = default;
    };
    struct BubbleKey {
        double count = 0; // bubbles alive on average
        int travel = 0; // half the rise, truncated toward zero
        bool operator==(const BubbleKey&) const = default;
    };

    static constexpr layers::TimingFunction ease{0.33, 1, 0.68, 1};
    // Base wave speeds in radians per second (× 1.6 under warn, × 2.2 under critical).
    static double backSpeed(StatusLevel pressure);
    static double frontSpeed(StatusLevel pressure);
    // The shared bubble: an 8 × 8 pixel white disc, drawn once under the raster lock; none when the
    // bitmap cannot be made.
    static const std::optional<gfx::Image>& bubbleImage();

    LiquidLayerDrawing(layers::LayerHost& host, std::optional<double> sweepDelay);

    // A new level (clamped to 0...1, a NaN as 0), colour and status.
    void update(double level, const MetricColor& color, StatusLevel pressure);
    // The host's new size: the geometry is rebuilt and the water placed at once.
    void layout(gfx::Size size);
    // `animateFrom` present (its value is not used): a level change that eases from what is on screen.
    void relayout(std::optional<double> animateFrom);

    double level() const { return m_level; }
    bool hasShownLevel() const { return m_hasShownLevel; }
    const std::optional<BubbleKey>& bubbleKey() const { return m_bubbleKey; }
    const std::optional<GeometryKey>& geometryKey() const { return m_geometryKey; }

    struct Layers {
        // `frontGradient` seen through its mask `frontWave` is the front body; they stay out of the tree
        // and are drawn once per change into `frontBody`'s contents, which rides the wave loop.
        std::shared_ptr<layers::Layer> clip, water, backWave, frontBody, frontGradient, frontWave, bubbles;
    };
    const Layers& layerTree() const { return m_layers; }

private:
    void configureBubbles(double width, double travel);
    void loop(layers::Layer& layer, double wavelength, double radiansPerSecond);
    void drawFrontBody();
    std::optional<gfx::Image> frontBodyFromCoverage(double scale) const;

    layers::LayerHost& m_host;
    Layers m_layers;
    double m_level = 0;
    StatusLevel m_pressure = StatusLevel::ok;
    std::optional<std::vector<RGBAColor>> m_colorsKey;
    std::optional<GeometryKey> m_geometryKey;
    std::optional<double> m_sweepDelay;
    bool m_hasShownLevel = false;
    std::optional<BubbleKey> m_bubbleKey;
    bool m_frontDirty = true;
    double m_frontScale = 0;
};

// The live water as a view: a LiquidLayerDrawing in a layer host filling the frame it is given (the
// jar's full size). The sweep delay counts only when the view is first made.
struct LiquidLayerView {
    double level = 0; // 0...1
    MetricColor color{0, 0, 0, 0, {}};
    StatusLevel pressure = StatusLevel::ok;
    std::optional<double> sweepDelay{};

    bool operator==(const LiquidLayerView& other) const;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
