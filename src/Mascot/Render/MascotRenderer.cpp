#include "Mascot/Render/MascotRenderer.h"
#include "Mascot/Render/MascotSharedFrames.h"

#include "Mascot/Kit/MascotStage.h"
#include "Mascot/Model/MascotLibrary.h"
#include "Mascot/Render/MascotRasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qelvane {

MascotRenderer::MascotRenderer(const MascotLibrary& library, MainLoop& loop, Executor* drawing)
    : m_library(library), m_loop(loop), m_drawing(drawing)
{}

MascotRenderer::~MascotRenderer() = default;

double MascotRenderer::quantizedColorHeight(double height)
{
    if (!std::isfinite(height))
        return 0;
    return std::round(height * 2) / 2 + 0.0; // + 0.0 turns -0 into 0
}

double MascotRenderer::colorWidth(const MascotCharacter& character, double height)
{
    const double width = std::round(height * character.colorAspectRatio());
    return std::isfinite(width) ? width : 0;
}

MascotRenderer::Key MascotRenderer::menuBarKey(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                                               std::uint8_t loadBand, bool blink, bool attention) const
{
    const MascotCharacter& character = m_library.character(id);
    return Key{id,           MascotRenderTarget::menuBarTemplate, mood,  accessories, character.menuBarSize().height,
               std::nullopt, character.drawBand(loadBand, mood),  blink, attention};
}

MascotRenderer::Key MascotRenderer::colorKey(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                                             double height, std::uint8_t loadBand) const
{
    const MascotCharacter& character = m_library.character(id);
    return Key{id,           MascotRenderTarget::color,          mood,  accessories, quantizedColorHeight(height),
               std::nullopt, character.drawBand(loadBand, mood), false, false};
}

MascotRenderer::Key MascotRenderer::transitionKey(const MascotID& id, MascotRenderTarget target, MascotMood from,
                                                  MascotMood to, MascotAccessories accessories, double height,
                                                  std::uint8_t loadBand) const
{
    const MascotCharacter& character = m_library.character(id);
    const double keyHeight = target == MascotRenderTarget::color ? quantizedColorHeight(height)
                                                                 : character.menuBarSize().height;
    return Key{id, target, to, accessories, keyHeight, from, character.drawBand(loadBand, to), false, false};
}

std::vector<double> MascotRenderer::phases(const MascotCharacter& character, const Key& key)
{
    std::vector<double> result;
    if (key.from) {
        if (!MascotStage::needsTransition(*key.from, key.mood))
            return result;
        const int steps = key.isColor() ? 8 : 4;
        for (int j = 1; j <= steps; ++j)
            result.push_back(std::clamp(double(j) / (steps + 1), 0.0, 1.0));
        return result;
    }
    const int count = std::max(1, character.frameCount(key.mood, key.target));
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result.push_back(double(i) / count);
    return result;
}

gfx::Size MascotRenderer::listSize(const MascotCharacter& character, const Key& key)
{
    if (!key.isColor())
        return character.menuBarSize();
    return {colorWidth(character, key.height), key.height};
}

MascotDrawRequest MascotRenderer::request(const Key& key, double phase, gfx::Size size)
{
    return MascotDrawRequest{key.target, key.mood, key.accessories, phase,        size,
                             key.from,   key.band, key.blink,       key.attention};
}

MascotFrameList MascotRenderer::render(const MascotCharacter& character, const Key& key) const
{
    const gfx::Size size = listSize(character, key);
    std::vector<gfx::Image> frames;
    for (double phase : phases(character, key))
        if (auto image = MascotRasterizer::frame(character, request(key, phase, size)))
            frames.push_back(std::move(*image));
    return MascotFrameList(std::move(frames), size);
}

const MascotFrameList* MascotRenderer::lookup(const Key& key)
{
    const auto found = m_cache.find(key);
    if (found == m_cache.end())
        return nullptr;
    found->second.lastUse = ++m_useClock;
    return &found->second.frames;
}

void MascotRenderer::store(const Key& key, MascotFrameList frames)
{
    m_cache.insert_or_assign(key, Entry{std::move(frames), ++m_useClock});
    if (key.isColor())
        evictColorListsOverCap();
}

bool MascotRenderer::isHeaderKey(const Key& key) const
{
    const auto found = m_lastHeaderColorKeys.find(key.id);
    return found != m_lastHeaderColorKeys.end() && found->second.contains(key);
}

void MascotRenderer::evictColorListsOverCap()
{
    for (;;) {
        std::size_t evictable = 0;
        auto oldest = m_cache.end();
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (!it->first.isColor() || isHeaderKey(it->first))
                continue;
            ++evictable;
            if (oldest == m_cache.end() || it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        }
        if (evictable <= kColorListCap)
            return;
        m_cache.erase(oldest);
    }
}

