#pragma once

#include "Toolkit/Views/Geometry.h"

#include <cstddef>
#include <span>
#include <vector>

namespace qelvane::views {

// The rectangles a repaint of `asked` draws, each with its own walk of the tree: rectangles that touch or
// overlap become their bounding box (a window shape's rounded corner cuts one changed area into a band per
// row), apart ones stay apart, and more than `most` pieces become the one bounding box.
std::vector<Rect> paintPieces(std::span<const Rect> asked, std::size_t most);

} // namespace qelvane::views
