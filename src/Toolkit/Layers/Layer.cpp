#include "Toolkit/Layers/Layer.h"

#include "Toolkit/Layers/LayerContentCache.h"
#include "Toolkit/Layers/LayerStillCache.h"
#include "Toolkit/Layers/LayerProperty.h"
#include "Toolkit/Views/AnimationClock.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>

namespace qelvane::layers {

namespace {

std::optional<double> earlier(std::optional<double> a, std::optional<double> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

} // namespace

std::shared_ptr<Layer> Layer::make(LayerKind kind) { return std::shared_ptr<Layer>(new Layer(kind)); }

Layer::Layer(LayerKind kind) : m_kind(kind)
{
    static std::atomic<std::uint64_t> made{0};
    m_serial = ++made;
}

Layer::~Layer()
{
    for (const auto& child : m_sublayers)
        child->m_superlayer = nullptr;
    if (m_mask)
        m_mask->m_superlayer = nullptr;
}

LayerContentCache& Layer::backgroundCache() const
{
    if (!m_backgroundCache)
        m_backgroundCache = std::make_unique<LayerContentCache>();
    return *m_backgroundCache;
}

LayerStillCache& Layer::stillCache() const
{
    if (!m_stillCache)
        m_stillCache = std::make_unique<LayerStillCache>();
    return *m_stillCache;
}

LayerContentCache& Layer::contentCache() const
{
    if (!m_contentCache)
        m_contentCache = std::make_unique<LayerContentCache>();
    return *m_contentCache;
}

void Layer::setFrame(const gfx::Rect& frame)
{
    // Through model(): a new frame is a change like any other (caches and skipped frames go by the revision).
    LayerProperties& m = model();
    m.bounds.width = frame.width;
    m.bounds.height = frame.height;
    m.position = {frame.x + m.anchorPoint.x * frame.width, frame.y + m.anchorPoint.y * frame.height};
}

gfx::Rect Layer::frame() const
{
    const gfx::Rect& b = m_model.bounds;
    return {m_model.position.x - m_model.anchorPoint.x * b.width, m_model.position.y - m_model.anchorPoint.y * b.height,
            b.width, b.height};
}

double Layer::localTime(double mediaTime) const
{
    return localFrom(m_superlayer ? m_superlayer->localTime(mediaTime) : mediaTime);
}

double Layer::localFrom(double parentTime) const
{
    return (parentTime - timeBase.beginTime) * timeBase.speed + timeBase.timeOffset;
}

std::optional<double> Layer::mediaTimeForLocal(double local) const
{
    if (timeBase.speed == 0)
        return std::nullopt;
    const double parent = (local - timeBase.timeOffset) / timeBase.speed + timeBase.beginTime;
    return m_superlayer ? m_superlayer->mediaTimeForLocal(parent) : std::optional<double>(parent);
}

double Layer::convertTime(double time, const Layer* from) const
{
    if (!from)
        return localTime(time);
    if (const auto media = from->mediaTimeForLocal(time))
        return localTime(*media);
    return time; // a stopped clock on the way: no single media time maps to it
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), m_sublayers.size()); }

bool Layer::isAncestorOrSelf(const Layer& layer) const
{
    for (const Layer* l = this; l; l = l->m_superlayer)
        if (l == &layer)
            return true;
    return false;
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index)
{
    if (!layer || isAncestorOrSelf(*layer)) // a layer inside itself would draw (and free) forever
        return;
    const std::shared_ptr<Layer> keep = layer; // removing it from an old parent must not free it
    layer->removeFromSuperlayer();
    layer->m_superlayer = this;
    m_sublayers.insert(m_sublayers.begin() + std::ptrdiff_t(std::min(index, m_sublayers.size())), layer);
    noteChange();
    if (layer->hasAnimations())
        notifyAnimationsChanged();
}

void Layer::detach(Layer& child)
{
    noteChange();
    if (m_mask.get() == &child) {
        m_mask->m_superlayer = nullptr;
        m_mask.reset();
        return;
    }
    // Before the erase, which may drop the last reference to it.
    child.m_superlayer = nullptr;
    std::erase_if(m_sublayers, [&](const auto& l) { return l.get() == &child; });
}

void Layer::removeFromSuperlayer()
{
    if (m_superlayer)
        m_superlayer->detach(*this);
}