MascotFrameList MascotRenderer::cachedOrRendered(const Key& key)
{
    if (const MascotFrameList* cached = lookup(key))
        return *cached;
    MascotFrameList frames = sharedOrRendered(key);
    store(key, frames);
    return frames;
}

MascotFrameList MascotRenderer::sharedOrRendered(const Key& key) const
{
    const MascotLibrary::CharacterPointer character = m_library.sharedCharacter(key.id);
    if (std::optional<MascotFrameList> shared = MascotSharedFrames::find(character, key))
        return std::move(*shared);
    MascotFrameList frames = render(*character, key);
    MascotSharedFrames::keep(character, key, frames);
    return frames;
}

MascotFrameList MascotRenderer::menuBarFrames(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                                              std::uint8_t loadBand, bool blink, bool attention)
{
    assert(m_loop.isLoopThread());
    return cachedOrRendered(menuBarKey(id, mood, accessories, loadBand, blink, attention));
}

void MascotRenderer::noteHeaderUse(const Key& key)
{
    auto found = m_lastHeaderColorKeys.find(key.id);
    const bool alreadyLast = !m_headerColorOrder.empty() && m_headerColorOrder.back() == key.id;
    if (found != m_lastHeaderColorKeys.end() && found->second.last == key && alreadyLast)
        return;
    if (found == m_lastHeaderColorKeys.end())
        m_lastHeaderColorKeys.emplace(key.id, HeaderKeys{key, std::nullopt});
    else if (found->second.last != key)
        found->second = HeaderKeys{key, found->second.last};
    std::erase(m_headerColorOrder, key.id);
    m_headerColorOrder.push_back(key.id);
}

MascotFrameList MascotRenderer::colorFrames(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                                            double height, std::uint8_t loadBand)
{
    assert(m_loop.isLoopThread());
    const bool header = height == kHeaderHeight;
    if (header)
        m_lastHeaderColorUse = m_loop.now();
    const Key key = colorKey(id, mood, accessories, height, loadBand);
    if (header)
        noteHeaderUse(key);
    if (const MascotFrameList* cached = lookup(key)) {
        m_pending.erase(key);
        return *cached;
    }
    if (m_pending.contains(key))
        if (auto near = nearestCached(key))
            return *near;
    MascotFrameList frames = sharedOrRendered(key);
    store(key, frames);
    m_pending.erase(key);
    return frames;
}

MascotRenderer::Still MascotRenderer::colorStill(const MascotID& id, MascotMood mood, MascotAccessories accessories,
                                                 double height, std::uint8_t loadBand, double phase)
{
    assert(m_loop.isLoopThread());
    // A still is no header list, whatever its height: it leaves the header's bookkeeping alone.
    const Key key = colorKey(id, mood, accessories, height, loadBand);
    if (std::optional<Still> kept = keptStill(key, phase))
        return std::move(*kept);
    const MascotLibrary::CharacterPointer character = m_library.sharedCharacter(key.id);
    const std::vector<double> phases = MascotRenderer::phases(*character, key);
    const std::optional<std::size_t> index = MascotFrameList::frameIndex(phase, phases.size());
    if (!index)
        return {};
    // Drawn as the whole list would draw it, so the picture is the same either way.
    const gfx::Size size = listSize(*character, key);
    std::vector<gfx::Image> frames;
    if (auto image = MascotRasterizer::frame(*character, request(key, phases[*index], size)))
        frames.push_back(std::move(*image));
    MascotFrameList frame(std::move(frames), size);
    if (m_stills.size() >= kStillCap)
        m_stills.erase(std::min_element(m_stills.begin(), m_stills.end(), [](const auto& a, const auto& b) {
            return a.lastUse < b.lastUse;
        }));
    m_stills.push_back({key, *index, frame, ++m_useClock});
    return {std::move(frame), 0};
}

std::optional<MascotRenderer::Still> MascotRenderer::keptStill(const Key& key, double phase)
{
    if (const MascotFrameList* cached = lookup(key))
        return Still{*cached, cached->frameIndex(phase).value_or(0)};
    const MascotLibrary::CharacterPointer character = m_library.sharedCharacter(key.id);
    if (std::optional<MascotFrameList> shared = MascotSharedFrames::find(character, key)) {
        const std::optional<std::size_t> index = shared->frameIndex(phase);
        return Still{std::move(*shared), index.value_or(0)};
    }
    const auto count = static_cast<std::size_t>(std::max(1, character->frameCount(key.mood, key.target)));
    const std::optional<std::size_t> index = MascotFrameList::frameIndex(phase, count);
    if (!index)
        return std::nullopt;
    for (StillEntry& entry : m_stills)
        if (entry.index == *index && entry.key == key) {
            entry.lastUse = ++m_useClock;
            return Still{entry.frame, 0};
        }
    return std::nullopt;
}

