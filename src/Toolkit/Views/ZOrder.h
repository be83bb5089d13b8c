#pragma once

#include <vector>

namespace qelvane::views {

class Node;

// Which of a container's children draws above the others. A child's z-index is the one `View::zIndex` gave
// the view the container placed, or the view inside it down its chain of modifiers and components (the
// outermost one counts); 0 without one. Children draw by rising z-index, those of equal index in their own
// order, and hit tests ask them the other way round.

// The z-index of one child.
double zIndexOf(const Node& child);

// The children of `parent` in drawing order; empty while none has a z-index (then they draw in their order).
std::vector<const Node*> paintOrder(const Node& parent);

} // namespace qelvane::views