Layer& Layer::rootLayer()
{
    Layer* layer = this;
    while (layer->m_superlayer)
        layer = layer->m_superlayer;
    return *layer;
}

void Layer::setMask(std::shared_ptr<Layer> mask)
{
    if (mask && isAncestorOrSelf(*mask))
        return;
    if (m_mask)
        m_mask->m_superlayer = nullptr;
    if (mask)
        mask->removeFromSuperlayer();
    m_mask = std::move(mask);
    if (m_mask)
        m_mask->m_superlayer = this;
    noteChange();
}

void Layer::notifyAnimationsChanged()
{
    if (const auto& hook = rootLayer().m_onAnimationsChanged)
        hook();
}

void Layer::noteChange()
{
    for (Layer* layer = this; layer; layer = layer->m_superlayer)
        ++layer->m_revision;
}

void Layer::addAnimation(const std::string& key, const LayerAnimation& animation)
{
    std::shared_ptr<LayerAnimation> copy = animation.clone();
    const auto& clock = rootLayer().m_clock;
    if (copy->timing.beginTime == 0 && clock)
        copy->timing.beginTime = localTime(clock->now());

    std::function<void(bool)> replacedCompletion;
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&](const Entry& e) { return e.key == key; });
    if (it != m_animations.end()) {
        if (!it->completed)
            replacedCompletion = std::move(it->animation->completion);
        m_animations.erase(it);
    }
    m_animations.push_back(Entry{key, std::move(copy)});
    noteChange();
    notifyAnimationsChanged();
    if (replacedCompletion)
        replacedCompletion(false);
}

void Layer::removeAnimation(std::string_view key)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&](const Entry& e) { return e.key == key; });
    if (it == m_animations.end())
        return;
    std::function<void(bool)> completion;
    if (!it->completed)
        completion = std::move(it->animation->completion);
    m_animations.erase(it);
    noteChange();
    if (completion)
        completion(false);
}

void Layer::removeAllAnimations()
{
    std::vector<Entry> removed = std::move(m_animations);
    m_animations.clear();
    if (!removed.empty())
        noteChange();
    for (auto& entry : removed)
        if (!entry.completed && entry.animation->completion)
            entry.animation->completion(false);
}

const LayerAnimation* Layer::animation(std::string_view key) const
{
    for (const auto& entry : m_animations)
        if (entry.key == key)
            return entry.animation.get();
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : m_animations)
        keys.push_back(entry.key);
    return keys;
}

void Layer::applyAnimations(LayerProperties& props, double local) const
{
    for (const auto& entry : m_animations)
        entry.animation->apply(props, local);
}

const LayerProperties& Layer::presentedAt(double local) const
{
    if (m_animations.empty())
        return m_model;
    if (!m_presented || m_presentedTime != local || m_presentedRevision != m_revision) {
        // Assigned rather than made anew: the kept copy's lists keep their room.
        if (m_presented)
            *m_presented = m_model;
        else
            m_presented.emplace(m_model);
        applyAnimations(*m_presented, local);
        m_presentedTime = local;
        m_presentedRevision = m_revision;
    }
    return *m_presented;
}

LayerProperties Layer::presentation(double mediaTime) const
{
    LayerProperties props = m_model;
    applyAnimations(props, localTime(mediaTime));
    return props;
}

std::optional<LayerValue> Layer::presentationValue(std::string_view keyPath, double mediaTime) const
{
    const auto property = parseKeyPath(keyPath);
    if (!property)
        return std::nullopt;
    return propertyValue(presentation(mediaTime), *property);
}

void Layer::finishCompletedAnimations(double mediaTime)
{
    // Marks first and calls after: no completion runs while the tree is walked, so the walk needs no copies
    // of the sublayer lists (a completion may change the tree), and a frame with nothing over allocates nothing.
    std::vector<std::function<void(bool)>> completions;
    markCompletedAnimations(localTime(mediaTime), completions);
    for (auto& completion : completions)
        completion(true);
}

