#include "UI/DesignSystem/ProcessIconCache.h"

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/RasterCanvas.h"

namespace qelvane {

namespace {

// Misses and icons of the two fallbacks are told apart: one path may have only a generic icon.
std::string keyOf(const std::string& path, ProcessIconFallback fallback)
{
    return fallback == ProcessIconFallback::entryOnly ? path + '\n' + "entry" : path;
}

// Until the program installs the desktop's icons, nothing is found.
struct NoIcons final : ProcessIconSource {
    bool fileExists(const std::string&) override { return false; }
    std::string resolvedPath(const std::string& path) override { return path; }
    std::optional<gfx::Image> programIcon(const std::string&, ProcessIconFallback) override { return std::nullopt; }
    std::optional<gfx::Image> genericIcon() override { return std::nullopt; }
};

ProcessIconCache::SharedSource& sharedSource()
{
    static ProcessIconCache::SharedSource source = nullptr;
    return source;
}

} // namespace

ProcessIconCache::ProcessIconCache(ProcessIconSource& source, const AppClock& clock) : m_source(source), m_clock(clock)
{}

void ProcessIconCache::installSharedSource(SharedSource source) { sharedSource() = source; }

ProcessIconCache& ProcessIconCache::shared()
{
    static SystemClock clock;
    static NoIcons none;
    static ProcessIconCache cache(sharedSource() ? sharedSource()() : none, clock);
    return cache;
}

bool ProcessIconCache::isSimulatorApp(std::string_view path)
{
    return path.find("/CoreSimulator/") != std::string_view::npos ||
        path.find("/Developer/Platforms/iPhoneSimulator.platform/") != std::string_view::npos;
}

std::shared_ptr<const gfx::Image> ProcessIconCache::icon(const std::string& path, ProcessIconFallback fallback)
{
    const std::string key = keyOf(path, fallback);
    if (const auto hit = m_index.find(key); hit != m_index.end()) {
        m_order.splice(m_order.begin(), m_order, hit->second);
        return hit->second->image;
    }
    const Date now = m_clock.now();
    if (const auto miss = m_missing.find(key); miss != m_missing.end()) {
        if (now.secondsSince(miss->second) < missSeconds)
            return nullptr;
        m_missing.erase(miss);
    }
    if (!m_source.fileExists(path)) {
        m_missing[key] = now;
        return nullptr;
    }
    const std::string resolved = m_source.resolvedPath(path);
    const std::optional<gfx::Image> found = isSimulatorApp(resolved) ? m_source.genericIcon()
                                                                     : m_source.programIcon(resolved, fallback);
    if (!found || found->isNull()) {
        // Nothing to show: asking again at every redraw would search the theme each time.
        m_missing[key] = now;
        return nullptr;
    }
    std::shared_ptr<const gfx::Image> image = rasterised(*found);
    if (!image)
        return nullptr; // no bitmap this time: the next call tries again
    store(key, image);
    return image;
}

std::shared_ptr<const gfx::Image> ProcessIconCache::rasterised(const gfx::Image& source) const
{
    return RasterLock::run([&]() -> std::shared_ptr<const gfx::Image> {
        std::optional<gfx::Image> bitmap = gfx::Image::create(pixels, pixels, 2);
        if (!bitmap)
            return nullptr;
        {
            gfx::RasterCanvas canvas(*bitmap, gfx::CanvasOrientation::yDown);
            canvas.setInterpolationQuality(gfx::InterpolationQuality::high);
            canvas.drawImage(source, {0, 0, pixels / 2.0, pixels / 2.0});
        }
        return std::make_shared<const gfx::Image>(std::move(*bitmap));
    });
}

void ProcessIconCache::store(const std::string& key, std::shared_ptr<const gfx::Image> image)
{
    m_order.push_front({key, std::move(image)});
    m_index[key] = m_order.begin();
    while (m_order.size() > capacity) {
        m_index.erase(m_order.back().key);
        m_order.pop_back();
    }
}

void ProcessIconCache::purge()
{
    m_index.clear();
    m_order.clear();
    m_missing.clear();
}

} // namespace qelvane
