#pragma once

#include "Ports/PanelWindow.h"

#include <QObject>

#include <map>
#include <memory>

class QScreen;

namespace qelvane {

class DesktopContrast;
class ReduceMotionSource;
class MainLoop;
class SessionPauseSource;
class UserIdleSource;

// The panel's desktop on Qt: screens and the pointer from Qt, input idle time and reduce motion from the
// Linux desktop state, higher contrast from the desktop's setting (its changes are accessibility notices),
// workspace changes from the X11 root window's _NET_CURRENT_DESKTOP (when running on X11), and the machine
// going to sleep or the session locking from the session's pause source (logind, shared with the mascot).
// Linux desktops have no switch to reduce transparency. Main thread only.
class QtPanelDesktop final : public QObject, public PanelDesktop {
public:
    // Panel windows take their animation frames from `loop`'s frame ticker. Without `contrast`, contrast is
    // never increased; with it, it must outlive this.
    QtPanelDesktop(MainLoop& loop, UserIdleSource* idle, ReduceMotionSource* reduceMotion,
                   SessionPauseSource* sessionPause, DesktopContrast* contrast = nullptr);
    ~QtPanelDesktop() override;

    std::unique_ptr<PanelWindow> makeWindow(double contentHeight) override;
    std::vector<PanelScreen> screens() override;
    std::optional<int> mainScreen() override;
    PanelPoint mouseLocation() override;
    std::optional<double> secondsSinceLastInput() override;
    bool reduceMotion() override;
    bool reduceTransparency() override { return false; } // no desktop-wide switch to read
    bool increaseContrast() override;
    void watch(std::function<void(Notice)> handler) override;
    std::optional<std::uint64_t> memoryFootprint() override;
    std::optional<std::uint64_t> releaseCodePages() override;

    // The id a screen has for as long as it is connected.
    int idOf(QScreen* screen);

private:
    void watchScreen(QScreen* screen);
    void notify(Notice notice);

    struct SpaceWatch;
    UserIdleSource* m_idle;
    ReduceMotionSource* m_reduceMotion;
    std::function<void(Notice)> m_handler;
    std::map<QScreen*, int> m_ids;
    int m_nextId = 1;
    SessionPauseSource* m_sessionPause;
    DesktopContrast* m_contrast;
    MainLoop& m_loop;
    bool m_watchingSession = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<SpaceWatch> m_spaceWatch;
};

} // namespace qelvane
