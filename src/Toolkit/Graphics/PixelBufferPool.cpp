#include "Toolkit/Graphics/PixelBufferPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace qelvane::gfx {

// A buffer's pixels are an anonymous mapping of their own: the heap would hand back dirty memory to clear,
// and keep the pages after the buffer goes.
struct PixelBufferPool::Block {
    PixelBufferPool* pool;
    std::size_t capacity; // bytes of pixels, a whole number of granules
    unsigned char* pixels;
    unsigned long long returned = 0;
};

namespace {

// Sizes round up to this, so that bitmaps a few pixels apart (a layer that grows as it animates) share.
constexpr std::size_t pixelBufferGranule = 16u << 10;
constexpr std::size_t smallestPooledBytes = 64u << 10;

} // namespace

PixelBufferPool::~PixelBufferPool()
{
    for (auto& [capacity, block] : m_idle)
        destroy(block);
}

void PixelBufferPool::destroy(Block* block)
{
    ::munmap(block->pixels, block->capacity);
    delete block;
}

void PixelBufferPool::drain()
{
    std::multimap<std::size_t, Block*> idle;
    {
        const std::lock_guard lock(m_mutex);
        idle.swap(m_idle);
        m_idleBytes = 0;
    }
    for (auto& [capacity, block] : idle)
        destroy(block);
}

PixelBufferPool& PixelBufferPool::shared()
{
    // Enough for the layers and shadows of a panel frame at 2x.
    static PixelBufferPool* pool = new PixelBufferPool(48u << 20);
    return *pool;
}

QImage PixelBufferPool::image(int widthPx, int heightPx) { return take(widthPx, heightPx, nullptr); }

QImage PixelBufferPool::transparentImage(int widthPx, int heightPx)
{
    bool fresh = false;
    QImage image = take(widthPx, heightPx, &fresh);
    if (!fresh && !image.isNull())
        image.fill(Qt::transparent);
    return image;
}

QImage PixelBufferPool::take(int widthPx, int heightPx, bool* fresh)
{
    if (fresh)
        *fresh = false;
    if (widthPx <= 0 || heightPx <= 0)
        return {};
    const std::size_t bytesPerLine = std::size_t(widthPx) * 4;
    if (std::size_t(heightPx) > (std::numeric_limits<std::size_t>::max() / 2) / bytesPerLine)
        return {};
    const std::size_t bytes = bytesPerLine * std::size_t(heightPx);
    // Small bitmaps come from the heap's own free lists, which keep their pages.
    if (bytes < smallestPooledBytes)
        return QImage(widthPx, heightPx, QImage::Format_ARGB32_Premultiplied);
    const std::size_t capacity = (bytes + pixelBufferGranule - 1) / pixelBufferGranule * pixelBufferGranule;
    Block* block = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        // The smallest idle buffer that holds the pixels without wasting more than a quarter of itself.
        if (const auto found = m_idle.lower_bound(capacity);
            found != m_idle.end() && found->first <= capacity + capacity / 4) {
            block = found->second;
            m_idleBytes -= found->first;
            m_idle.erase(found);
            ++m_reuses;
        }
    }
    bool mapped = false;
    if (!block) {
        // Mapped with its pages in place: a panel's first frame draws into dozens of new bitmaps, and
        // faulting their pages in one by one as they are first written costs more than the drawing.
        void* pixels = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1,
                              0);
        if (pixels == MAP_FAILED)
            return {};
        block = new (std::nothrow) Block{this, capacity, static_cast<unsigned char*>(pixels)};
        if (!block) {
            ::munmap(pixels, capacity);
            return {};
        }
        mapped = true;
    }
    QImage image(block->pixels, widthPx, heightPx, qsizetype(bytesPerLine), QImage::Format_ARGB32_Premultiplied,
                 &PixelBufferPool::release, block);
    if (image.isNull()) {
        giveBack(block);
        return image;
    }
    if (fresh)
        *fresh = mapped;
    return image;
}

void PixelBufferPool::release(void* block)
{
    auto* b = static_cast<Block*>(block);
    b->pool->giveBack(b);
}

void PixelBufferPool::giveBack(Block* block)
{
    std::vector<Block*> dropped;
    {
        const std::lock_guard lock(m_mutex);
        if (block->capacity <= m_budget / 2) {
            block->returned = ++m_clock;
            m_idle.emplace(block->capacity, block);
            m_idleBytes += block->capacity;
            block = nullptr;
            // Over budget, the buffers idle longest go first.
            while (m_idleBytes > m_budget) {
                const auto oldest = std::min_element(m_idle.begin(), m_idle.end(), [](const auto& a, const auto& b) {
                    return a.second->returned < b.second->returned;
                });
                dropped.push_back(oldest->second);
                m_idleBytes -= oldest->first;
                m_idle.erase(oldest);
            }
        }
    }
    if (block)
        dropped.push_back(block);
    for (Block* b : dropped)
        destroy(b);
}

std::size_t PixelBufferPool::idleBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_idleBytes;
}

std::size_t PixelBufferPool::reuses() const
{
    const std::lock_guard lock(m_mutex);
    return m_reuses;
}

} // namespace qelvane::gfx
