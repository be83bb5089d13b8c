#include "Platform/Shell/X11ManagerSelection.h"

#include "Platform/Shell/X11Connection.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace qelvane {

namespace {

// The two XFixes calls used here, from the library Qt's X11 support has loaded already, so this needs
// no headers or link of its own.
struct XFixes {
    using SelectSelectionInput = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t, xcb_atom_t, uint32_t);
    void* handle = dlopen("libxcb-xfixes.so.0", RTLD_NOW | RTLD_LOCAL);
    xcb_extension_t* id = handle ? static_cast<xcb_extension_t*>(dlsym(handle, "xcb_xfixes_id")) : nullptr;
    SelectSelectionInput selectSelectionInput = handle
        ? reinterpret_cast<SelectSelectionInput>(dlsym(handle, "xcb_xfixes_select_selection_input"))
        : nullptr;
};

const XFixes& xfixes()
{
    static const XFixes loaded;
    return loaded;
}

// XFixes' selection-notify event number and masks.
constexpr uint8_t kSelectionNotify = 0;
constexpr uint32_t kSetSelectionOwner = 1;
constexpr uint32_t kSelectionWindowDestroy = 2;
constexpr uint32_t kSelectionClientClose = 4;

// The selection-notify event, up to the field read here.
struct SelectionNotifyEvent {
    uint8_t responseType;
    uint8_t subtype;
    uint16_t sequence;
    xcb_window_t window;
    xcb_window_t owner;
    xcb_atom_t selection;
};

xcb_window_t rootOf(xcb_connection_t* connection, int screen)
{
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

bool hasOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace

std::optional<long> X11ManagerSelection::ownerPid() const
{
    if (!m_connection)
        return std::nullopt;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atom), nullptr);
    const xcb_window_t window = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(owner);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_atom_t pidAtom = X11Connection::atom(m_connection, "_NET_WM_PID");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<long> pid;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        pid = static_cast<long>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

int X11ManagerSelection::defaultScreen()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

X11ManagerSelection::X11ManagerSelection(const std::string& prefix, std::function<void(bool owned)> changed)
    : m_changed(std::move(changed)), m_name(prefix + std::to_string(defaultScreen()))
{
    m_connection = X11Connection::qt();
    if (!m_connection)
        return;
    m_atom = X11Connection::atom(m_connection, m_name.c_str());
    m_managerAtom = X11Connection::atom(m_connection, "MANAGER");
    const xcb_window_t root = rootOf(m_connection, defaultScreen());

    // MANAGER messages reach the clients that listen to the root window's structure; add that to what
    // Qt already listens to there.
    auto* attributes = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, root),
                                                       nullptr);
    uint32_t mask = attributes ? attributes->your_event_mask : 0;
    std::free(attributes);
    if (!(mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
        mask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    }
    // Never undone: another watch of the same selection on this connection (Qt's own, for the
    // compositor) shares the subscription.
    const XFixes& fixes = xfixes();
    if (fixes.id && fixes.selectSelectionInput) {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, fixes.id);
        if (extension && extension->present) {
            m_xfixesSelectionNotify = static_cast<uint8_t>(extension->first_event + kSelectionNotify);
            fixes.selectSelectionInput(m_connection, root, m_atom,
                                       kSetSelectionOwner | kSelectionWindowDestroy | kSelectionClientClose);
        }
    }
    xcb_flush(m_connection);
    m_owned = hasOwner(m_connection, m_atom);
    qGuiApp->installNativeEventFilter(this);
}

X11ManagerSelection::~X11ManagerSelection()
{
    if (m_connection && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11ManagerSelection::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type == m_managerAtom && client->format == 32 && client->data.data32[1] == m_atom)
            scheduleRecheck();
    } else if (m_xfixesSelectionNotify != 0 && kind == m_xfixesSelectionNotify) {
        if (static_cast<const SelectionNotifyEvent*>(message)->selection == m_atom)
            scheduleRecheck();
    }
    return false; // Qt sees every event too
}

void X11ManagerSelection::scheduleRecheck()
{
    // Read the owner after Qt has handled the event, and once for a burst of notices.
    if (m_recheckPending)
        return;
    m_recheckPending = true;
    QTimer::singleShot(0, &m_context, [this] {
        m_recheckPending = false;
        recheck();
    });
}

void X11ManagerSelection::recheck()
{
    const bool owned = hasOwner(m_connection, m_atom);
    if (owned == m_owned)
        return;
    m_owned = owned;
    if (m_changed)
        m_changed(owned);
}

} // namespace qelvane
