#include "UI/DesignSystem/Components/LiquidLayerDrawing.h"

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/AreaCoverage.h"
#include "Toolkit/Graphics/PathGeometry.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerRenderer.h"
#include "UI/DesignSystem/Components/LiquidGauge.h"
#include "UI/DesignSystem/Components/RingLayerView.h"
#include "UI/DesignSystem/LayerDrawnView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

using layers::Layer;
using layers::LayerKind;

using std::numbers::pi;
// The waves are slow: 30 frames a second draw them smoothly, and fewer where they travel less than a device
// pixel a frame.
constexpr layers::FrameRateRange slowFrames{0, 30, 30};

gfx::Color liquidLayerLayerDrawingToColor(const RGBAColor& c) { return {c.r, c.g, c.b, c.a}; }

double speedFactor(StatusLevel pressure)
{
    switch (pressure) {
    case StatusLevel::ok: return 1;
    case StatusLevel::warn: return 1.6;
    case StatusLevel::critical: return 2.2;
    }
    return 1;
}

} // namespace

double LiquidLayerDrawing::backSpeed(StatusLevel pressure) { return 1.1 * speedFactor(pressure); }
double LiquidLayerDrawing::frontSpeed(StatusLevel pressure) { return 1.8 * speedFactor(pressure); }

const std::optional<gfx::Image>& LiquidLayerDrawing::bubbleImage()
{
    static const std::optional<gfx::Image> image = RasterLock::run([]() -> std::optional<gfx::Image> {
        std::optional<gfx::Image> bitmap = gfx::Image::create(8, 8, 1);
        if (!bitmap)
            return std::nullopt;
        gfx::RasterCanvas canvas(*bitmap);
        canvas.fillPath(gfx::Path::ellipse({0, 0, 8, 8}), gfx::Color::white());
        return bitmap;
    });
    return image;
}

LiquidLayerDrawing::LiquidLayerDrawing(layers::LayerHost& host, std::optional<double> sweepDelay)
    : m_host(host), m_sweepDelay(sweepDelay)
{
    Layers& l = m_layers;
    l.clip = Layer::make();
    l.water = Layer::make();
    l.backWave = Layer::make(LayerKind::shape);
    l.frontBody = Layer::make();
    l.frontGradient = Layer::make(LayerKind::gradient);
    l.frontWave = Layer::make(LayerKind::shape);
    l.bubbles = Layer::make(LayerKind::emitter);
    l.clip->name = "clip";
    l.water->name = "water";
    l.backWave->name = "backWave";
    l.frontBody->name = "frontBody";
    l.frontGradient->name = "frontGradient";
    l.frontWave->name = "frontWave";
    l.bubbles->name = "bubbles";

    host.root()->model().masksToBounds = true;
    // A rounded clip rather than a mask: a mask composes a surface-sized offscreen layer every frame,
    // which in the panel costs far more than clipping the few drawings inside.
    l.clip->model().masksToBounds = true;
    l.clip->model().continuousCorners = true;
    host.root()->addSublayer(l.clip);
    l.clip->addSublayer(l.water);
    l.water->addSublayer(l.backWave);
    l.frontWave->model().fillColor = gfx::Color::black();
    l.frontGradient->setMask(l.frontWave);
    // A gradient cut by a wave would take two full-size offscreen passes every frame; as a bitmap made
    // once per change the front body costs one image per frame.
    l.water->addSublayer(l.frontBody);
    l.bubbles->model().emitterShape = layers::EmitterShape::line;
    l.bubbles->model().birthRate = 0;
    l.water->addSublayer(l.bubbles);
}

void LiquidLayerDrawing::update(double incoming, const MetricColor& color, StatusLevel pressure)
{
    // The gauge clamps already; a NaN reaching the layers would make every position NaN.
    const double level = LiquidGauge::clampedLevel(incoming);
    const RGBAColor top = color.gradientStops.empty() ? color.basePair.light : color.gradientStops.front();
    const RGBAColor bottom = color.gradientStops.empty() ? color.basePair.light : color.gradientStops.back();
    std::vector<RGBAColor> key{top, top, bottom};
    if (key != m_colorsKey) {
        m_colorsKey = std::move(key);
        m_layers.backWave->model().fillColor = {top.r, top.g, top.b, 0.45};
        m_layers.frontGradient->model().colors = {gfx::Color::grey(1, 0.3), liquidLayerLayerDrawingToColor(top),
                                                  liquidLayerLayerDrawingToColor(bottom)};
        m_frontDirty = true;
        if (m_geometryKey)
            drawFrontBody();
        m_host.setNeedsDisplay();
    }
    const bool statusChanged = pressure != m_pressure;
    m_pressure = pressure;
    if (statusChanged)
        m_geometryKey.reset();
    const bool moved = std::abs(level - m_level) > 0.0005;
    const double old = m_level;
    m_level = level;
    if (!statusChanged && !moved && m_hasShownLevel)
        return;
    relayout(moved && m_hasShownLevel ? std::optional<double>(old) : std::nullopt);
}

