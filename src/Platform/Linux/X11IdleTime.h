#pragma once

#include <memory>
#include <optional>

namespace qelvane {

// Milliseconds since the last input on an X11 session, from the MIT screen-saver extension. The X
// libraries are loaded at run time, so the app still starts on machines without them. Not used under a
// Wayland session: there the X server only sees input sent to X clients. Main thread.
class X11IdleTime {
public:
    X11IdleTime();
    ~X11IdleTime();
    X11IdleTime(const X11IdleTime&) = delete;
    X11IdleTime& operator=(const X11IdleTime&) = delete;

    // Absent when this is not an X11 session, the libraries or the extension are missing, or the display
    // cannot be opened; such a failure is remembered.
    std::optional<double> idleSeconds();

private:
    struct Connection;
    bool m_failed = false;
    std::unique_ptr<Connection> m_connection;
};

} // namespace qelvane
