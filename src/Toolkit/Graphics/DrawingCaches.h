#pragma once

#include <cstddef>

namespace qelvane::gfx {

// What drawing keeps between frames to go faster: idle pixel buffers, stroke outlines, recent shadows and
// the outlines of overlapping paths. Worth it while
// a window redraws often; a closed panel only holds memory with it.
struct DrawingCaches {
    // The bytes kept now.
    static std::size_t bytes();
    // Gives them all back, with the calling thread's text caches; the next frames fill them again.
    static void release();
};

// The outlines made for overlapping paths (Path::outline), kept inside the paths still alive, and dropping
// them: a path asked again makes its outline afresh. Part of the above; defined with Path.
std::size_t keptPathOutlineBytes();
void releasePathOutlines();
// The half-size copies of bitmaps drawn at half their size, and the shrunk copies of bitmaps drawn at less
// than half (RasterCanvas::drawImage). Part of the above.
std::size_t keptReducedImageBytes();
void releaseReducedImages();

} // namespace qelvane::gfx
