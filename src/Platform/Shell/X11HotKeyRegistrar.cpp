#include "Platform/Shell/X11HotKeyRegistrar.h"

#include "App/Shell/HotKeyCombo.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string_view>

namespace qelvane {

namespace {

// libX11 is loaded when first needed, so the program starts where it is missing.
struct Xlib {
    void* handle = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype(&XGrabKey) grabKey = nullptr;
    decltype(&XUngrabKey) ungrabKey = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XPending) pending = nullptr;
    decltype(&XNextEvent) nextEvent = nullptr;
    decltype(&XConnectionNumber) connectionNumber = nullptr;
    decltype(&XGetModifierMapping) getModifierMapping = nullptr;
    decltype(&XFreeModifiermap) freeModifiermap = nullptr;
    decltype(&XkbSetDetectableAutoRepeat) setDetectableAutoRepeat = nullptr;

    static const Xlib* get()
    {
        static const Xlib* lib = [] () -> const Xlib* {
            static Xlib x;
            x.handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (!x.handle)
                return nullptr;
            bool complete = true;
            auto load = [&](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(x.handle, name));
                complete = complete && fn != nullptr;
            };
            load(x.openDisplay, "XOpenDisplay");
            load(x.closeDisplay, "XCloseDisplay");
            load(x.defaultRootWindow, "XDefaultRootWindow");
            load(x.keysymToKeycode, "XKeysymToKeycode");
            load(x.grabKey, "XGrabKey");
            load(x.ungrabKey, "XUngrabKey");
            load(x.sync, "XSync");
            load(x.setErrorHandler, "XSetErrorHandler");
            load(x.pending, "XPending");
            load(x.nextEvent, "XNextEvent");
            load(x.connectionNumber, "XConnectionNumber");
            load(x.getModifierMapping, "XGetModifierMapping");
            load(x.freeModifiermap, "XFreeModifiermap");
            load(x.setDetectableAutoRepeat, "XkbSetDetectableAutoRepeat");
            return complete ? &x : nullptr;
        }();
        return lib;
    }
};

// Errors of the grab requests, collected between a request and the XSync after it.
int g_grabErrors = 0;
int recordError(Display*, XErrorEvent*)
{
    ++g_grabErrors;
    return 0;
}

constexpr unsigned int kComboState = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

} // namespace

struct X11HotKeyRegistrar::Connection {
    const Xlib* x = nullptr;
    Display* display = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    unsigned int numLockMask = 0;
    // The grab in force.
    KeyCode keycode = 0;
    unsigned int state = 0;
    bool grabbed = false;
    bool down = false;
    std::function<void()> pressed;

    std::array<unsigned int, 4> variants() const
    {
        return {state, state | LockMask, state | numLockMask, state | LockMask | numLockMask};
    }

    void findNumLock()
    {
        XModifierKeymap* map = x->getModifierMapping(display);
        if (!map)
            return;
        const KeyCode numLock = x->keysymToKeycode(display, XK_Num_Lock);
        for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                    numLockMask = 1u << modifier;
            }
        }
        x->freeModifiermap(map);
    }

    void ungrab()
    {
        if (!grabbed)
            return;
        const Window root = x->defaultRootWindow(display);
        for (const unsigned int variant : variants())
            x->ungrabKey(display, keycode, variant, root);
        x->sync(display, False);
        grabbed = false;
        down = false;
        pressed = nullptr;
    }

    void drain()
    {
        while (x->pending(display) > 0) {
            XEvent event;
            x->nextEvent(display, &event);
            if (!grabbed || (event.type != KeyPress && event.type != KeyRelease) || event.xkey.keycode != keycode)
                continue;
            if (event.type == KeyRelease) {
                down = false;
                continue;
            }
            // A held key repeats as further presses: the shortcut fires once per press.
            if (down || (event.xkey.state & kComboState) != state)
                continue;
            down = true;
            if (pressed) {
                auto callback = pressed; // the action may unregister
                callback();
            }
        }
    }
};

X11HotKeyRegistrar::X11HotKeyRegistrar(const std::string& display)
{
    const Xlib* x = Xlib::get();
    if (!x)
        return;
    Display* connection = x->openDisplay(display.empty() ? nullptr : display.c_str());
    if (!connection)
        return;
    m_connection = std::make_unique<Connection>();
    m_connection->x = x;
    m_connection->display = connection;
    Bool supported = False;
    x->setDetectableAutoRepeat(connection, True, &supported);
    m_connection->findNumLock();
    m_connection->notifier = std::make_unique<QSocketNotifier>(x->connectionNumber(connection), QSocketNotifier::Read);
    QObject::connect(m_connection->notifier.get(), &QSocketNotifier::activated,
                     [connection = m_connection.get()] { connection->drain(); });
}