void MascotRenderer::prepareStills(std::vector<StillRequest> requests, Done done)
{
    assert(m_loop.isLoopThread());
    auto batch = std::make_shared<const StillBatch>(StillBatch{std::move(requests), std::move(done)});
    m_loop.post(m_lifetime.guard([this, batch, epoch = m_purgeEpoch] { prepareNextStill(batch, 0, epoch); }));
}

void MascotRenderer::prepareNextStill(std::shared_ptr<const StillBatch> batch, std::size_t next, std::uint64_t epoch)
{
    // A purge since: the stills would refill what it released.
    if (epoch != m_purgeEpoch)
        return;
    while (next < batch->requests.size()) {
        const StillRequest& r = batch->requests[next++];
        if (keptStill(colorKey(r.id, r.mood, {}, r.height, 0), r.phase))
            continue;
        colorStill(r.id, r.mood, {}, r.height, 0, r.phase);
        // One still per turn: give the loop back for a moment before the next.
        m_loop.postAfter(kPrewarmPause, Duration::zero(), m_lifetime.guard([this, batch, next, epoch] {
            prepareNextStill(batch, next, epoch);
        }));
        return;
    }
    if (batch->done)
        batch->done();
}

MascotFrameList MascotRenderer::menuBarTransitionFrames(const MascotID& id, MascotMood from, MascotMood to,
                                                        MascotAccessories accessories, std::uint8_t loadBand)
{
    assert(m_loop.isLoopThread());
    return cachedOrRendered(transitionKey(id, MascotRenderTarget::menuBarTemplate, from, to, accessories, 0, loadBand));
}

MascotFrameList MascotRenderer::colorTransitionFrames(const MascotID& id, MascotMood from, MascotMood to,
                                                      MascotAccessories accessories, double height,
                                                      std::uint8_t loadBand)
{
    assert(m_loop.isLoopThread());
    return cachedOrRendered(transitionKey(id, MascotRenderTarget::color, from, to, accessories, height, loadBand));
}

MascotFrameList MascotRenderer::menuBarPoofFrames(gfx::Size size)
{
    assert(m_loop.isLoopThread());
    if (!m_poof.empty() && m_poof.pointSize() == size)
        return m_poof;
    std::vector<gfx::Image> frames;
    for (int frame = 0; frame < 4; ++frame)
        if (auto image = MascotRasterizer::poof(frame, size, MascotRasterizer::kBackingScale)) {
            image->setTemplate(true);
            frames.push_back(std::move(*image));
        }
    m_poof = MascotFrameList(std::move(frames), size);
    return m_poof;
}

std::optional<MascotFrameList> MascotRenderer::nearestCached(const Key& key) const
{
    Key bare = key;
    bare.accessories = {};
    if (const auto found = m_cache.find(bare); found != m_cache.end())
        return found->second.frames;
    const Entry* best = nullptr;
    for (const auto& [candidate, entry] : m_cache) {
        const bool near = candidate.id == key.id && candidate.target == key.target && candidate.mood == key.mood &&
            candidate.height == key.height && !candidate.from && !candidate.blink;
        if (near && (!best || entry.lastUse > best->lastUse))
            best = &entry;
    }
    if (!best)
        return std::nullopt;
    return best->frames;
}

std::optional<MascotRenderer::Key> MascotRenderer::lastHeaderColorKey(const MascotID& id) const
{
    const auto found = m_lastHeaderColorKeys.find(id);
    if (found == m_lastHeaderColorKeys.end())
        return std::nullopt;
    return found->second.last;
}

void MascotRenderer::purge(const std::unordered_set<MascotID>& keep)
{
    assert(m_loop.isLoopThread());
    std::optional<HeaderKeys> headerKeys;
    for (auto it = m_headerColorOrder.rbegin(); it != m_headerColorOrder.rend(); ++it)
        if (keep.contains(*it)) {
            headerKeys = m_lastHeaderColorKeys.at(*it);
            break;
        }
    std::erase_if(m_cache, [&](const auto& item) {
        const Key& key = item.first;
        const bool kept = keep.contains(key.id) && (!key.isColor() || (headerKeys && headerKeys->contains(key)));
        return !kept;
    });
    m_pending.clear();
    m_stills.clear();
    ++m_purgeEpoch;
    releaseMemos();
}

void MascotRenderer::releaseMemos() { m_library.releaseMemos(); }

void MascotRenderer::releaseMemos(const std::vector<MascotID>& ids)
{
    for (const MascotID& id : ids)
        m_library.sharedCharacter(id)->releaseMemos();
}

std::size_t MascotRenderer::cachedBytes() const
{
    std::size_t total = 0;
    for (const auto& [key, entry] : m_cache)
        total += entry.frames.byteCount();
    for (const StillEntry& still : m_stills)
        total += still.frame.byteCount();
    return total;
}

} // namespace qelvane
