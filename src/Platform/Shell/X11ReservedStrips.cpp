#include "Platform/Shell/X11ReservedStrips.h"

#include "Platform/Shell/X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace qelvane {

namespace X11ReservedStrips {

namespace {

std::vector<uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type, uint32_t count)
{
    std::vector<uint32_t> values;
    if (property == XCB_ATOM_NONE)
        return values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace

std::vector<QRect> inPixels()
{
    std::vector<QRect> strips;
    xcb_connection_t* connection = X11Connection::qt();
    if (!connection)
        return strips;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return strips;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const xcb_atom_t clients = X11Connection::atom(connection, "_NET_CLIENT_LIST", true);
    const xcb_atom_t partial = X11Connection::atom(connection, "_NET_WM_STRUT_PARTIAL", true);
    const xcb_atom_t plain = X11Connection::atom(connection, "_NET_WM_STRUT", true);
    for (const uint32_t window : cardinals(connection, screen->root, clients, XCB_ATOM_WINDOW, 4096)) {
        std::vector<uint32_t> s = cardinals(connection, window, partial, XCB_ATOM_CARDINAL, 12);
        if (s.size() < 12) {
            // The older form reserves whole edges.
            s = cardinals(connection, window, plain, XCB_ATOM_CARDINAL, 4);
            if (s.size() < 4)
                continue;
            s.resize(12);
            s[5] = s[7] = uint32_t(height - 1);
            s[9] = s[11] = uint32_t(width - 1);
        }
        const auto span = [](uint32_t start, uint32_t end) { return end >= start ? int(end - start) + 1 : 0; };
        if (s[0] > 0)
            strips.emplace_back(0, int(s[4]), int(s[0]), span(s[4], s[5]));
        if (s[1] > 0)
            strips.emplace_back(width - int(s[1]), int(s[6]), int(s[1]), span(s[6], s[7]));
        if (s[2] > 0)
            strips.emplace_back(int(s[8]), 0, span(s[8], s[9]), int(s[2]));
        if (s[3] > 0)
            strips.emplace_back(int(s[10]), height - int(s[3]), span(s[10], s[11]), int(s[3]));
    }
    return strips;
}

std::vector<std::uint32_t> shownPixels()
{
    std::vector<std::uint32_t> pixels;
    xcb_connection_t* connection = X11Connection::qt();
    if (!connection)
        return pixels;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return pixels;
    const QRect whole(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    for (const QRect& strip : inPixels()) {
        const QRect r = strip.intersected(whole);
        if (r.isEmpty())
            continue;
        // The root window's image holds what its children show, panels included.
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(r.x()), int16_t(r.y()),
                          uint16_t(r.width()), uint16_t(r.height()), ~0u),
            nullptr);
        const std::size_t count = std::size_t(r.width()) * std::size_t(r.height());
        if (image && image->depth == 24 && std::size_t(xcb_get_image_data_length(image)) >= count * 4) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
            for (std::size_t i = 0; i < count; ++i)
                pixels.push_back(data[i] & 0xffffff);
        }
        std::free(image);
    }
    return pixels;
}

} // namespace X11ReservedStrips

} // namespace qelvane
