#pragma once

namespace qelvane::gfx {

// Makes sure a QGuiApplication exists, creating one for the rest of the process when there is none.
// Headless tools and tests need it for text. When no display is configured (no DISPLAY and no
// WAYLAND_DISPLAY, and QT_QPA_PLATFORM unset) the offscreen platform is chosen. Call on the main thread.
// Returns false when an application of another kind (a plain core application) already exists.
bool ensureGuiApplication();

}  // namespace qelvane::gfx
