#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

namespace qelvane {

// The strips along the screen edges that the desktop's panels keep for themselves, read from each managed
// window's _NET_WM_STRUT_PARTIAL (else _NET_WM_STRUT), in pixels of the root window. Empty off X11.
namespace X11ReservedStrips {

std::vector<QRect> inPixels();

// What the screen shows in those strips, read from the root window (0x00RRGGBB, strip after strip): the
// panels themselves, without a compositor's help. Empty off X11 or on a screen of another layout.
std::vector<std::uint32_t> shownPixels();

} // namespace X11ReservedStrips

} // namespace qelvane
