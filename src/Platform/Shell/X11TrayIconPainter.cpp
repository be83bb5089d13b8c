/*
 * Sends square pictures to an X window through XCB and keeps each uploaded square on the display
 * as a depth-32 pixmap. paint() checks its arguments, has prepare() look up the window's visual,
 * has keep() find or upload the pixmap, then copies it to a window of depth 32 or blends it with
 * RENDER at another depth. The ids held in the members belong to the window prepared last, so a
 * change of window releases them before new ones are made.
 */
#include "Platform/Shell/X11TrayIconPainter.h"

#include "Platform/Shell/X11Connection.h"

#include <QGuiApplication>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace qelvane {

namespace {

// XCB hands over replies as malloc'ed blocks that the caller owns, hence free() as the deleter.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The depth of a visual of the display, 0 when unknown.
int depthOf(xcb_connection_t* connection, xcb_visualid_t visual)
{
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth))
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return depth.data->depth;
    return 0;
}

} // namespace

// A null m_connection is the inert state: paint() then returns false and release() does nothing.
X11TrayIconPainter::X11TrayIconPainter()
{
    m_connection = X11Connection::qt();
    // Rows of a QImage are in the display's order only on a display that takes the low byte first.
    if (m_connection && xcb_get_setup(m_connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        m_connection = nullptr;
}

X11TrayIconPainter::~X11TrayIconPainter() { release(); }

// Needs a connection: release() checks for one first, and keep() is reached only after paint()
// has.
void X11TrayIconPainter::releaseKept()
{
    for (const Kept& kept : m_kept) {
        if (kept.picture)
            xcb_render_free_picture(m_connection, kept.picture);
        xcb_free_pixmap(m_connection, kept.pixmap);
    }
    m_kept.clear();
}

void X11TrayIconPainter::release()
{
    if (!m_connection)
        return;
    releaseKept();
    if (m_gc)
        xcb_free_gc(m_connection, m_gc);
    if (m_windowPicture)
        xcb_render_free_picture(m_connection, m_windowPicture);
    m_gc = 0;
    m_windowPicture = 0;
    m_window = 0;
    m_ready = false;
}

bool X11TrayIconPainter::prepare(std::uint32_t window)
{
    // A failed preparation is remembered too: m_window is set before the checks and m_ready stays
    // false, so later frames for that window return false without asking the display again.
    if (window == m_window)
        return m_ready;
    // A picture of a window goes with the window, which Qt destroyed to make this one.
    m_windowPicture = 0;
    // The kept squares go as well, because whether they carry a RENDER picture, and which drawable
    // the GC was made from, depends on the kind of window.
    release();
    m_window = window;
    // Once per window: its visual, and the picture formats when it has no alpha.
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
        &std::free);
    if (!attributes)
        return false;
    const int depth = depthOf(m_connection, attributes->visual);
    m_argbWindow = depth == 32;
    if (!m_argbWindow) {
        const xcb_query_extension_reply_t* render = xcb_get_extension_data(m_connection, &xcb_render_id);
        if (!render || !render->present)
            return false;
        Reply<xcb_render_query_pict_formats_reply_t> formats(
            xcb_render_query_pict_formats_reply(m_connection, xcb_render_query_pict_formats(m_connection), nullptr),
            &std::free);
        if (!formats)
            return false;
        // The format wanted has alpha in the top byte, then red, green and blue, which is how
        // QImage lays out a premultiplied ARGB pixel. Zero is never a valid id, so it stands for
        // not found.
        m_argbFormat = 0;
        for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.get()); f.rem;
             xcb_render_pictforminfo_next(&f)) {
            const xcb_render_directformat_t& d = f.data->direct;
            if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 32 && d.alpha_shift == 24 &&
                d.alpha_mask == 0xff && d.red_shift == 16 && d.red_mask == 0xff && d.green_shift == 8 &&
                d.green_mask == 0xff && d.blue_shift == 0 && d.blue_mask == 0xff)
                m_argbFormat = f.data->id;
        }
        // The window's own picture must use the format RENDER lists for its visual; depth alone
        // does not settle the channel order.
        std::uint32_t windowFormat = 0;
        for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem;
             xcb_render_pictscreen_next(&s))
            for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d))
                for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v))
                    if (v.data->visual == attributes->visual)
                        windowFormat = v.data->format;
        if (!m_argbFormat || !windowFormat)
            return false;
        m_windowPicture = xcb_generate_id(m_connection);
        xcb_render_create_picture(m_connection, m_windowPicture, window, windowFormat, 0, nullptr);
    } else {
        // A GC works only with drawables of the depth it was made for. This one, made from a
        // depth-32 window, serves both the uploads into pixmaps and the copy to the window.
        m_gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, m_gc, window, 0, nullptr);
    }
    m_ready = true;
    return true;
}

