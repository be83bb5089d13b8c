#pragma once

#include "Toolkit/Graphics/Color.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <optional>

struct xcb_connection_t;

namespace qelvane {

// An XEmbed tray icon of our own: a bare X window docked into the tray that owns _NET_SYSTEM_TRAY_S<n>,
// for desktops whose tray is also a StatusNotifierItem host, where Qt's QSystemTrayIcon would turn itself
// into a StatusNotifierItem whose every frame the host fetches and decodes. The window takes the
// display's default visual with the tray's background (ParentRelative) behind the picture, so a new frame
// is the X server's work alone: the tray has nothing to composite. Qt never paints it; `exposed` asks the
// owner to draw the current frame (X11TrayIconPainter). Clicks go to `activate` and `context`; the tool
// tip shows while the pointer rests on it. Inert (dock() false) where Qt does not run on X11. Main thread
// only; needs the Qt application.
class X11TrayDockWindow final : public QWindow {
public:
    struct Callbacks {
        std::function<void()> activate; // a left click
        std::function<void(QPoint global)> context; // a right click, at the pointer
        std::function<void()> exposed;
        std::function<void()> backgroundChanged; // backgroundColor() has a new value
    };

    explicit X11TrayDockWindow(Callbacks callbacks);
    ~X11TrayDockWindow() override;

    // Asks the current tray to embed the window; false without one or without X11.
    bool dock();
    void setToolTipText(const QString& text) { m_toolTip = text; }
    const QString& toolTipText() const { return m_toolTip; }
    std::uint32_t xWindow() const;
    // The tray's foreground colour (its _NET_SYSTEM_TRAY_COLORS), read when docking; the mean colour the tray
    // drew behind the icon, once kept.
    std::optional<gfx::Color> trayForeground() const { return m_trayForeground; }
    std::optional<gfx::Color> backgroundColor() const { return m_backgroundColor; }
    // Docking requests sent so far, for tests.
    int docked() const { return m_docked; }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void keepBackground();
    std::optional<gfx::Color> readTrayForeground(std::uint32_t tray) const;

    Callbacks m_callbacks;
    QSize m_background; // the size in pixels of the background kept
    std::optional<gfx::Color> m_trayForeground;
    std::optional<gfx::Color> m_backgroundColor;
    QString m_toolTip;
    xcb_connection_t* m_connection = nullptr;
    int m_docked = 0;
};

} // namespace qelvane
