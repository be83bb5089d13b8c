#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace qelvane {

// Follows whether anyone owns one X11 manager selection of the default screen, on Qt's own connection:
// "_NET_SYSTEM_TRAY_S" (the XEmbed tray) or "_NET_WM_CM_S" (the compositing manager), followed by the
// screen number. Managers announce themselves with a MANAGER message on the root window; XFixes also
// tells of owners that do not, and of owners that go away. Each notice re-reads the owner after the
// event is handled, and `changed` hears of every change. Inert (never owned) when Qt does not run on
// X11. Main thread only; needs the Qt application.
class X11ManagerSelection final : private QAbstractNativeEventFilter {
public:
    X11ManagerSelection(const std::string& prefix, std::function<void(bool owned)> changed);
    ~X11ManagerSelection() override;
    X11ManagerSelection(const X11ManagerSelection&) = delete;
    X11ManagerSelection& operator=(const X11ManagerSelection&) = delete;

    // Whether Qt runs on X11, so the selection can be watched at all.
    bool isWatching() const { return m_connection != nullptr; }
    bool isOwned() const { return m_owned; }
    // The process that owns the selection, from its window's _NET_WM_PID (a round trip); absent when
    // unowned or the window does not say.
    std::optional<long> ownerPid() const;
    // The selection's name on this display ("_NET_WM_CM_S0").
    const std::string& name() const { return m_name; }

    // The screen Qt's display names (DISPLAY's ".n"), 0 when it names none.
    static int defaultScreen();

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    void scheduleRecheck();
    void recheck();

    std::function<void(bool)> m_changed;
    std::string m_name;
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_atom = 0;
    std::uint32_t m_managerAtom = 0;
    std::uint8_t m_xfixesSelectionNotify = 0; // 0: XFixes is not there
    bool m_owned = false;
    bool m_recheckPending = false;
    QObject m_context; // ends the posted re-reads with this object
};

} // namespace qelvane
