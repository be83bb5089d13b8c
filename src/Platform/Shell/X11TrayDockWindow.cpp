#include "Platform/Shell/X11TrayDockWindow.h"

#include "Platform/Shell/X11ManagerSelection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace qelvane {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// The mean colour of a pixmap of the default 24-bit TrueColor layout; none for any other.
std::optional<gfx::Color> meanColor(xcb_connection_t* connection, xcb_drawable_t drawable, std::uint16_t w,
                                    std::uint16_t h)
{
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, w, h, ~0u), nullptr);
    std::optional<gfx::Color> mean;
    if (image && image->depth >= 24 && xcb_get_image_data_length(image) >= int(w) * int(h) * 4) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        double r = 0, g = 0, b = 0;
        const std::size_t count = std::size_t(w) * h;
        for (std::size_t i = 0; i < count; ++i) {
            r += (pixels[i] >> 16) & 0xff;
            g += (pixels[i] >> 8) & 0xff;
            b += pixels[i] & 0xff;
        }
        if (count)
            mean = gfx::Color{r / count / 255, g / count / 255, b / count / 255, 1};
    }
    std::free(image);
    return mean;
}

} // namespace

std::optional<gfx::Color> X11TrayDockWindow::readTrayForeground(std::uint32_t tray) const
{
    const xcb_atom_t colors = atom(m_connection, "_NET_SYSTEM_TRAY_COLORS");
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
    auto* x11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")
        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
        : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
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
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(m_connection, selection.c_str())), nullptr);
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
    const xcb_atom_t info = atom(m_connection, "_XEMBED_INFO");
    const std::uint32_t mapped[] = {0, 1}; // protocol version 0, XEMBED_MAPPED
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, info, info, 32, 2, mapped);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = tray;
    request.type = atom(m_connection, "_NET_SYSTEM_TRAY_OPCODE");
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
    xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    // Its colour decides the ink (TrayInk): one round trip, once per size.
    m_backgroundColor = meanColor(m_connection, pixmap, w, h);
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
