#pragma once

#include <QRect>

#include <vector>

namespace qelvane {

// The strips along the screen edges that the desktop's panels keep for themselves, read from each managed
// window's _NET_WM_STRUT_PARTIAL (else _NET_WM_STRUT), in pixels of the root window. Empty off X11.
namespace X11ReservedStrips {

std::vector<QRect> inPixels();

} // namespace X11ReservedStrips

} // namespace qelvane
