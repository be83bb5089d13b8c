#pragma once

#include <functional>

namespace qelvane {

// Tells the metrics store when a volume is mounted, unmounted or renamed.
class VolumeWatching {
public:
    virtual ~VolumeWatching() = default;

    // Calls `onChange` on the main loop's thread after each change, until stop(). Starting again replaces
    // the callback.
    virtual void start(std::function<void()> onChange) = 0;
    virtual void stop() = 0;
};

} // namespace qelvane
