#pragma once

#include <QImage>

#include <cstddef>
#include <map>
#include <mutex>

// Internal to the raster canvas and images: not part of the drawing API.
namespace qelvane::gfx {

// Pixel storage for bitmaps made and dropped every frame (transparency layers, shadows, frame images). A
// buffer taken and freed again is kept for the next bitmap of about its size instead of going back to the
// system, which would hand out fresh pages to fault in and clear at the next frame. Idle buffers are
// bounded in bytes, the oldest going first. New buffers are pages of their own, mapped from the system with
// every page in place and zero, and they leave the process as soon as they are dropped. Thread-safe: images
// are made and dropped on any thread.
class PixelBufferPool {
public:
    explicit PixelBufferPool(std::size_t idleBudgetBytes) : m_budget(idleBudgetBytes) {}
    ~PixelBufferPool();
    PixelBufferPool(const PixelBufferPool&) = delete;
    PixelBufferPool& operator=(const PixelBufferPool&) = delete;

    // The one every bitmap uses. Never destroyed: images may outlive static destruction.
    static PixelBufferPool& shared();

    // An ARGB32 premultiplied image whose storage returns here when its last copy goes (images under
    // 64 KB are plain Qt images). The pixels are left as they were (clear them); null when the sizes are
    // not positive or memory runs out. The pool must outlive the image.
    QImage image(int widthPx, int heightPx);
    // The same with every pixel transparent. Only a reused buffer or a small image is cleared: a new
    // buffer's pages are already zero.
    QImage transparentImage(int widthPx, int heightPx);

    std::size_t idleBytes() const;
    std::size_t reuses() const;
    // Frees every idle buffer (those in use come back as usual).
    void drain();

private:
    struct Block;
    static void release(void* block);
    void giveBack(Block* block);
    static void destroy(Block* block);
    // The image and whether its pixels are fresh zero pages.
    QImage take(int widthPx, int heightPx, bool* fresh);

    std::size_t m_budget;
    mutable std::mutex m_mutex;
    std::multimap<std::size_t, Block*> m_idle; // by capacity
    std::size_t m_idleBytes = 0;
    std::size_t m_reuses = 0;
    unsigned long long m_clock = 0; // orders idle buffers by when they came back
};

} // namespace qelvane::gfx
