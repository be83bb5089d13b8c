#pragma once

namespace qelvane {

// True below the Overview's card grid while its layout is being edited: cards then show no hover.
struct LayoutEditingKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

} // namespace qelvane