X11HotKeyRegistrar::~X11HotKeyRegistrar()
{
    if (!m_connection)
        return;
    m_connection->ungrab();
    m_connection->notifier.reset();
    m_connection->x->closeDisplay(m_connection->display);
}

std::unique_ptr<HotKeyRegistrar> X11HotKeyRegistrar::forSession()
{
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr || (session && std::string_view(session) == "wayland");
    if (!wayland && std::getenv("DISPLAY") != nullptr) {
        auto registrar = std::make_unique<X11HotKeyRegistrar>();
        if (registrar->isConnected())
            return registrar;
    }
    return std::make_unique<UnavailableHotKeyRegistrar>();
}

bool X11HotKeyRegistrar::isConnected() const { return m_connection != nullptr; }

bool X11HotKeyRegistrar::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::function<void()> pressed)
{
    unregisterHotKey();
    if (!m_connection)
        return false;
    auto& c = *m_connection;
    const auto sym = keysym(keyCode);
    if (!sym)
        return false;
    const KeyCode code = c.x->keysymToKeycode(c.display, *sym);
    if (code == 0)
        return false;
    c.keycode = code;
    c.state = modifierState(modifiers);
    const Window root = c.x->defaultRootWindow(c.display);
    c.x->sync(c.display, False);
    g_grabErrors = 0;
    auto* previous = c.x->setErrorHandler(recordError);
    for (const unsigned int variant : c.variants())
        c.x->grabKey(c.display, code, variant, root, False, GrabModeAsync, GrabModeAsync);
    c.x->sync(c.display, False);
    c.x->setErrorHandler(previous);
    c.grabbed = true;
    if (g_grabErrors > 0) {
        // Another client holds the combination: release whatever variants were granted.
        c.ungrab();
        return false;
    }
    c.pressed = std::move(pressed);
    c.drain();
    return true;
}

void X11HotKeyRegistrar::unregisterHotKey()
{
    if (m_connection)
        m_connection->ungrab();
}

unsigned int X11HotKeyRegistrar::modifierState(std::uint32_t modifiers)
{
    unsigned int state = 0;
    if (modifiers & HotKeyCombo::cmdKey)
        state |= ControlMask; // Command
    if (modifiers & HotKeyCombo::shiftKey)
        state |= ShiftMask;
    if (modifiers & HotKeyCombo::optionKey)
        state |= Mod1Mask; // Option is Alt
    if (modifiers & HotKeyCombo::controlKey)
        state |= Mod4Mask; // Control is Super
    return state;
}

std::optional<unsigned long> X11HotKeyRegistrar::keysym(std::uint32_t keyCode)
{
    static const std::map<std::uint32_t, unsigned long> table{
        {0, XK_a}, {11, XK_b}, {8, XK_c}, {2, XK_d}, {14, XK_e}, {3, XK_f}, {5, XK_g}, {4, XK_h}, {34, XK_i},
        {38, XK_j}, {40, XK_k}, {37, XK_l}, {46, XK_m}, {45, XK_n}, {31, XK_o}, {35, XK_p}, {12, XK_q},
        {15, XK_r}, {1, XK_s}, {17, XK_t}, {32, XK_u}, {9, XK_v}, {13, XK_w}, {7, XK_x}, {16, XK_y}, {6, XK_z},
        {29, XK_0}, {18, XK_1}, {19, XK_2}, {20, XK_3}, {21, XK_4}, {23, XK_5}, {22, XK_6}, {26, XK_7},
        {28, XK_8}, {25, XK_9},
        {122, XK_F1}, {120, XK_F2}, {99, XK_F3}, {118, XK_F4}, {96, XK_F5}, {97, XK_F6}, {98, XK_F7},
        {100, XK_F8}, {101, XK_F9}, {109, XK_F10}, {103, XK_F11}, {111, XK_F12},
        {49, XK_space}, {27, XK_minus}, {24, XK_equal}, {33, XK_bracketleft}, {30, XK_bracketright},
        {41, XK_semicolon}, {39, XK_apostrophe}, {43, XK_comma}, {47, XK_period}, {44, XK_slash},
        {42, XK_backslash}, {50, XK_grave}, {36, XK_Return}, {48, XK_Tab}, {51, XK_BackSpace},
        {117, XK_Delete}, {123, XK_Left}, {124, XK_Right}, {126, XK_Up}, {125, XK_Down}, {115, XK_Home},
        {119, XK_End}, {116, XK_Prior}, {121, XK_Next}, {53, XK_Escape},
    };
    const auto found = table.find(keyCode);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

} // namespace qelvane
