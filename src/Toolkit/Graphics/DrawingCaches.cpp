#include "Toolkit/Graphics/DrawingCaches.h"

#include "Toolkit/Graphics/Blur.h"
#include "Toolkit/Graphics/PixelBufferPool.h"
#include "Toolkit/Graphics/StrokeCache.h"
#include "Toolkit/Graphics/Text.h"

namespace qelvane::gfx {

std::size_t DrawingCaches::bytes()
{
    return PixelBufferPool::shared().idleBytes() + StrokeCache::shared().bytes() + keptPathOutlineBytes() +
        blur::keptShadowBytes() + keptReducedImageBytes();
}

void DrawingCaches::release()
{
    // The kept shadows first: their bitmaps go back to the pool, which the drain then frees.
    blur::releaseShadows();
    PixelBufferPool::shared().drain();
    StrokeCache::shared().clear();
    releasePathOutlines();
    releaseReducedImages();
    Text::releaseThreadCaches();
}

} // namespace qelvane::gfx
