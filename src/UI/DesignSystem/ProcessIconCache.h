#pragma once

#include "Core/Util/AppClock.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/ProcessIconSource.h"

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qelvane {

// The icons of running programs by path, drawn once into 64 × 64 pixel bitmaps (32 points at scale 2)
// under the raster lock and kept, the 200 most recently used; paths that gave no icon (no such file, or
// nothing found for it) are not asked about again for 30 s. A program updated in place keeps its old
// icon until it is evicted or purged. Main thread only.
class ProcessIconCache {
public:
    static constexpr std::size_t capacity = 200;
    static constexpr double missSeconds = 30;
    static constexpr int pixels = 64;

    ProcessIconCache(ProcessIconSource& source, const AppClock& clock);

    // The process-wide cache on the installed icon source and the system clock, made on first use.
    static ProcessIconCache& shared();
    // The program installs the desktop's icons (a Platform source) before the first shared(), which calls
    // the function once; without one, shared() finds no icons.
    using SharedSource = ProcessIconSource& (*)();
    static void installSharedSource(SharedSource source);

    // The icon for the program at `path`, the same image object while it stays cached; none when there
    // is none (the caller draws a placeholder).
    std::shared_ptr<const gfx::Image> icon(const std::string& path,
                                           ProcessIconFallback fallback = ProcessIconFallback::generic);
    // Drops every icon and every remembered miss (the panel's delayed purge after it closed).
    void purge();

    std::size_t count() const { return m_index.size(); }
    std::size_t missCount() const { return m_missing.size(); }

    // Apps installed in the phone simulator's device folders. Their icons live in their own bundles,
    // which are not read here: such paths get the generic icon.
    static bool isSimulatorApp(std::string_view path);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const gfx::Image> image;
    };
    std::shared_ptr<const gfx::Image> rasterised(const gfx::Image& source) const;
    void store(const std::string& key, std::shared_ptr<const gfx::Image> image);

    ProcessIconSource& m_source;
    const AppClock& m_clock;
    std::list<Entry> m_order; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::unordered_map<std::string, Date> m_missing;
};

} // namespace qelvane