// Returns the display's copy of the square, uploading it when its key is new; null when it cannot
// be sent. The pointer leads into m_kept, so it holds only until the next call that adds or
// releases squares.
const X11TrayIconPainter::Kept* X11TrayIconPainter::keep(const QImage& square)
{
    // Copies of a QImage share the key and a changed image gets a new one, so an equal key means
    // equal pixels.
    const qint64 key = square.cacheKey();
    for (const Kept& kept : m_kept)
        if (kept.key == key)
            return &kept;
    const int side = square.width();
    // With a limit of 65535 units, or 262140 bytes, a side of 255 fits (260100 + 24) and a side of
    // 256 does not (262144 + 24).
    const std::size_t bytes = static_cast<std::size_t>(square.bytesPerLine()) * static_cast<std::size_t>(side);
    // One PutImage request: its header is 24 bytes, and the limit counts 4-byte units.
    if (square.bytesPerLine() != side * 4 ||
        bytes + 24 > static_cast<std::size_t>(xcb_get_maximum_request_length(m_connection)) * 4)
        return nullptr;
    // The store is emptied whole: with 64 squares kept, the 65th new one frees them all and
    // becomes the first entry. The GC stays.
    if (m_kept.size() >= kKeptLimit)
        releaseKept();
    const auto s = static_cast<std::uint16_t>(side);
    Kept kept{key, xcb_generate_id(m_connection), 0};
    xcb_create_pixmap(m_connection, 32, kept.pixmap, m_window, s, s);
    // Over a window without alpha, prepare() makes no GC, as one made from that window would not
    // fit depth-32 pixmaps; the first pixmap supplies it.
    if (!m_gc) {
        m_gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, m_gc, kept.pixmap, 0, nullptr);
    }
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, kept.pixmap, m_gc, s, s, 0, 0, 0, 32,
                  static_cast<std::uint32_t>(bytes), square.constBits());
    if (!m_argbWindow) {
        kept.picture = xcb_generate_id(m_connection);
        xcb_render_create_picture(m_connection, kept.picture, kept.pixmap, m_argbFormat, 0, nullptr);
    }
    ++m_uploaded;
    m_kept.push_back(kept);
    return &m_kept.back();
}

bool X11TrayIconPainter::paint(std::uint32_t window, const QImage& square)
{
    // X sizes are 16 bits wide, so a larger side would be cut off by the casts to uint16_t.
    if (!m_connection || !window || square.isNull() || square.width() != square.height() ||
        square.format() != QImage::Format_ARGB32_Premultiplied || square.width() > 0xffff)
        return false;
    if (!prepare(window))
        return false;
    const Kept* kept = keep(square);
    if (!kept)
        return false;
    const auto s = static_cast<std::uint16_t>(square.width());
    if (m_argbWindow) {
        xcb_copy_area(m_connection, kept->pixmap, window, m_gc, 0, 0, 0, 0, s, s);
    } else {
        // Puts the window's background back first; OVER would otherwise blend onto the previous
        // frame, whose pixels would show through transparent parts. The 0 asks for no expose
        // events, which could set off another paint.
        xcb_clear_area(m_connection, 0, window, 0, 0, s, s);
        xcb_render_composite(m_connection, XCB_RENDER_PICT_OP_OVER, kept->picture, XCB_NONE, m_windowPicture, 0, 0, 0,
                             0, 0, 0, s, s);
    }
    // XCB only buffers requests, so without the flush the frame could wait until something else
    // sends them.
    xcb_flush(m_connection);
    // Counts frames requested: an error from the display would arrive later and does not change
    // the result.
    ++m_painted;
    return true;
}

} // namespace qelvane
