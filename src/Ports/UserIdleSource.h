#pragma once

#include <optional>

namespace qelvane {

// Seconds since the user last touched the keyboard or pointer. Live: the X screen-saver extension, else
// the desktop's idle monitor over D-Bus (Platform/Linux). Main loop thread.
class UserIdleSource {
public:
    virtual ~UserIdleSource() = default;
    // Absent when nothing can tell.
    virtual std::optional<double> idleSeconds() = 0;
    // Only what the desktop measured: absent where idleSeconds() would answer with a guess. The shop pays
    // by this one, where no answer counts as away.
    virtual std::optional<double> measuredIdleSeconds() { return idleSeconds(); }
    // True when the last answer counts from the user's last input, so it grows no faster than the clock
    // until the user acts again; false when it may jump (a lock first seen now) or nothing is known.
    virtual bool countsFromLastInput() const { return false; }
};

} // namespace qelvane
