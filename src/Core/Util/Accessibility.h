#pragma once

namespace qelvane::Accessibility {

// A QA switch: behave as if the user had asked the desktop to reduce motion. True when the environment
// variable QELVANE_QA_REDUCE_MOTION is present (any value, even empty) at the first call; never changes
// afterwards. Safe from any thread.
bool forceReduceMotion();

} // namespace qelvane::Accessibility