void LiquidLayerDrawing::layout(gfx::Size)
{
    // The first placement (and its sweep) waits for the first level.
    if (m_colorsKey)
        relayout(std::nullopt);
}

void LiquidLayerDrawing::relayout(std::optional<double> animateFrom)
{
    const gfx::Size bounds = m_host.size();
    const gfx::Rect inner{0.75, 0.75, bounds.width - 1.5, bounds.height - 1.5};
    const double w = inner.width, h = inner.height;
    if (!(w > 1 && h > 1))
        return;
    Layers& l = m_layers;
    if (l.clip->frame() != inner) {
        l.clip->setFrame(inner);
        l.clip->model().cornerRadius = std::max(std::min(bounds.width, bounds.height) * 0.24 - 0.75, 0.0);
    }

    const double L = h + 14;
    const GeometryKey geometry{w, h, m_pressure};
    if (m_geometryKey != geometry) {
        m_geometryKey = geometry;
        l.water->setFrame({0, 0, w, L});
        l.water->model().bounds.x = 0;
        l.water->model().bounds.y = -6;

        const double lb = 1.3 * w;
        const double backWidth = w + 2 * lb;
        l.backWave->setFrame({0, -6, backWidth, L});
        gfx::Path back;
        back.moveTo({0, h + 12.5});
        for (double x = 0; x <= backWidth; x += 2)
            back.lineTo({x, 4.5 + 2.5 * std::sin(2 * pi * x / std::max(lb, 1.0))});
        back.lineTo({backWidth, h + 12.5});
        back.close();
        l.backWave->model().path = std::move(back);

        l.frontBody->setFrame({0, -6, 3 * w, L});
        l.frontGradient->setFrame({0, 0, 3 * w, L});
        l.frontWave->setFrame({0, 0, 3 * w, L});
        gfx::Path front;
        front.moveTo({0, L});
        for (double x = 0; x <= 3 * w; x += 2)
            front.lineTo({x, 6 + 3 * std::sin(2 * pi * x / std::max(w, 1.0) + pi / 2)});
        front.lineTo({3 * w, L});
        front.close();
        l.frontWave->model().path = std::move(front);

        loop(*l.backWave, lb, backSpeed(m_pressure));
        loop(*l.frontBody, w, frontSpeed(m_pressure));
        m_frontDirty = true;
    }

    const double f = std::max(h * m_level + 4, 1.0);
    l.frontGradient->model().startPoint = {0.5, 0};
    l.frontGradient->model().endPoint = {0.5, 1};
    const std::vector<double> locations{2 / L, 2 / L + 0.06 * f / L, std::min(2 / L + f / L, 1.0)};
    if (locations != l.frontGradient->model().locations) {
        l.frontGradient->model().locations = locations;
        m_frontDirty = true;
    }
    drawFrontBody();
    configureBubbles(w, std::max(h * m_level, 8.0));
    l.water->model().hidden = m_level <= 0.001;

    const double now = m_host.mediaTime();
    const gfx::Point target{w / 2, L / 2 + h * (1 - m_level) - 6};
    std::optional<double> shown;
    if (const auto value = l.water->presentationValue("position.y", now))
        if (const double* y = std::get_if<double>(&*value))
            shown = *y;
    l.water->model().position = target;

    const auto animateY = [&](double from, double duration, double delay) {
        layers::BasicAnimation a("position.y");
        a.fromValue = from;
        a.toValue = target.y;
        a.timing.duration = duration;
        if (delay > 0) {
            a.timing.beginTime = l.water->convertTime(now + delay, nullptr);
            a.timing.fillMode = layers::FillMode::backwards; // empty until the sweep begins
        }
        a.timingFunction = ease;
        a.preferredFrameRateRange = slowFrames;
        l.water->addAnimation("level", a);
    };
    if (!m_hasShownLevel) {
        m_hasShownLevel = true;
        if (m_sweepDelay) {
            animateY(h + L / 2 - 2, 0.8, *m_sweepDelay);
            // An empty jar still sweeps from below: the water shows while it rises.
        }
    } else if (animateFrom && shown && std::abs(*shown - target.y) > 0.25) {
        animateY(*shown, 0.4, 0);
    }
    m_host.setNeedsDisplay();
}

void LiquidLayerDrawing::drawFrontBody()
{
    // Never below 2 pixels a point: a 1x screen gets it sharp, a denser one at its own scale.
    const double scale = std::max(m_host.backingScale(), 2.0);
    if (!m_frontDirty && scale == m_frontScale)
        return;
    const layers::Layer& gradient = *m_layers.frontGradient;
    const gfx::Rect bounds = gradient.model().bounds;
    if (!(bounds.width > 0 && bounds.height > 0))
        return;
    m_frontDirty = false;
    m_frontScale = scale;
    m_layers.frontBody->model().contents = frontBodyFromCoverage(scale);
    if (!m_layers.frontBody->model().contents)
        m_layers.frontBody->model().contents = RasterLock::run([&] {
            return layers::LayerRenderer::renderImage(gradient, {bounds.width, bounds.height}, scale, 0);
        });
}

