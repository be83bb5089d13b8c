#pragma once

namespace qelvane::gfx {

// Makes RasterLock::draw() run its pictures on a thread of Qt's global thread pool. Qt's raster engine
// splits every fill of more than about a hundred spans into tasks for that pool and waits for them, unless
// the caller is one of the pool's threads; on small bitmaps the hand-offs cost far more than the
// filling (a translucent 3-pixel ring around a 70-pixel wheel: 250 microseconds instead of 25). Drawing
// from a pool thread fills in place. Without a Qt application the pictures are drawn where they are asked
// for. RasterLock::startInBackground queues its jobs on the same pool. Idempotent.
void installDrawingThread();

} // namespace qelvane::gfx
