#include "UI/Screens/Shop/ShopStageMotionView.h"

#include "Model/AppModel.h"
#include "Core/Util/RawEnum.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Layers/AnimationGroup.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "Toolkit/Layers/SpringAnimation.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/LayerDrawnView.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/Screens/AppModelKey.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace qelvane {

using layers::Layer;
using layers::LayerKind;

namespace {

using std::numbers::pi;

std::string colorText(gfx::Color c)
{
    std::ostringstream out;
    out << c.r << ',' << c.g << ',' << c.b << ',' << c.a;
    return out.str();
}

std::string shopStageMotionViewNumber(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

void forever(layers::LayerAnimation& a)
{
    a.timing.repeatCount = layers::MediaTiming::forever;
    a.removedOnCompletion = false;
}

} // namespace

bool ShopStageMotionLayerDrawing::Props::operator==(const Props& o) const
{
    return id == o.id && mood == o.mood && mascotHeight == o.mascotHeight && sparkles == o.sparkles && holo == o.holo &&
        stripeColor == o.stripeColor && rollerColor == o.rollerColor && sparkleColor == o.sparkleColor &&
        cyclesPerSecond == o.cyclesPerSecond && animating == o.animating && restTime == o.restTime && lift == o.lift &&
        springLift == o.springLift && cornerRadius == o.cornerRadius && framesKey == o.framesKey;
}

ShopStageMotionLayerDrawing::ShopStageMotionLayerDrawing(layers::LayerHost& host)
    : m_host(host), m_sparkleLayer(Layer::make()), m_beltClip(Layer::make()), m_stripes(Layer::make(LayerKind::shape)),
      m_lip(Layer::make(LayerKind::shape)), m_rollers(Layer::make(LayerKind::shape)),
      m_rollerHubs(Layer::make(LayerKind::shape)), m_sprite(Layer::make()), m_foilClip(Layer::make()),
      m_foil(Layer::make(LayerKind::gradient))
{
    m_stripes->model().fillColor = gfx::Color::clear();
    m_stripes->model().lineCap = gfx::LineCap::butt;
    m_lip->model().fillColor = gfx::Color{1, 1, 1, 0.35};
    m_rollerHubs->model().fillColor = gfx::Color{1, 1, 1, 0.7};
    m_sprite->model().contentsGravity = layers::ContentsGravity::resizeAspect;
    m_sprite->model().contentsScale = 2;
    const auto& foil = ShopStageGeometry::foilColors();
    m_foil->model().colors.assign(foil.begin(), foil.end());
    m_foil->model().startPoint = {0, 0.5};
    m_foil->model().endPoint = {1, 0.5};
    // The belt's pill cuts the stripes as a clip: a mask would cost two stage-sized bitmaps a frame.
    m_beltClip->model().masksToBounds = true;
    m_beltClip->model().continuousCorners = true;
    m_beltClip->addSublayer(m_stripes);
    // Only the foil sweeps past the stage's rounded corners, so only the foil is cut to them; the whole
    // stage is cut only while something else may reach a corner (see placeClip).
    m_foilClip->model().masksToBounds = true;
    m_foilClip->model().continuousCorners = true;
    m_foilClip->addSublayer(m_foil);
    const std::shared_ptr<Layer>& root = host.root();
    root->model().continuousCorners = true;
    for (const auto& layer : {m_sparkleLayer, m_beltClip, m_lip, m_rollers, m_rollerHubs, m_sprite, m_foilClip})
        root->addSublayer(layer);
}

void ShopStageMotionLayerDrawing::update(const Props& props)
{
    if (m_config && *m_config == props)
        return;
    if (!m_config)
        m_clock = ShopStageMotionModel::seeded(props.restTime, props.cyclesPerSecond, props.mascotHeight);
    m_config = props;
    m_host.root()->model().cornerRadius = props.cornerRadius;
    m_foilClip->model().cornerRadius = props.cornerRadius;
    rebuild(false);
    sync();
    placeClip();
}

void ShopStageMotionLayerDrawing::layout(gfx::Size size)
{
    m_size = size;
    m_host.root()->setFrame({0, 0, size.width, size.height});
    m_foilClip->setFrame({0, 0, size.width, size.height});
    rebuild(false);
    sync();
    placeClip();
}

void ShopStageMotionLayerDrawing::placeClip()
{
    if (!m_config)
        return;
    const Props& c = *m_config;
    const double W = m_size.width, H = m_size.height, r = std::max(c.cornerRadius, 0.0);
    // Inside the stage and clear of the corners' squares, the rounded cut lets every pixel through whole.
    auto clearOfCorners = [&](const gfx::Rect& b) {
        if (!(b.minX() >= 0 && b.maxX() <= W && b.minY() >= 0 && b.maxY() <= H))
            return false;
        return (b.minX() >= r && b.maxX() <= W - r) || (b.minY() >= r && b.maxY() <= H - r);
    };
    bool clear = true;
    // A star at full size reaches half its size from its centre.
    for (const ShopStageGeometry::Sparkle& s : m_sparkles)
        clear = clear && clearOfCorners({s.center.x - s.size / 2, s.center.y - s.size / 2, s.size, s.size});
    if (m_spritePointSize.width > 0) {
        // Anywhere between resting and lifted, with room for the lift spring's overshoot either way.
        const double M = c.mascotHeight, reach = 1.5 * std::abs(c.lift) + 2;
        const gfx::Point rest = ShopStageMotionModel::spriteCenter(m_size, M, 0);
        const gfx::Point lifted = ShopStageMotionModel::spriteCenter(m_size, M, c.lift);
        const double top = std::min(rest.y, lifted.y) - m_spritePointSize.height / 2 - reach;
        const double bottom = std::max(rest.y, lifted.y) + m_spritePointSize.height / 2 + reach;
        clear = clear &&
            clearOfCorners({rest.x - m_spritePointSize.width / 2, top, m_spritePointSize.width, bottom - top});
    }
    if (m_size.width > 1 && m_size.height > 1) {
        const ShopStageGeometry geometry(m_size, c.mascotHeight);
        const gfx::Rect belt = geometry.belt();
        clear = clear && clearOfCorners(belt);
        for (const gfx::Rect& roller : geometry.rollers())
            clear = clear && clearOfCorners(roller);
    }
    m_host.root()->model().masksToBounds = !clear;
    m_foilClip->model().masksToBounds = clear;
    m_foilClip->model().hidden = !c.holo;
}

void ShopStageMotionLayerDrawing::rebuild(bool force)
{
    if (!m_config || !(m_size.width > 1 && m_size.height > 1))
        return;
    const Props& c = *m_config;
    if (c.framesKey != m_framesKey) {
        m_frames.clear();
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            if (!c.frames[i].isNull())
                m_frames.push_back(c.frames[i]);
        m_spritePointSize = m_frames.empty() ? gfx::Size{} : m_frames.front().sizePoints();
        m_framesKey = c.framesKey;
    }
    const std::string key = c.id.rawValue() + "|" + shopStageMotionViewNumber(c.mascotHeight) + "|" +
        (c.sparkles ? "1" : "0") + "|" + (c.holo ? "1" : "0") + "|" + colorText(c.stripeColor) + "|" +
        colorText(c.rollerColor) + "|" + colorText(c.sparkleColor);
    if (!force && key == m_builtKey && m_size == m_builtSize)
        return;
    m_builtKey = key;
    m_builtSize = m_size;
    ++m_geometryBuilds;

    const double W = m_size.width, H = m_size.height;
    const ShopStageGeometry geometry(m_size, c.mascotHeight);
    const gfx::Rect bounds{0, 0, W, H};
    const gfx::Rect belt = geometry.belt();
    // The clip's own space is the stage's: its bounds start where the belt does.
    m_beltClip->model().bounds = belt;
    m_beltClip->model().position = {belt.x + 0.5 * belt.width, belt.y + 0.5 * belt.height};
    m_beltClip->model().cornerRadius = belt.height / 2;
    m_stripes->setFrame(bounds);
    m_stripes->model().path = geometry.stripesPath(0);
    m_stripes->model().lineWidth = geometry.stripeWidth();
    m_stripes->model().strokeColor = c.stripeColor;
    m_lip->setFrame(bounds);
    m_lip->model().path = geometry.lipPath();
    gfx::Path rollers, hubs;
    for (const gfx::Rect& r : geometry.rollers()) {
        rollers.addEllipse(r);
        hubs.addEllipse({r.x + 0.275 * r.width, r.y + 0.275 * r.height, r.width * 0.45, r.height * 0.45});
    }
    m_rollers->setFrame(bounds);
    m_rollers->model().path = rollers;
    m_rollers->model().fillColor = c.rollerColor;
    m_rollerHubs->setFrame(bounds);
    m_rollerHubs->model().path = hubs;

    m_sparkleLayer->setFrame(bounds);
    while (!m_sparkleLayer->sublayers().empty())
        m_sparkleLayer->sublayers().back()->removeFromSuperlayer();
    m_sparkles = c.sparkles ? geometry.sparkles(c.id, c.holo) : std::vector<ShopStageGeometry::Sparkle>{};
    for (const ShopStageGeometry::Sparkle& s : m_sparkles) {
        auto star = Layer::make(LayerKind::shape);
        star->model().bounds = {};
        star->model().position = s.center;
        star->model().fillColor = c.sparkleColor;
        star->model().path = ShopStageGeometry::starPath(s.size);
        m_sparkleLayer->addSublayer(star);
    }
    m_foil->model().hidden = !c.holo;
    m_foil->model().bounds = {0, 0, 0.35 * W, 2 * H};
    m_foil->model().transform = gfx::AffineTransform::rotation(22 * pi / 180);
    m_runningSignature.clear();
}

void ShopStageMotionLayerDrawing::sync()
{
    if (!m_config || !(m_size.width > 1) || m_frames.empty())
        return;
    const Props& c = *m_config;
    const double W = m_size.width, H = m_size.height, M = c.mascotHeight;
    const double now = m_host.clock().now();

    const gfx::Point target = ShopStageMotionModel::spriteCenter(m_size, M, c.lift);
    // A sprite never placed comes from its resting place: the layers are made only once a stage first
    // runs, and until then the drawn stage showed it there.
    const gfx::Point current = m_sprite->model().bounds.width > 0 ? m_sprite->presentation(now).position
                                                                  : ShopStageMotionModel::spriteCenter(m_size, M, 0);
    m_sprite->model().bounds = {0, 0, m_spritePointSize.width, m_spritePointSize.height};
    m_sprite->model().position = target;
    if (c.springLift && ShopStageMotionModel::springsLift(current, target)) {
        // Perceptual duration 0.55 s with a bounce of 0.34.
        layers::SpringAnimation spring("position.y");
        const double omega = 2 * pi / 0.55;
        spring.stiffness = omega * omega;
        spring.damping = 2 * (1 - 0.34) * omega;
        spring.fromValue = current.y;
        spring.toValue = target.y;
        spring.timing.duration = spring.settlingDuration();
        m_sprite->addAnimation("lift", spring);
    }

    const std::string signature = std::string(c.animating ? "true" : "false") + "|" +
        shopStageMotionViewNumber(c.cyclesPerSecond) + "|" + m_framesKey + "|" + shopStageMotionViewNumber(W) + "x" +
        shopStageMotionViewNumber(H);
    if (signature == m_runningSignature)
        return;
    m_runningSignature = signature;
    m_clock.mascotHeight = M;
    m_clock.restart(now, c.animating ? std::optional<double>(c.cyclesPerSecond) : std::nullopt);

    const double P = std::max(0.16 * M, 6.0);
    const double S = ShopStageMotionModel::beltSpeed(M, c.cyclesPerSecond);
    const double f = m_clock.phase0 - std::floor(m_clock.phase0);
    const double o = ShopStageMotionModel::stripeShift(m_clock.offset0, P);
    const double t = m_clock.time0;
    const std::size_t n = m_frames.size();

    m_sprite->model().contents = m_frames[ShopStageMotionModel::frameIndex(m_clock.phase0, n)];
    m_stripes->model().transform = gfx::AffineTransform::translation(-o, 0);
    const auto& stars = m_sparkleLayer->sublayers();
    for (std::size_t i = 0; i < stars.size() && i < m_sparkles.size(); ++i) {
        const double v = ShopStageMotionModel::twinkle(m_sparkles[i], t);
        stars[i]->model().opacity = 0.25 + 0.75 * v;
        const double k = 0.6 + 0.4 * v;
        stars[i]->model().transform = gfx::AffineTransform::scaling(k, k);
    }
    m_foil->model().position = {ShopStageMotionModel::foilX(t, W), H / 2};

    for (Layer* layer : {m_sprite.get(), m_stripes.get(), m_foil.get()})
        layer->removeAnimation("loop");
    for (const auto& star : stars)
        star->removeAnimation("twinkle");
    if (!c.animating)
        return;
    ++m_installs;

    layers::KeyframeAnimation flip("contents");
    for (const gfx::Image& image : m_frames)
        flip.values.emplace_back(image);
    flip.calculationMode = layers::CalculationMode::discrete;
    flip.timing.duration = 1 / c.cyclesPerSecond;
    flip.timing.timeOffset = f / c.cyclesPerSecond;
    forever(flip);
    m_sprite->addAnimation("loop", flip);

    layers::BasicAnimation belt("transform.translation.x");
    belt.fromValue = 0.0;
    belt.toValue = -P;
    belt.timing.duration = P / S;
    belt.timing.timeOffset = o / S;
    forever(belt);
    m_stripes->addAnimation("loop", belt);

    for (std::size_t i = 0; i < stars.size() && i < m_sparkles.size(); ++i) {
        const ShopStageGeometry::Sparkle& s = m_sparkles[i];
        layers::KeyframeAnimation opacity("opacity"), scale("transform.scale");
        for (int k = 0; k <= 24; ++k) {
            const double v = std::sin(2 * pi * (s.offset + s.period * k / 24) / s.period) * 0.5 + 0.5;
            opacity.values.emplace_back(0.25 + 0.75 * v);
            scale.values.emplace_back(0.6 + 0.4 * v);
        }
        opacity.timing.duration = scale.timing.duration = s.period;
        layers::AnimationGroup group;
        group.animations = {std::make_shared<layers::KeyframeAnimation>(opacity),
                            std::make_shared<layers::KeyframeAnimation>(scale)};
        group.timing.duration = s.period;
        group.timing.timeOffset = std::fmod(t, s.period);
        forever(group);
        stars[i]->addAnimation("twinkle", group);
    }

    if (c.holo) {
        layers::BasicAnimation sweep("position.x");
        sweep.fromValue = -0.6 * W;
        sweep.toValue = 2.0 * W;
        sweep.timing.duration = ShopStageMotionModel::foilPeriod;
        sweep.timing.timeOffset = std::fmod(t, ShopStageMotionModel::foilPeriod);
        forever(sweep);
        m_foil->addAnimation("loop", sweep);
    }
}

views::View ShopStageMotionView::body(views::Ctx& cx) const
{
    const views::ColorScheme scheme = cx.env<views::ColorSchemeKey>();
    AppModel* model = cx.env<AppModelKey>();
    ShopStageMotionLayerDrawing::Props props{
        .id = id,
        .mood = mood,
        .mascotHeight = mascotHeight,
        .sparkles = rarity.sparkles,
        .holo = rarity.isHolo,
        .stripeColor = Theme::ShopTokens::beltStripe().resolve(scheme),
        .rollerColor = Theme::ShopTokens::roller().resolve(scheme),
        .sparkleColor = rarity.isHolo ? gfx::Color::white() : rarity.tint.resolve(scheme).scaledAlpha(0.9),
        .cyclesPerSecond = std::max(cyclesPerSecond, 0.05),
        .animating = animating,
        .restTime = restTime,
        .lift = lift,
        .springLift = springLift,
        .cornerRadius = cornerRadius,
        .frames = {},
        .framesKey = id.rawValue() + "|" + std::string(rawValue(mood)) + "|" + shopStageMotionViewNumber(mascotHeight),
    };
    if (model)
        props.frames = model->renderer().colorFrames(id, mood, MascotAccessories{}, mascotHeight, 0);
    return views::View(LayerDrawnView<ShopStageMotionLayerDrawing>{std::move(props)}).allowsHitTesting(false);
}

} // namespace qelvane
