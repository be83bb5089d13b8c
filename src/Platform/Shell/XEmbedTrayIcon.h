#pragma once

#include "Platform/Shell/TrayIcon.h"
#include "Platform/Shell/TrayIconSquare.h"
#include "Platform/Shell/X11TrayIconPainter.h"

#include <QSystemTrayIcon>

#include <memory>

namespace qelvane {

class X11TrayDockWindow;

// The tray icon as an XEmbed icon: a window the tray embeds, into which each new frame is drawn on the X
// server (X11TrayIconPainter), so the tray has nothing to fetch or decode. Where the tray is also a
// StatusNotifierItem host the window is our own (X11TrayDockWindow), as Qt's QSystemTrayIcon would become a
// StatusNotifierItem there; elsewhere it is Qt's, drawn straight into once Qt has shown it. The icon is the
// square frame alone and the tool tip carries the metric text (a square icon has no room for it). The tray
// opens the menu itself on a right click. Main thread only; needs the QApplication.
class XEmbedTrayIcon final : public TrayIcon {
public:
    enum class Window { qt, own };

    // None when our own window finds no tray to dock into.
    static std::unique_ptr<XEmbedTrayIcon> make(Window window, QMenu& menu, Events events);
    ~XEmbedTrayIcon() override;

    TrayProtocolChain::Protocol protocol() const override { return TrayProtocolChain::Protocol::xembed; }
    bool isAvailable() const override;
    void showImage(const QImage& image, double scale) override;
    void setVisible(bool visible) override;
    void setToolTip(const QString& label, const QString& value) override;
    void showMenu(QMenu& menu) override;
    std::optional<gfx::Rect> geometry() const override;
    gfx::Color textColor(gfx::Color schemeInk) const override;
    std::optional<bool> drawsText() const override { return false; }

    // Frames drawn into the window without Qt, and squares sent to the display (a frame shown again is
    // copied from the display), for tests.
    int framesDrawnDirectly() const { return m_painter.painted(); }
    int squaresSentToDisplay() const { return m_painter.uploaded(); }

private:
    class ExposeRepaint;

    XEmbedTrayIcon(QMenu& menu, Events events);

    void activated(QSystemTrayIcon::ActivationReason reason);
    void showFrame();
    bool paintDirectly();
    void paintDock();
    QIcon squareIcon();

    QMenu& m_menu;
    Events m_events;
    // One of the two.
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<X11TrayDockWindow> m_dock;
    QImage m_image;
    // The icon's pictures; Qt's icon engine draws the frame held here whenever Qt repaints it.
    std::shared_ptr<TrayIconSquare> m_square = std::make_shared<TrayIconSquare>();
    bool m_iconSet = false;
    bool m_contextOpened = false;
    X11TrayIconPainter m_painter;
    std::unique_ptr<ExposeRepaint> m_exposeRepaint;
};

} // namespace qelvane
