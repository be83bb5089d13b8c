#pragma once

#include <QImage>

#include <cstdint>

struct xcb_connection_t;

namespace qelvane {

// Draws the XEmbed tray icon's picture straight into its X window, on Qt's connection, as requests the
// display needs no answer to. Qt's own repaint of a tray icon first waits for the display to finish with
// the previous picture (a round trip, with both of our X threads woken) and goes through the whole widget
// repaint; a frame of the mascot needs neither. Over a tray without an alpha visual the window shows the
// tray's background (ParentRelative, as Qt sets it), which is cleared in and the picture blended over
// with RENDER. Inert where Qt does not run on X11. Main thread only; needs the Qt application.
class X11TrayIconPainter final {
public:
    X11TrayIconPainter();
    ~X11TrayIconPainter();
    X11TrayIconPainter(const X11TrayIconPainter&) = delete;
    X11TrayIconPainter& operator=(const X11TrayIconPainter&) = delete;

    // Draws a premultiplied ARGB square at the top left of `window`; false when it cannot here (no X11,
    // no RENDER, a picture too large for one request), which leaves the drawing to Qt.
    bool paint(std::uint32_t window, const QImage& square);
    // Pictures drawn so far, for tests.
    int painted() const { return m_painted; }

private:
    bool prepare(std::uint32_t window);
    bool prepareSide(int side);
    void release();
    void releaseSide(); // the pixmap, its picture and GC made for one size

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_window = 0;
    bool m_ready = false;
    bool m_argbWindow = false; // the tray gave an alpha visual: the picture replaces the window's pixels
    std::uint32_t m_argbFormat = 0;
    std::uint32_t m_windowPicture = 0;
    std::uint32_t m_pixmap = 0;
    std::uint32_t m_pixmapPicture = 0;
    std::uint32_t m_gc = 0;
    int m_side = 0;
    int m_painted = 0;
};

} // namespace qelvane
