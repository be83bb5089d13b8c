#pragma once

namespace qelvane {

class LayoutEditSession;

// Makes the grid's views behave as under the system's Reduce Motion (no wobble, dashed outlines, no
// tray morph); stills set it.
struct LayoutForceReduceMotionKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// A session the Overview screen uses instead of its own (stills freeze one); it must outlive the views.
struct LayoutSessionOverrideKey {
    using Value = LayoutEditSession*;
    static Value defaultValue() { return nullptr; }
};

} // namespace qelvane
