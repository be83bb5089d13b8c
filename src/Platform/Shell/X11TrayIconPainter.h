#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace qelvane {

// Draws the XEmbed tray icon's picture straight into its X window, on Qt's connection, as requests the
// display needs no answer to. Qt's own repaint of a tray icon first waits for the display to finish with
// the previous picture (a round trip, with both of our X threads woken) and goes through the whole widget
// repaint; a frame of the mascot needs neither. Over a tray without an alpha visual the window shows the
// tray's background (ParentRelative, as Qt sets it), which is cleared in and the picture blended over
// with RENDER. Each square is sent once and kept on the display as a pixmap (by its cache key, a few
// strides' worth), so a stride that repeats costs a copy request per frame rather than its pixels.
// Inert where Qt does not run on X11. Main thread only; needs the Qt application.
class X11TrayIconPainter final {
public:
    X11TrayIconPainter();
    ~X11TrayIconPainter();
    X11TrayIconPainter(const X11TrayIconPainter&) = delete;
    X11TrayIconPainter& operator=(const X11TrayIconPainter&) = delete;

    // Draws a premultiplied ARGB square at the top left of `window`; false when it cannot here (no X11,
    // no RENDER, a picture too large for one request), which leaves the drawing to Qt.
    bool paint(std::uint32_t window, const QImage& square);
    // Pictures drawn so far, and squares sent to the display, for tests.
    int painted() const { return m_painted; }
    int uploaded() const { return m_uploaded; }

    // Squares kept on the display before the store starts over.
    static constexpr std::size_t kKeptLimit = 64;

private:
    struct Kept {
        qint64 key;
        std::uint32_t pixmap;
        std::uint32_t picture; // for RENDER, over a window without alpha
    };

    bool prepare(std::uint32_t window);
    const Kept* keep(const QImage& square);
    void release();
    void releaseKept();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_window = 0;
    bool m_ready = false;
    bool m_argbWindow = false; // the tray gave an alpha visual: the picture replaces the window's pixels
    std::uint32_t m_argbFormat = 0;
    std::uint32_t m_windowPicture = 0;
    std::uint32_t m_gc = 0; // for depth 32: the window with alpha, or the kept pixmaps
    std::vector<Kept> m_kept;
    int m_painted = 0;
    int m_uploaded = 0;
};

} // namespace qelvane
