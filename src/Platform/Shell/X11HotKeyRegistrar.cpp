#include "Platform/Shell/X11HotKeyRegistrar.h"

#include "Platform/Shell/X11Connection.h"
#include "Core/Runtime/DesktopSession.h"
#include "Ports/HotKeyCombo.h"
#include "Ports/ShortcutKeyMap.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace qelvane {

namespace {

constexpr std::uint16_t kComboState = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

template<typename T>
struct Reply {
    T* reply;
    ~Reply() { std::free(reply); }
    T* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// The first key code that produces `sym` in any column of the core keymap, 0 for none.
xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t sym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> map{xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), std::uint8_t(count)), nullptr)};
    if (!map || sym == 0)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.reply);
    const int perCode = map->keysyms_per_keycode;
    for (int column = 0; column < perCode; ++column) {
        for (int i = 0; i < count; ++i) {
            if (syms[i * perCode + column] == sym)
                return xcb_keycode_t(first + i);
        }
    }
    return 0;
}

// Waits until the server has handled every request sent so far.
void sync(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

struct X11HotKeyRegistrar::Grab final : QAbstractNativeEventFilter {
    xcb_connection_t* connection = nullptr;
    std::vector<xcb_window_t> roots;
    // The grab in force.
    xcb_keycode_t keycode = 0;
    std::uint16_t state = 0;
    std::uint16_t numLockMask = 0;
    bool grabbed = false;
    bool down = false;
    xcb_timestamp_t releasedAt = 0;
    std::function<void()> pressed;

    std::array<std::uint16_t, 4> variants() const
    {
        const std::uint16_t lock = XCB_MOD_MASK_LOCK;
        return {state, std::uint16_t(state | lock), std::uint16_t(state | numLockMask),
                std::uint16_t(state | lock | numLockMask)};
    }

    // The modifier bit Num Lock sets, 0 when no modifier holds it.
    std::uint16_t findNumLock() const
    {
        const xcb_keycode_t numLock = keycodeOf(connection, XK_Num_Lock);
        const Reply<xcb_get_modifier_mapping_reply_t> map{
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr)};
        if (!map || numLock == 0)
            return 0;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.reply);
        const int perModifier = map->keycodes_per_modifier;
        std::uint16_t mask = 0;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                if (codes[modifier * perModifier + i] == numLock)
                    mask = std::uint16_t(1u << modifier);
            }
        }
        return mask;
    }

    // False when the server refused any of the grabs (another client holds the combination).
    bool grab()
    {
        std::vector<xcb_void_cookie_t> requests;
        for (const xcb_window_t root : roots) {
            for (const std::uint16_t variant : variants())
                requests.push_back(xcb_grab_key_checked(connection, 0, root, variant, keycode, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC));
        }
        bool granted = true;
        for (const auto request : requests) {
            if (xcb_generic_error_t* error = xcb_request_check(connection, request)) {
                granted = false;
                std::free(error);
            }
        }
        grabbed = true;
        return granted;
    }

    void ungrab()
    {
        if (!grabbed)
            return;
        for (const xcb_window_t root : roots) {
            for (const std::uint16_t variant : variants())
                xcb_ungrab_key(connection, keycode, root, variant);
        }
        sync(connection);
        grabbed = false;
        down = false;
        pressed = nullptr;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (!grabbed || type != "xcb_generic_event_t")
            return false;
        const auto kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // Press and release events share one layout.
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->detail != keycode || std::find(roots.begin(), roots.end(), key->event) == roots.end())
            return false;
        if (kind == XCB_KEY_RELEASE) {
            down = false;
            releasedAt = key->time;
            return false;
        }
        // Qt's connection leaves auto-repeat undetectable: a held key repeats as a release and a press of
        // the same time. The shortcut fires once per press.
        const bool repeat = down || (releasedAt != 0 && key->time == releasedAt);
        down = true;
        if (repeat || (key->state & kComboState) != state)
            return false;
        if (pressed) {
            auto callback = pressed; // the action may unregister
            callback();
        }
        return false;
    }
};

X11HotKeyRegistrar::X11HotKeyRegistrar()
{
    xcb_connection_t* connection = X11Connection::qt();
    if (!connection)
        return;
    m_grab = std::make_unique<Grab>();
    m_grab->connection = connection;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        m_grab->roots.push_back(it.data->root);
    m_grab->numLockMask = m_grab->findNumLock();
    qGuiApp->installNativeEventFilter(m_grab.get());
}

X11HotKeyRegistrar::~X11HotKeyRegistrar()
{
    // The connection goes with the application.
    if (!m_grab || !qGuiApp)
        return;
    m_grab->ungrab();
    qGuiApp->removeNativeEventFilter(m_grab.get());
}

std::unique_ptr<HotKeyRegistrar> X11HotKeyRegistrar::forSession()
{
    const DesktopSession& session = DesktopSession::process();
    const bool wayland = session.waylandDisplay() || session.sessionType() == "wayland";
    if (!wayland) {
        auto registrar = std::make_unique<X11HotKeyRegistrar>();
        if (registrar->isConnected())
            return registrar;
    }
    return std::make_unique<UnavailableHotKeyRegistrar>();
}

bool X11HotKeyRegistrar::isConnected() const { return m_grab != nullptr; }

bool X11HotKeyRegistrar::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::function<void()> pressed)
{
    unregisterHotKey();
    if (!m_grab)
        return false;
    auto& g = *m_grab;
    const auto sym = keysym(keyCode);
    if (!sym)
        return false;
    const xcb_keycode_t code = keycodeOf(g.connection, xcb_keysym_t(*sym));
    if (code == 0)
        return false;
    g.keycode = code;
    g.state = std::uint16_t(modifierState(modifiers));
    g.releasedAt = 0;
    if (!g.grab()) {
        // Another client holds the combination: release whatever variants were granted.
        g.ungrab();
        return false;
    }
    g.pressed = std::move(pressed);
    return true;
}

void X11HotKeyRegistrar::unregisterHotKey()
{
    if (m_grab)
        m_grab->ungrab();
}

unsigned int X11HotKeyRegistrar::modifierState(std::uint32_t modifiers)
{
    unsigned int state = 0;
    if (modifiers & HotKeyCombo::cmdKey)
        state |= XCB_MOD_MASK_CONTROL; // Command
    if (modifiers & HotKeyCombo::shiftKey)
        state |= XCB_MOD_MASK_SHIFT;
    if (modifiers & HotKeyCombo::optionKey)
        state |= XCB_MOD_MASK_1; // Option is Alt
    if (modifiers & HotKeyCombo::controlKey)
        state |= XCB_MOD_MASK_4; // Control is Super
    return state;
}

std::optional<unsigned long> X11HotKeyRegistrar::keysym(std::uint32_t keyCode)
{
    const ShortcutKey* key = findShortcutKey(keyCode);
    if (!key || key->x11Keysym == 0)
        return std::nullopt;
    return key->x11Keysym;
}

} // namespace qelvane
