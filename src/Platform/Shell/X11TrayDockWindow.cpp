#include "Platform/Shell/X11TrayDockWindow.h"

#include "Platform/Shell/X11Connection.h"
#include "Platform/Shell/X11ManagerSelection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qelvane {

namespace {

// The pixels of a drawable of the default 24-bit TrueColor layout (0x00RRGGBB, rows top first); empty for
// any other.
std::vector<std::uint32_t> pixelsOf(xcb_connection_t* connection, xcb_drawable_t drawable, std::uint16_t w,
                                    std::uint16_t h)
{
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, w, h, ~0u), nullptr);
    std::vector<std::uint32_t> pixels;
    if (image && image->depth >= 24 && xcb_get_image_data_length(image) >= int(w) * int(h) * 4) {
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        pixels.assign(data, data + std::size_t(w) * h);
    }
    std::free(image);
    return pixels;
}

int difference(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    for (int shift : {16, 8, 0})
        sum += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
    return sum;
}

// A pixel unlike every one of its neighbours is not the tray's drawing: a GTK 3 socket starts as a window of
// one pixel that nobody paints. It takes its neighbours' mean; true when any changed.
bool mendLonePixels(std::vector<std::uint32_t>& pixels, int w, int h)
{
    const std::vector<std::uint32_t> seen = pixels;
    bool mended = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = seen[std::size_t(y) * w + x];
            int n = 0;
            int r = 0, g = 0, b = 0;
            bool lone = true;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                if (x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h)
                    continue;
                const std::uint32_t q = seen[std::size_t(y + dy) * w + x + dx];
                lone = lone && difference(p, q) > 96;
                r += (q >> 16) & 0xff, g += (q >> 8) & 0xff, b += q & 0xff;
                ++n;
            }
            if (lone && n > 0) {
                pixels[std::size_t(y) * w + x] = std::uint32_t(r / n) << 16 | std::uint32_t(g / n) << 8 | std::uint32_t(b / n);
                mended = true;
            }
        }
    return mended;
}

} // namespace

std::optional<gfx::Color> X11TrayDockWindow::readTrayForeground(std::uint32_t tray) const
{
    const xcb_atom_t colors = X11Connection::atom(m_connection, "_NET_SYSTEM_TRAY_COLORS");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, tray, colors, XCB_ATOM_CARDINAL, 0, 12), nullptr);
    std::optional<gfx::Color> foreground;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 12) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        foreground = gfx::Color{v[0] / 65535.0, v[1] / 65535.0, v[2] / 65535.0, 1};
    }
    std::free(reply);
    return foreground;
}

X11TrayDockWindow::X11TrayDockWindow(Callbacks callbacks) : m_callbacks(std::move(callbacks))
{
    m_connection = X11Connection::qt();
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    setSurfaceType(QSurface::RasterSurface);
    // The size trays embed at: a tray sizes its socket from the minimum in the window's size hints.
    setMinimumSize(QSize(22, 22));
    resize(22, 22);
}

X11TrayDockWindow::~X11TrayDockWindow() = default;

std::uint32_t X11TrayDockWindow::xWindow() const { return handle() ? static_cast<std::uint32_t>(winId()) : 0; }

bool X11TrayDockWindow::dock()
{
    if (!m_connection)
        return false;
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(X11ManagerSelection::defaultScreen());
    const xcb_atom_t trayAtom = X11Connection::atom(m_connection, selection.c_str());
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, trayAtom), nullptr);
    const xcb_window_t tray = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(owner);
    if (tray == XCB_WINDOW_NONE)
        return false;
    m_trayForeground = readTrayForeground(tray);
    create();
    const auto window = static_cast<xcb_window_t>(winId());
    // The tray's background shows through where the mascot is transparent (until keepBackground() has
    // what it drew); the window keeps the default visual, so the tray embeds it as it is.
    const std::uint32_t background = XCB_BACK_PIXMAP_PARENT_RELATIVE;
    xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXMAP, &background);
    const xcb_atom_t info = X11Connection::atom(m_connection, "_XEMBED_INFO");
    const std::uint32_t mapped[] = {0, 1}; // protocol version 0, XEMBED_MAPPED
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, info, info, 32, 2, mapped);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = tray;
    request.type = X11Connection::atom(m_connection, "_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
    request.data.data32[2] = window;
    xcb_send_event(m_connection, 0, tray, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    xcb_flush(m_connection);
    ++m_docked;
    return true;
}

void X11TrayDockWindow::keepBackground()
{
    if (!m_connection || !handle())
        return;
    const QSize pixels = size() * devicePixelRatio();
    if (pixels == m_background || pixels.isEmpty())
        return;
    m_background = pixels;
    // Trays drawn with GTK 3 leave their own windows without a background, so ParentRelative alone would
    // clear to nothing and every frame would pile onto the last. What the tray drew behind the icon is
    // still in the window before our first picture: kept as the window's background, the X server
    // restores it on every clear.
    const auto window = static_cast<xcb_window_t>(winId());
    const auto w = static_cast<std::uint16_t>(pixels.width()), h = static_cast<std::uint16_t>(pixels.height());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    const std::uint8_t depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    if (!depth)
        return;
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, depth, pixmap, window, w, h);
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    const std::uint32_t children = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_create_gc(m_connection, gc, pixmap, XCB_GC_SUBWINDOW_MODE, &children);
    xcb_copy_area(m_connection, window, pixmap, gc, 0, 0, 0, 0, w, h);
    // Its colour decides the ink (TrayInk): one round trip, once per size.
    std::vector<std::uint32_t> kept = pixelsOf(m_connection, pixmap, w, h);
    if (!kept.empty()) {
        if (mendLonePixels(kept, w, h))
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, w, h, 0, 0, 0, depth,
                          static_cast<std::uint32_t>(kept.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(kept.data()));
        double r = 0, g = 0, b = 0;
        for (const std::uint32_t p : kept)
            r += (p >> 16) & 0xff, g += (p >> 8) & 0xff, b += p & 0xff;
        const double count = double(kept.size()) * 255;
        m_backgroundColor = gfx::Color{r / count, g / count, b / count, 1};
    }
    xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(m_connection, gc);
    xcb_free_pixmap(m_connection, pixmap); // the window holds it now
    xcb_flush(m_connection);
    if (m_callbacks.backgroundChanged)
        m_callbacks.backgroundChanged();
}

void X11TrayDockWindow::exposeEvent(QExposeEvent*)
{
    keepBackground();
    if (m_callbacks.exposed)
        m_callbacks.exposed();
}

void X11TrayDockWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton && m_callbacks.activate)
        m_callbacks.activate();
    else if (event->button() == Qt::RightButton && m_callbacks.context)
        m_callbacks.context(global);
}

bool X11TrayDockWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (!m_toolTip.isEmpty())
            QToolTip::showText(QCursor::pos(), m_toolTip);
        break;
    case QEvent::Leave: QToolTip::hideText(); break;
    case QEvent::Resize:
        if (isExposed())
            keepBackground();
        if (m_callbacks.exposed && isExposed())
            m_callbacks.exposed();
        break;
    default: break;
    }
    return QWindow::event(event);
}

} // namespace qelvane