std::optional<gfx::Image> LiquidLayerDrawing::frontBodyFromCoverage(double scale) const
{
    // The gradient filled through the wave's outline, worked out from its swept areas on this thread: the
    // pixels of the gradient seen through its mask, without the masked group's passes or Qt's gradient
    // filler, which hands a fill this tall to the pool's threads. Level changes redraw it every sample.
    const layers::LayerProperties& p = m_layers.frontGradient->model();
    const layers::Layer& wave = *m_layers.frontWave;
    const gfx::Rect& b = p.bounds;
    const std::size_t n = p.colors.size();
    if (p.gradientKind != layers::GradientKind::axial || n < 2 || p.locations.size() != n ||
        p.startPoint.x != p.endPoint.x || b.x != 0 || b.y != 0 || wave.frame() != gfx::Rect{0, 0, b.width, b.height} ||
        wave.model().fillColor.a != 1)
        return std::nullopt;
    gfx::Gradient gradient;
    for (std::size_t i = 0; i < n; ++i)
        gradient.stops.push_back({p.locations[i], p.colors[i]});
    const double from = p.startPoint.y * b.height * scale, to = p.endPoint.y * b.height * scale;
    const int width = int(std::ceil(b.width * scale - 1e-9)), height = int(std::ceil(b.height * scale - 1e-9));
    if (!(width > 0 && height > 0) || double(width) * height > 16e6)
        return std::nullopt;
    const gfx::AreaCoverage::GradientColours colours(gradient);
    return gfx::AreaCoverage::shade(wave.model().path, {0, 0}, gfx::pathgeom::kStrokeFlatnessPx, width, height, scale,
                                    [&](int y) { return colours.atRow(y, from, to); });
}

void LiquidLayerDrawing::loop(Layer& layer, double wavelength, double radiansPerSecond)
{
    layers::BasicAnimation a("transform.translation.x");
    a.fromValue = 0.0;
    a.toValue = -wavelength;
    a.timing.duration = 2 * pi / radiansPerSecond;
    a.timing.repeatCount = layers::MediaTiming::forever;
    a.removedOnCompletion = false;
    a.preferredFrameRateRange = slowFrames;
    a.travelPointsPerSecond = wavelength / a.timing.duration;
    layer.addAnimation("wave", a);
}

void LiquidLayerDrawing::configureBubbles(double w, double t)
{
    Layer& emitter = *m_layers.bubbles;
    const int n = bubbleCount(m_pressure);
    if (n == 0) {
        emitter.model().birthRate = 0;
        m_bubbleKey.reset();
        return;
    }
    emitter.model().emitterPosition = {0.53 * w, t - 1};
    emitter.model().emitterSize = {0.62 * w, 1};
    const BubbleKey key{double(n), int(std::trunc(t / 2))};
    if (key == m_bubbleKey)
        return;
    m_bubbleKey = key;
    const double life = std::max(std::sqrt(2 * t / 9), 0.5);
    layers::EmitterCell cell;
    cell.contents = bubbleImage();
    cell.lifetime = life;
    cell.birthRate = n / life;
    cell.xAcceleration = 0;
    cell.yAcceleration = -9;
    cell.scale = 0.38;
    cell.scaleRange = 0.14;
    cell.scaleSpeed = 0.05;
    cell.color = gfx::Color::grey(1, 0.6);
    cell.alphaSpeed = -0.25 / life;
    emitter.emitterCells = {cell};
    emitter.model().birthRate = 1;
    emitter.model().emissionStart = emitter.localTime(m_host.mediaTime());
    m_host.setNeedsDisplay();
}

namespace {

struct LiquidLayers {
    // Waves and bubbles are slow motions: 30 frames a second are plenty.
    static constexpr double framesPerSecond = 30;
    // The waves never rest: their frames draw the liquid alone, between pictures of the card around it.
    static constexpr bool composited = true;

    struct Props {
        LiquidLayerView view{};
        bool operator==(const Props& o) const { return view == o.view; }
    };

    explicit LiquidLayers(layers::LayerHost& h) : host(h) {}
    void layout(gfx::Size size)
    {
        if (water)
            water->layout(size);
    }
    void update(const Props& props)
    {
        if (!water)
            water = std::make_unique<LiquidLayerDrawing>(host, props.view.sweepDelay);
        water->update(props.view.level, props.view.color, props.view.pressure);
    }

    layers::LayerHost& host;
    std::unique_ptr<LiquidLayerDrawing> water;
};

} // namespace

bool LiquidLayerView::operator==(const LiquidLayerView& o) const
{
    return level == o.level && sameColors(color, o.color) && pressure == o.pressure && sweepDelay == o.sweepDelay;
}

views::View LiquidLayerView::body(views::Ctx&) const { return views::View(LayerDrawnView<LiquidLayers>{{*this}}); }

} // namespace qelvane