void Layer::markCompletedAnimations(double local, std::vector<std::function<void(bool)>>& completions)
{
    // This layer's completions are called after its sublayers'.
    std::vector<std::function<void(bool)>> own;
    for (auto& entry : m_animations) {
        if (entry.completed || !entry.animation->timing.isFinished(local))
            continue;
        entry.completed = true;
        if (entry.animation->completion)
            own.push_back(entry.animation->completion);
    }
    if (std::erase_if(m_animations, [](const Entry& e) { return e.completed && e.animation->removedOnCompletion; }) > 0)
        noteChange();
    // Each layer's time from its superlayer's, once, on the way down.
    for (const auto& child : m_sublayers)
        child->markCompletedAnimations(child->localFrom(local), completions);
    if (m_mask)
        m_mask->markCompletedAnimations(m_mask->localFrom(local), completions);
    std::move(own.begin(), own.end(), std::back_inserter(completions));
}

std::optional<double> Layer::ownNextChange(double mediaTime, double local) const
{
    const bool frozen = !mediaTimeForLocal(local).has_value();
    std::optional<double> next;
    for (const auto& entry : m_animations) {
        const MediaTiming& t = entry.animation->timing;
        if (t.isFinished(local)) {
            if (!entry.completed)
                return mediaTime; // a completion is due
            continue;
        }
        if (frozen || t.speed == 0)
            continue;
        if ((local - t.beginTime) * t.speed < 0) {
            next = earlier(next, mediaTimeForLocal(t.beginTime));
            continue;
        }
        return mediaTime;
    }
    return emits(frozen) ? std::optional<double>(mediaTime) : next;
}

bool Layer::emits(bool frozen) const
{
    if (m_kind != LayerKind::emitter || frozen || !(m_model.birthRate > 0))
        return false;
    return std::any_of(emitterCells.begin(), emitterCells.end(), [](const EmitterCell& c) { return c.birthRate > 0; });
}

Layer::FrameRates Layer::frameRates(double mediaTime, double pixelScale) const
{
    double clockRate = 1; // zero once a clock on the way up is stopped
    for (const Layer* layer = this; layer && clockRate != 0; layer = layer->m_superlayer)
        clockRate *= std::abs(layer->timeBase.speed);
    return wantedFrames(localTime(mediaTime), clockRate, pixelScale);
}

Layer::FrameRates Layer::wantedFrames(double local, double clockRate, double pixelScale) const
{
    const bool frozen = clockRate == 0;
    FrameRates rates;
    // Nothing below a layer that shows nothing (and does not fade in itself) needs frames of its own.
    if ((m_model.hidden || m_model.opacity <= 0) && m_animations.empty())
        return rates;
    if (emits(frozen))
        rates.wanted = std::numeric_limits<double>::infinity();
    const auto join = [&](const FrameRates& r) {
        rates.wanted = std::max(rates.wanted, r.wanted);
        rates.most = std::min(rates.most, r.most);
    };
    for (const auto& entry : m_animations) {
        const MediaTiming& t = entry.animation->timing;
        const bool running = !frozen && t.speed != 0 && !t.isFinished(local) && (local - t.beginTime) * t.speed >= 0;
        if (!running)
            continue;
        const double most = entry.animation->preferredFrameRateRange.maximum;
        join({entry.animation->wantedFramesPerSecond(clockRate, pixelScale),
              most > 0 ? most : std::numeric_limits<double>::infinity()});
    }
    for (const auto& child : m_sublayers)
        join(child->wantedFrames(child->localFrom(local), clockRate * std::abs(child->timeBase.speed), pixelScale));
    if (m_mask)
        join(m_mask->wantedFrames(m_mask->localFrom(local), clockRate * std::abs(m_mask->timeBase.speed), pixelScale));
    return rates;
}

std::optional<double> Layer::nextChangeTime(double mediaTime) const
{
    return nextChange(mediaTime, localTime(mediaTime));
}

std::optional<double> Layer::nextChange(double mediaTime, double local) const
{
    if (m_model.hidden && m_animations.empty())
        return std::nullopt;
    std::optional<double> next = ownNextChange(mediaTime, local);
    for (const auto& child : m_sublayers) {
        if (next && *next <= mediaTime)
            return next;
        next = earlier(next, child->nextChange(mediaTime, child->localFrom(local)));
    }
    if (m_mask)
        next = earlier(next, m_mask->nextChange(mediaTime, m_mask->localFrom(local)));
    return next;
}

} // namespace qelvane::layers
