#pragma once

namespace qelvane {

class AppModel;

// The root model the panel's screens read, put at the root of the panel by its host; none in views drawn
// without it.
struct AppModelKey {
    using Value = AppModel*;
    static Value defaultValue() { return nullptr; }
};

} // namespace qelvane
